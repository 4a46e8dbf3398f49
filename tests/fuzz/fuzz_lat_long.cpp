// Position texts of comment 2 as the map and the GeoJSON and KML exports read them. The check
// must agree with a plain reading of the rule, its numbers must be the text's own, the
// separator conversions and the stored form must keep the position, and the exports must
// stay valid documents whatever the texts of a logger hold.

#include "FuzzSupport.h"

#include "core/LoggerRecord.h"
#include "map/LatLongText.h"
#include "map/MapExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <vector>

namespace {

// The rule read plainly: the counts, then each half against a pattern.
LatLongProblem plainProblem(const QString &text, QString &lat, QString &lon)
{
    if (text.trimmed().isEmpty())
        return LatLongProblem::Empty;
    if (text.count(u'/') != 1 || (text.contains(u',') && text.contains(u'.')))
        return LatLongProblem::Malformed;
    const QString sep = text.contains(u',') ? QStringLiteral(",") : QStringLiteral("\\.");
    const QRegularExpression half(QStringLiteral("^(-?)0*([0-9]+)") + sep + QStringLiteral("([0-9]+)$"));
    const QStringList halves = text.split(u'/');
    QString numbers[2];
    for (int i = 0; i < 2; ++i) {
        const auto m = half.match(halves[i].trimmed());
        if (!m.hasMatch())
            return LatLongProblem::Malformed;
        // "0*([0-9]+)" keeps one digit of an all-zero whole part.
        numbers[i] = m.captured(1) + m.captured(2) + u'.' + m.captured(3);
    }
    lat = numbers[0];
    lon = numbers[1];
    return LatLongProblem::None; // the range is checked by the caller
}

bool within(const QString &number, int limit)
{
    // Short numbers are exact enough as doubles; longer ones are left to the other checks.
    const double v = number.toDouble();
    return std::fabs(v) <= limit;
}

void checkText(const QString &text)
{
    const LatLongCheck check = checkLatLongText(text);
    QString lat, lon;
    const LatLongProblem plain = plainProblem(text, lat, lon);
    if (plain != LatLongProblem::None) {
        FUZZ_CHECK(check.problem == plain, text);
        return;
    }
    FUZZ_CHECK(check.problem == LatLongProblem::None || check.problem == LatLongProblem::OutOfRange, text);
    FUZZ_CHECK(check.latitudeText == lat && check.longitudeText == lon, text);
    if (lat.size() < 14 && lon.size() < 14)
        FUZZ_CHECK((check.problem == LatLongProblem::None) == (within(lat, 90) && within(lon, 180)), text);
    if (!check.ok())
        return;

    // Numbers are the text's: they read back as the doubles the check gives.
    FUZZ_CHECK(lat.toDouble() == check.latitude && lon.toDouble() == check.longitude, text);
    for (QChar locale : {QChar(u'.'), QChar(u',')}) {
        const QString reading = normaliseLatLongText(text, LatLongMode::Reading, locale);
        const QString stored = normaliseLatLongText(reading, LatLongMode::Storing, locale);
        const LatLongCheck again = checkLatLongText(stored);
        FUZZ_CHECK(again.ok() && !stored.contains(u',') && again.latitudeText == lat && again.longitudeText == lon, text);
    }
    const LatLongCheck six = checkLatLongText(latLongTextForStoring(check.latitude, check.longitude));
    FUZZ_CHECK(six.ok(), text);
    FUZZ_CHECK(std::fabs(six.latitude - check.latitude) <= 5e-7 && std::fabs(six.longitude - check.longitude) <= 5e-7, text);
}

bool hasSurrogate(const QString &text)
{
    for (QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

void checkExports(const QString &location, const QString &other)
{
    LoggerRecord r;
    r.serial = 1234567;
    r.comment2 = location;
    r.comment1 = other;
    r.gridRef = other.left(12);
    r.setReading(1, {other.left(10), other.left(1), 30, 14});
    const std::vector<LoggerRecord> loggers{r};

    const MapExportResult json = exportLoggers(loggers, MapExportFormat::GeoJson);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.text, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError, location + u'|' + other);
    const QJsonArray features = doc.object()[QLatin1String("features")].toArray();
    const LatLongCheck check = checkLatLongText(location);
    FUZZ_CHECK(features.size() == (check.ok() ? 1 : 0) && json.skipped.size() == (check.ok() ? 0 : 1), location);
    if (check.ok()) {
        const QJsonArray xy = features[0].toObject()[QLatin1String("geometry")].toObject()[QLatin1String("coordinates")].toArray();
        FUZZ_CHECK(xy.size() == 2 && xy[0].toDouble() == check.longitude && xy[1].toDouble() == check.latitude, location);
        const QJsonObject p = features[0].toObject()[QLatin1String("properties")].toObject();
        // Lone surrogate halves are the one thing JSON in UTF-8 cannot carry as they are.
        if (!hasSurrogate(other))
            FUZZ_CHECK(p[QLatin1String("comment1")].toString() == other, other);
        FUZZ_CHECK(p[QLatin1String("location")].toString() == location, location);
    }

    const MapExportResult kml = exportLoggers(loggers, MapExportFormat::Kml);
    QXmlStreamReader xml(kml.text);
    int placemarks = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Placemark"))
            ++placemarks;
    FUZZ_CHECK(!xml.hasError(), xml.errorString() + u'|' + location + u'|' + other);
    FUZZ_CHECK(placemarks == (check.ok() ? 1 : 0), location);
    FUZZ_CHECK(exportReport(json).endsWith(QLatin1String(" of 1 loggers\n")), location);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication();
    const QByteArray bytes = fuzzBytes(data, size);
    for (const QString &text : {fuzzUtf8(bytes), fuzzLatin1(bytes)}) {
        checkText(text);
        // The first line as the location, the rest as the logger's other texts.
        const qsizetype nl = text.indexOf(u'\n');
        checkExports(nl < 0 ? text : text.left(nl), nl < 0 ? text : text.mid(nl + 1));
    }
    return 0;
}
