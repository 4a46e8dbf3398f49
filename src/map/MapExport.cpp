/*
 * Builds a KML or GeoJSON export of the loggers whose location text (comment2) passes the position
 * check. exportEach holds the single loop; each exportLoggers overload only supplies a 0-based
 * accessor for its source. A record that fails the check is not written but listed in skipped with
 * its serial, problem and raw text. exportReport turns a result into summary lines, and
 * writeMapExport puts the built bytes in a file. mapExportFilter and mapExportSuffix give the
 * file-dialog strings for each format.
 */
#include "map/MapExport.h"

#include "core/JsonText.h"
#include "core/SurveyTable.h"
#include "data/FieldChecks.h"
#include "data/SafeFile.h"
#include "survey/SurveyDocument.h"

#include <charconv>

namespace {

// to_chars writes plain decimal with no locale. Any int needs at most 11 characters, so 16 is
// enough.
void appendNumber(QByteArray &out, int n)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end - digits);
}

// Text as XML character data or attribute value. Characters XML 1.0 cannot carry at all
// (controls other than tab and line ends, lone surrogate halves) become U+FFFD, so a stray
// byte in a comment never makes the whole file unreadable.
void appendXml(QByteArray &out, QStringView text)
{
    // Each character is first checked against the five XML escapes; only the rest is checked for
    // validity.
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&': clean += QLatin1String("&amp;"); continue;
        case u'<': clean += QLatin1String("&lt;"); continue;
        case u'>': clean += QLatin1String("&gt;"); continue;
        case u'"': clean += QLatin1String("&quot;"); continue;
        case u'\'': clean += QLatin1String("&apos;"); continue;
        default: break;
        }
        // A high surrogate followed by a low one is a real pair and is copied as both units. A
        // lone low half, or a high half at the end of the text, takes the replacement branch.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            clean += c;
            clean += text[++i];
        } else if (c.isSurrogate() || (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                   || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            clean += QChar(QChar::ReplacementCharacter);
        } else {
            clean += c;
        }
    }
    out += clean.toUtf8();
}

// What a logger shows besides its position, from reading 1 as held.
struct Properties
{
    QString serial;
    const LoggerRecord *record;
    QString date;
    QString status;
    int level;
    int spread;
    bool leak;
};

// For example, level 40 with spread 20 gives 20 >= 16, a leak, while level 30 with spread 20 gives
// 10, no leak.
Properties propertiesOf(const LoggerRecord &r)
{
    const int level = r.readingLevel(1);
    const int spread = r.readingSpread(1);
    return {formatSerial(r.serial), &r, r.readingDate(1), r.readingStatus(1), level, spread,
            level - spread >= 16};
}

