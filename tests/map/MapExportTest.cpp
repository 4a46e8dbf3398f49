/*
 * Tests the turning of logger records into GeoJSON and KML map documents. exportLoggers takes the
 * records, the survey table or a survey window, together with a format, and returns the document
 * text, the exported and total counts and the skipped loggers. exportReport turns that result into
 * report lines, and writeMapExport puts the text into a file. The helper logger builds a record
 * with a chosen location text and two readings. placemarks reads a KML document back into one map
 * of field names to values per placemark, so the tests compare fields rather than raw markup.
 */
#include "TestContext.h"
#include "core/SurveyTable.h"
#include "map/MapExport.h"
#include "survey/SurveyDocument.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a record whose location text sits in comment2. Reading 1 is the later-dated one and
// carries the given level and spread, while reading 2 is older with level and spread 1, so an
// export that took the wrong reading would fail the date, level and spread checks below.
LoggerRecord logger(qint32 serial, const QString &location, qint16 level, qint16 spread,
                    const QString &comment1 = QStringLiteral("Valve 7, High Street"))
{
    LoggerRecord r;
    r.serial = serial;
    r.gridRef = QStringLiteral("AA 0763 2273");
    r.comment1 = comment1;
    r.comment2 = location;
    r.setReading(1, {QStringLiteral("2026/11/30"), QStringLiteral("L"), level, spread});
    r.setReading(2, {QStringLiteral("2026/11/29"), QStringLiteral("N"), 1, 1});
    return r;
}

// Placemarks of a KML document: name, style and the Data values, with the coordinates
// under "coordinates".
QList<QMap<QString, QString>> placemarks(const QByteArray &kml, QStringList *styles = nullptr)
{
    // Walks the start elements in document order. Each Placemark opens a new map, and name,
    // styleUrl, coordinates and value elements fill the last one opened; a value takes its key
    // from the name attribute of the Data element read before it.
    QList<QMap<QString, QString>> list;
    QXmlStreamReader xml(kml);
    QString dataName;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Checked on every element, so a document that drops the default KML 2.2 namespace fails
        // once per element rather than once overall.
        EXPECT_EQ(xml.namespaceUri(), QLatin1String("http://www.opengis.net/kml/2.2"));
        const QString name = xml.name().toString();
        // Style ids are gathered in document order, and only when the caller passes a list for
        // them.
        if (name == QLatin1String("Style") && styles)
            *styles << xml.attributes().value("id").toString();
        else if (name == QLatin1String("Placemark"))
            list.append(QMap<QString, QString>());
        else if (name == QLatin1String("name") || name == QLatin1String("styleUrl") || name == QLatin1String("coordinates"))
            list.last()[name] = xml.readElementText();
        else if (name == QLatin1String("Data"))
            dataName = xml.attributes().value("name").toString();
        else if (name == QLatin1String("value"))
            list.last()[dataName] = xml.readElementText();
    }
    // An XML error stops the loop early, so it is reported here instead of the short list passing
    // for a complete one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return list;
}

} // namespace

