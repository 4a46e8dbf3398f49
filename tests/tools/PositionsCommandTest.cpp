/*
 * Runs the noctavox-survey geojson and kml commands as separate processes on a survey written
 * here. It checks their output, their per-logger skip lines and their exit codes. The kinds table
 * drives both the survey file and the expectations. Exported entries must appear in file order,
 * with coordinates as their text wrote them, and the rest must be reported on standard error with
 * a reason. A further test repeats each command under other locales and demands identical bytes.
 */
#include "TestContext.h"
#include "ToolFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// Sets both LC_ALL and LANG so the child runs under the given locale, then waits up to two minutes
// for it to end before reading both streams whole.
ToolRun survey(const QStringList &args, const QString &locale = QStringLiteral("C.UTF-8"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", locale);
    env.insert("LANG", locale);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NOCTAVOX_BIN_DIR "/noctavox-survey"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// Every kind of location text a survey may hold, in file order, with what the commands make
// of it: the coordinates (longitude, latitude) as written, or the reason it is left out.
struct Kind
{
    qint32 serial;
    const char *location;
    const char *coordinates; // "" when left out
    const char *reason;
};

// Serials run upward from 1000001, so odd and even entries alternate. Only the first five have
// coordinates.
const Kind kinds[] = {
    {1000001, "51.97822/-0.72346", "-0.72346,51.97822", ""},
    {1000002, "51,97822/-0,72346", "-0.72346,51.97822", ""},       // comma separator
    {1000003, "-33.865143/151.209900", "151.209900,-33.865143", ""}, // negative, trailing zeros kept
    {1000004, " 07.5 / -000.25 ", "-0.25,7.5", ""},                   // blanks, leading zeros
    {1000005, "90.0/-180.0", "-180.0,90.0", ""},                      // the limits
    {1000006, "", "", "empty"},
    {1000007, "   ", "", "empty"},
    {1000008, "90.5/0.0", "", "out-of-range"},
    {1000009, "0.0/-180.000001", "", "out-of-range"},
    {1000010, "51.5/-0.2/7.0", "", "malformed"},                      // two "/"
    {1000011, "51.5/-0,2", "", "malformed"},                          // both separators
    {1000012, "51/-0.2", "", "malformed"},                            // no separator in a half
    {1000013, "Church \"Road\"\\5", "", "malformed"},                  // plain text
    {1000014, "51.5/-0.2x", "", "malformed"},
    {1000015, "AA 1234 5678", "", "malformed"},                       // a grid reference
};

// Every comment holds &, < and >, which the KML test's XML reader must get through without error.
// Each logger has level 30, with a spread of 14 on odd serials and 15 on even ones.
QString surveyOfEveryKind(const QTemporaryDir &dir)
{
    std::vector<LoggerRecord> records;
    for (const Kind &k : kinds) {
        LoggerRecord r = loggerAt(k.serial, QString::fromUtf8(k.location), "2026/11/30");
        r.comment1 = QStringLiteral("Hydrant & <valve> %1").arg(k.serial);
        r.setReadingLevel(1, 30);
        r.setReadingSpread(1, k.serial % 2 ? 14 : 15); // differences 16 and 15
        records.push_back(r);
    }
    return writeSurvey(dir.filePath("kinds.pdb"), records);
}

// Builds the exact standard-error text: one line per skipped kind, then a count. Wrapping the
// location in a JSON array and cutting off the brackets yields a quoted, escaped JSON string, so
// the quotes and backslash in the church entry come out escaped. With five of fifteen exported,
// the last line reads "exported 5 of 15 loggers".
QByteArray expectedErr()
{
    QByteArray err;
    int exported = 0;
    for (const Kind &k : kinds) {
        if (*k.reason) {
            QJsonArray quoted{QString::fromUtf8(k.location)};
            const QByteArray json = QJsonDocument(quoted).toJson(QJsonDocument::Compact);
            err += "skipped 0" + QByteArray::number(k.serial) + ' ' + k.reason + ' ' + json.mid(1, json.size() - 2) + '\n';
        } else {
            ++exported;
        }
    }
    return err + "exported " + QByteArray::number(exported) + " of " + QByteArray::number(std::size(kinds)) + " loggers\n";
}

} // namespace

// Exit code 3 goes with a run that skipped some loggers but exported others. Features are matched
// in order against the kinds that have coordinates. The odd serials, whose level less spread is
// 16, are the ones expected to be flagged as leaks.
TEST(PositionsCommand, GeoJsonOnEveryKindOfLocationText)
{
    QTemporaryDir dir;
    const ToolRun r = survey({"geojson", surveyOfEveryKind(dir)});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, expectedErr());
    QJsonParseError error;
    const QJsonArray features = QJsonDocument::fromJson(r.out, &error).object()["features"].toArray();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.constData();
    int f = 0;
    for (const Kind &k : kinds) {
        if (!*k.coordinates)
            continue;
        ASSERT_LT(f, features.size());
        const QJsonObject feature = features[f++].toObject();
        const QJsonObject p = feature["properties"].toObject();
        EXPECT_EQ(p["serial"].toString(), "0" + QString::number(k.serial));
        EXPECT_EQ(p["location"].toString(), QString::fromUtf8(k.location));
        EXPECT_EQ(p["leak"].toBool(), k.serial % 2 == 1);
        // The numbers as the text wrote them, longitude first.
        EXPECT_TRUE(r.out.contains("\"coordinates\": [" + QByteArray(k.coordinates).replace(",", ", ") + "]"))
            << k.coordinates;
    }
    // Equal counts show that no skipped kind slipped into the features.
    EXPECT_EQ(f, features.size());
}