void appendFeature(QByteArray &out, const Properties &p, const LatLongCheck &position, bool first)
{
    // first decides the separator: the first feature opens with "\n{" and each later one with
    // ",\n{".
    out += first ? "\n{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": ["
                 : ",\n{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [";
    // GeoJSON puts longitude before latitude. The texts are already JSON-form digit strings, so
    // they go in unquoted as numbers, at the precision the user typed.
    out += position.longitudeText.toLatin1();
    out += ", ";
    out += position.latitudeText.toLatin1();
    out += "]}, \"properties\": {\"serial\": ";
    appendJsonString(out, p.serial);
    out += ", \"gridRef\": ";
    appendJsonString(out, p.record->gridRef);
    out += ", \"comment1\": ";
    appendJsonString(out, p.record->comment1);
    out += ", \"location\": ";
    appendJsonString(out, p.record->comment2);
    out += ", \"date\": ";
    appendJsonString(out, p.date);
    out += ", \"status\": ";
    appendJsonString(out, p.status);
    out += ", \"level\": ";
    appendNumber(out, p.level);
    out += ", \"spread\": ";
    appendNumber(out, p.spread);
    out += p.leak ? ", \"leak\": true}}" : ", \"leak\": false}}";
}

// name is always one of the literal field names, so only the value needs escaping.
void appendData(QByteArray &out, const char *name, QStringView value)
{
    out += "        <Data name=\"";
    out += name;
    out += "\"><value>";
    appendXml(out, value);
    out += "</value></Data>\n";
}

void appendPlacemark(QByteArray &out, const Properties &p, const LatLongCheck &position)
{
    out += "    <Placemark>\n      <name>";
    appendXml(out, p.serial);
    // Each placemark refers to one of the two styles declared in kmlHead, chosen by the leak flag.
    out += p.leak ? "</name>\n      <styleUrl>#leak</styleUrl>\n      <ExtendedData>\n"
                  : "</name>\n      <styleUrl>#noleak</styleUrl>\n      <ExtendedData>\n";
    appendData(out, "serial", p.serial);
    appendData(out, "gridRef", p.record->gridRef);
    appendData(out, "comment1", p.record->comment1);
    appendData(out, "location", p.record->comment2);
    appendData(out, "date", p.date);
    appendData(out, "status", p.status);
    appendData(out, "level", QString::number(p.level));
    appendData(out, "spread", QString::number(p.spread));
    appendData(out, "leak", p.leak ? QStringView(u"true") : QStringView(u"false"));
    // KML coordinates are also longitude first, joined by a bare comma.
    out += "      </ExtendedData>\n      <Point><coordinates>";
    out += position.longitudeText.toLatin1();
    out += ',';
    out += position.latitudeText.toLatin1();
    out += "</coordinates></Point>\n    </Placemark>\n";
}

const char kmlHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
    "  <Document>\n"
    "    <Style id=\"leak\"><IconStyle><color>ff0000ff</color><scale>1.1</scale></IconStyle></Style>\n"
    "    <Style id=\"noleak\"><IconStyle><color>ff00b000</color></IconStyle></Style>\n";
const char kmlFoot[] = "  </Document>\n</kml>\n";

template<typename RecordAt>
MapExportResult exportEach(int count, RecordAt recordAt, MapExportFormat format)
{
    MapExportResult result;
    result.total = count;
    QByteArray &out = result.text;
    // The per-record sizes are only a reserve estimate; the array still grows past it when needed.
    out.reserve(qsizetype(count) * (format == MapExportFormat::Kml ? 700 : 320) + 256);
    if (format == MapExportFormat::Kml)
        out += kmlHead;
    else
        out += "{\"type\": \"FeatureCollection\", \"features\": [";
    for (int i = 0; i < count; ++i) {
        const LoggerRecord &r = recordAt(i);
        // Any problem, Empty included, skips the record, so a logger with no position is reported
        // rather than exported at 0,0.
        const LatLongCheck position = checkLatLongText(r.comment2);
        if (!position.ok()) {
            result.skipped.append({r.serial, position.problem, r.comment2});
            continue;
        }
        const Properties p = propertiesOf(r);
        if (format == MapExportFormat::Kml)
            appendPlacemark(out, p, position);
        else
            appendFeature(out, p, position, result.exported == 0);
        ++result.exported;
    }
    if (format == MapExportFormat::Kml)
        out += kmlFoot;
    else
        out += result.exported > 0 ? "\n]}\n" : "]}\n";
    return result;
}

} // namespace

MapExportResult exportLoggers(std::span<const LoggerRecord> loggers, MapExportFormat format)
{
    return exportEach(int(loggers.size()), [&](int i) -> const LoggerRecord & { return loggers[size_t(i)]; }, format);
}

MapExportResult exportLoggers(const SurveyTable &table, MapExportFormat format)
{
    // The table's slots are 1-based: surveyCount records from slot[1] onward, and slot[0] is never
    // read.
    return exportEach(table.surveyCount, [&](int i) -> const LoggerRecord & { return table.slot[i + 1]; }, format);
}

MapExportResult exportLoggers(const SurveyDocument &survey, MapExportFormat format)
{
    // record() is called with 1-based numbers, 1 to recordCount().
    return exportEach(survey.recordCount(), [&](int i) -> const LoggerRecord & { return survey.record(i + 1); }, format);
}

QString exportReport(const MapExportResult &result)
{
    // For example, three loggers, one with an empty location, give one "skipped <serial> empty """
    // line, then "exported 2 of 3 loggers".
    QByteArray lines;
    for (const MapExportSkip &s : result.skipped) {
        lines += "skipped ";
        lines += formatSerial(s.serial).toLatin1();
        lines += ' ';
        lines += latLongProblemName(s.problem);
        lines += ' ';
        appendJsonString(lines, s.locationText);
        lines += '\n';
    }
    lines += "exported ";
    appendNumber(lines, result.exported);
    lines += " of ";
    appendNumber(lines, result.total);
    lines += " loggers\n";
    return QString::fromUtf8(lines);
}

bool writeMapExport(const QString &path, const MapExportResult &result)
{
    return writeFileSafely(path, result.text);
}

QString mapExportFilter(MapExportFormat format)
{
    // Both strings use the Qt file-dialog filter form "description (patterns);;...", with "All
    // files" always offered second.
    return format == MapExportFormat::Kml ? QStringLiteral("KML files (*.kml);;All files (*)")
                                          : QStringLiteral("GeoJSON files (*.geojson *.json);;All files (*)");
}

QString mapExportSuffix(MapExportFormat format)
{
    return format == MapExportFormat::Kml ? QStringLiteral("kml") : QStringLiteral("geojson");
}