// Of five loggers only the two with valid positions are exported; the empty, out-of-range and
// malformed location texts are skipped and counted.
TEST(MapExport, GeoJsonHoldsEachPositionedLoggerWithItsNewestReading)
{
    // Level minus spread decides the leak flag: 30 - 14 = 16 is a leak, while 30 - 15 = 15 is not.
    const std::vector<LoggerRecord> loggers = {
        logger(1000007, "51,97822/-0,72346", 30, 14), // difference 16: a leak
        logger(1000014, "", 30, 15),
        logger(1000021, "-33.5/151.25", 30, 15),      // difference 15: none
        logger(1000028, "95.0/0.0", 1, 1),
        logger(1000035, "Church Road", 1, 1),
    };
    const MapExportResult r = exportLoggers(loggers, MapExportFormat::GeoJson);
    EXPECT_EQ(r.exported, 2);
    EXPECT_EQ(r.total, 5);
    // complete() is false as soon as a single logger is skipped, here 2 exported against 5 in
    // total.
    EXPECT_FALSE(r.complete());

    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(r.text, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.text.constData();
    EXPECT_EQ(doc["type"].toString(), "FeatureCollection");
    // No "crs" member is written, so readers fall back to the GeoJSON default of plain longitude
    // and latitude.
    EXPECT_FALSE(doc.contains("crs"));
    const QJsonArray features = doc["features"].toArray();
    ASSERT_EQ(features.size(), 2);
    const QJsonObject first = features[0].toObject();
    EXPECT_EQ(first["type"].toString(), "Feature");
    EXPECT_EQ(first["geometry"].toObject()["type"].toString(), "Point");
    // Longitude first, and the numbers as the text has them.
    EXPECT_TRUE(r.text.contains("\"coordinates\": [-0.72346, 51.97822]"));
    const QJsonObject p = first["properties"].toObject();
    // The serial is written as text padded to eight digits: 1000007 becomes "01000007".
    EXPECT_EQ(p["serial"].toString(), "01000007");
    EXPECT_EQ(p["gridRef"].toString(), "AA 0763 2273");
    EXPECT_EQ(p["comment1"].toString(), "Valve 7, High Street");
    EXPECT_EQ(p["location"].toString(), "51,97822/-0,72346"); // as stored
    EXPECT_EQ(p["date"].toString(), "2026/11/30");
    EXPECT_EQ(p["status"].toString(), "L");
    EXPECT_EQ(p["level"].toInt(), 30);
    EXPECT_EQ(p["spread"].toInt(), 14);
    // The leak flag is a JSON boolean, not the text "true", so a string value would fail this
    // comparison.
    EXPECT_EQ(p["leak"], QJsonValue(true));
    EXPECT_EQ(features[1].toObject()["properties"].toObject()["leak"], QJsonValue(false));

    ASSERT_EQ(r.skipped.size(), 3);
    // One line per skipped logger in input order, made of the serial, the problem word of the
    // lat/long check and the original text in quotes, then the summary line.
    EXPECT_EQ(exportReport(r), "skipped 01000014 empty \"\"\n"
                               "skipped 01000028 out-of-range \"95.0/0.0\"\n"
                               "skipped 01000035 malformed \"Church Road\"\n"
                               "exported 2 of 5 loggers\n");
}

// The logger with the text "bad" is dropped, so two placemarks follow the two shared styles "leak"
// and "noleak", each defined once.
TEST(MapExport, KmlHasStylesAndAPlacemarkPerLogger)
{
    const std::vector<LoggerRecord> loggers = {
        logger(1000007, "51.97822/-0.72346", 30, 14, "Caf\u00e9 <5> & \"Sons\" \x01"),
        logger(1000014, "bad", 1, 1),
        logger(1000021, "-33.5/151.25", 30, 15),
    };
    const MapExportResult r = exportLoggers(loggers, MapExportFormat::Kml);
    QStringList styles;
    const auto marks = placemarks(r.text, &styles);
    EXPECT_EQ(styles, QStringList({"leak", "noleak"}));
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[0]["name"], "01000007");
    EXPECT_EQ(marks[0]["styleUrl"], "#leak");
    // KML writes longitude then latitude, separated by a comma with no blank.
    EXPECT_EQ(marks[0]["coordinates"], "-0.72346,51.97822");
    // Markup characters survive; a control character XML cannot carry is replaced.
    EXPECT_EQ(marks[0]["comment1"], QString::fromUtf8("Caf\u00e9 <5> & \"Sons\" \uFFFD"));
    EXPECT_EQ(marks[0]["leak"], "true");
    EXPECT_EQ(marks[0]["level"], "30");
    EXPECT_EQ(marks[1]["styleUrl"], "#noleak");
    EXPECT_EQ(marks[1]["leak"], "false");
    // A placemark without a leak still carries every Data field, so readers find the same keys on
    // every pin.
    for (const char *key : {"serial", "gridRef", "comment1", "location", "date", "status", "level", "spread", "leak"})
        EXPECT_TRUE(marks[1].contains(key)) << key;
}

// A survey without positions still gives a well-formed document: the exact empty FeatureCollection
// line, a KML file with no placemarks, and for no loggers at all a report of 0 of 0.
TEST(MapExport, NoPositionsGiveAnEmptyButValidDocument)
{
    const std::vector<LoggerRecord> loggers = {logger(1, "", 1, 1)};
    const MapExportResult json = exportLoggers(loggers, MapExportFormat::GeoJson);
    EXPECT_EQ(json.text, "{\"type\": \"FeatureCollection\", \"features\": []}\n");
    EXPECT_TRUE(placemarks(exportLoggers(loggers, MapExportFormat::Kml).text).isEmpty());
    EXPECT_EQ(exportReport(exportLoggers(std::span<const LoggerRecord>(), MapExportFormat::GeoJson)), "exported 0 of 0 loggers\n");
}

TEST(MapExport, TheSurveyTableAndASurveyWindowGiveTheSameDocumentAsTheirRecords)
{
    TestContext tc;
    const std::vector<LoggerRecord> loggers = {logger(9, "1.5/2.5", 20, 1), logger(6, "-1.5/2.5", 1, 1)};
    // Table slots are used from 1 upwards, and surveyCount says how many of them count.
    tc.ctx->table.slot[1] = loggers[0];
    tc.ctx->table.slot[2] = loggers[1];
    tc.ctx->table.surveyCount = 2;
    for (auto format : {MapExportFormat::GeoJson, MapExportFormat::Kml})
        EXPECT_EQ(exportLoggers(tc.ctx->table, format).text, exportLoggers(loggers, format).text);
    SurveyDocument window(*tc.ctx);
    window.copyFromDMAModule();
    // Sorting reorders only the window's list; the export must still follow the record order,
    // which is why both documents match the plain records.
    window.sortByColumn(0); // the list's order is not the records' order
    for (auto format : {MapExportFormat::GeoJson, MapExportFormat::Kml})
        EXPECT_EQ(exportLoggers(window, format).text, exportLoggers(loggers, format).text);
}

// A successful write replaces the old content "old" as a whole, and a failing one reports false.
TEST(MapExport, WritingReplacesTheFileWholeOrLeavesIt)
{
    TestContext tc;
    const std::vector<LoggerRecord> loggers = {logger(5, "1.5/2.5", 20, 1)};
    const MapExportResult r = exportLoggers(loggers, MapExportFormat::GeoJson);
    const QString path = tc.writeFile("out.geojson", "old");
    ASSERT_TRUE(writeMapExport(path, r));
    EXPECT_EQ(tc.readFile("out.geojson"), r.text);
    // A folder in the way is refused, not written into.
    EXPECT_FALSE(writeMapExport(tc.dir.path(), r));
    // A path inside a folder that does not exist is refused rather than having the folder created.
    EXPECT_FALSE(writeMapExport(tc.path("missing/out.geojson"), r));
}