// Collects the name, coordinates and styleUrl elements in document order and compares them with
// the exported kinds. In KML the coordinates keep the comma without a space.
TEST(PositionsCommand, KmlOnEveryKindOfLocationText)
{
    QTemporaryDir dir;
    const ToolRun r = survey({"kml", surveyOfEveryKind(dir)});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, expectedErr());
    QXmlStreamReader xml(r.out);
    QStringList names, coordinates, styles;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            names << xml.readElementText();
        else if (xml.name() == QLatin1String("coordinates"))
            coordinates << xml.readElementText();
        else if (xml.name() == QLatin1String("styleUrl"))
            styles << xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    QStringList expectedNames, expectedCoordinates, expectedStyles;
    for (const Kind &k : kinds) {
        if (!*k.coordinates)
            continue;
        expectedNames << "0" + QString::number(k.serial);
        expectedCoordinates << k.coordinates;
        expectedStyles << (k.serial % 2 ? "#leak" : "#noleak");
    }
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(coordinates, expectedCoordinates);
    EXPECT_EQ(styles, expectedStyles);
}

// The run in C.UTF-8 is the reference. Each other locale must give the same exit code and the same
// bytes on both streams.
TEST(PositionsCommand, EveryLocaleGivesTheSameBytes)
{
    QTemporaryDir dir;
    const QString file = surveyOfEveryKind(dir);
    for (const char *command : {"geojson", "kml"}) {
        const ToolRun c = survey({command, file});
        for (const char *locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "ar_EG.UTF-8"}) {
            const ToolRun other = survey({command, file}, locale);
            EXPECT_EQ(other.exitCode, c.exitCode) << command << " " << locale;
            EXPECT_EQ(other.out, c.out) << command << " " << locale;
            EXPECT_EQ(other.err, c.err) << command << " " << locale;
        }
    }
}

// One good logger exports with code 0. A missing file gives code 1, no output and its name in the
// message. A command line with no file, or with two files, gives code 2 and the usage line.
TEST(PositionsCommand, ExitCodesForAllExportedUnreadableAndUsage)
{
    QTemporaryDir dir;
    const QString good = writeSurvey(dir.filePath("good.pdb"), {loggerAt(7, "1.5/2.5", "2026/11/30")});
    for (const char *command : {"geojson", "kml"}) {
        const ToolRun ok = survey({command, good});
        EXPECT_EQ(ok.exitCode, 0) << command;
        EXPECT_EQ(ok.err, "exported 1 of 1 loggers\n");

        const ToolRun missing = survey({command, dir.filePath("missing.pdb")});
        EXPECT_EQ(missing.exitCode, 1) << command;
        EXPECT_TRUE(missing.out.isEmpty()) << missing.out.constData();
        EXPECT_TRUE(missing.err.contains("missing.pdb")) << missing.err.constData();

        for (const QStringList &args : {QStringList{command}, QStringList{command, good, good}}) {
            const ToolRun usage = survey(args);
            EXPECT_EQ(usage.exitCode, 2) << args.join(' ').toStdString();
            EXPECT_TRUE(usage.out.isEmpty());
            EXPECT_TRUE(usage.err.contains(QByteArray("noctavox-survey ") + command + " FILE"));
        }
    }
}
