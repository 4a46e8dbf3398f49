/*
 * Turns survey records into fixed-width report lines laid out on pages, and reads and writes the
 * report's settings. A ReportSource holds pointers to records borrowed from a survey document or
 * table. composeReport passes it to composeDetailed, which makes one line per reading whose status
 * passes the options, or to composeSummary, which makes one line per logger with a column for each
 * selected date. Both feed PageBuilder, which starts each page with six header lines and records
 * the row and slot reached for progress text. Field widths in columnHeadings, loggerColumns and
 * the line builders must agree, or the columns fall out of line.
 */
#include "report/ReportComposition.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/LoggerRecord.h"
#include "core/SettingsStore.h"
#include "core/StatusLetters.h"
#include "core/SurveyTable.h"
#include "data/FieldChecks.h"
#include "data/Location.h"
#include "survey/SurveyDocument.h"

#include <QHash>
#include <QSet>

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

ReportSource reportSourceFromDocument(const SurveyDocument &document)
{
    ReportSource source;
    source.dmaName = document.dmaName;
    source.numHistories = document.numHistories;
    source.records.reserve(size_t(document.lineCount()));
    for (int line = 1; line <= document.lineCount(); ++line)
        source.records.push_back(&document.record(document.lineRecord(line)));
    return source;
}

ReportSource reportSourceFromTable(const SurveyTable &table, const QString &dmaName)
{
    ReportSource source;
    source.dmaName = dmaName;
    // Slots 1 to surveyCount are taken; slot 0 is skipped.
    source.records.reserve(size_t(table.surveyCount));
    for (int i = 1; i <= table.surveyCount; ++i)
        source.records.push_back(&table.slot[i]);
    return source;
}

namespace {

// A record holds no more slots than its history, whatever the window says.
int historySlots(const ReportSource &source)
{
    return std::clamp(source.numHistories, 0, int(LoggerRecord::NumHistories));
}

} // namespace

QString padField(const QString &text, int width)
{
    // For a width of 0 or more the result is exactly width characters: padField("AB", 4) gives "AB
    // " and padField("ABCDEF", 4) gives "ABCD".
    if (text.size() < width)
        return text + QString(width - text.size(), QLatin1Char(' '));
    return text.left(width);
}

QString printedStatus(const QString &status)
{
    // Surrounding spaces and case are dropped, so a stored " x " compares equal to "X".
    return status.trimmed().toUpper();
}

namespace {

// The language texts a report uses, looked up once per report rather than once per line.
struct ReportTexts
{
    explicit ReportTexts(AppContext &ctx)
        : warning(ctx.langText(WarningText)), leak(ctx.langText(LeakText)),
          noLeak(ctx.langText(NoLeakText))
    {
    }

    QString warning, leak, noLeak;
};

bool passes(const ReportTexts &texts, const ReportOptions &options, const QString &printed)
{
    // all accepts every status, an empty one included. Otherwise the printed status must equal the
    // language text of a checked box.
    return options.all || (options.warning && printed == texts.warning)
           || (options.leak && printed == texts.leak) || (options.noLeak && printed == texts.noLeak);
}

} // namespace

bool statusSelected(AppContext &ctx, const ReportOptions &options, const QString &status)
{
    // This looks the three texts up again on every call, whereas the composers build ReportTexts
    // once for a whole report.
    return passes(ReportTexts(ctx), options, printedStatus(status));
}

bool anyStatusSelected(const ReportOptions &options)
{
    return options.all || options.warning || options.leak || options.noLeak;
}

QString selectionDescription(AppContext &ctx, const ReportOptions &options)
{
    // all replaces the three single choices, and summary replaces the history / no-history text.
    QString text = ctx.langText(444);
    if (options.all) {
        text += ctx.langText(445);
    } else {
        if (options.warning)
            text += ctx.langText(446);
        if (options.leak)
            text += ctx.langText(447);
        if (options.noLeak)
            text += ctx.langText(448);
    }
    if (options.summary)
        text += ctx.langText(503);
    else
        text += ctx.langText(options.history ? 449 : 450);
    return text;
}

QString columnHeadings(AppContext &ctx, const ReportOptions &options)
{
    // The widths, 14 for the serial, grid reference and dates and 21 for the comment fields, match
    // loggerColumns and the serial padding in the composers.
    QString line = padField(ctx.langText(451), 14);
    if (options.gridRef)
        line += padField(ctx.langText(452), 14);
    if (options.deployed)
        line += padField(ctx.langText(453), 14);
    if (options.received)
        line += padField(ctx.langText(454), 14);
    if (options.comment1)
        line += padField(ctx.langText(455), 21);
    if (options.comment2)
        line += padField(ctx.langText(456), 21);
    if (options.information)
        line += padField(ctx.langText(500), 21);
    if (options.summary) {
        // Dates run from the last selected to the first, 11 wide each, the order in which
        // composeSummary places a cell at (count − p) × 11.
        for (qsizetype p = options.selectedDates.size(); p >= 1; --p)
            line += padField(options.selectedDates[p - 1], 11);
    } else {
        line += ctx.langText(458);
        if (options.history)
            line += ctx.langText(459);
    }
    return line;
}

int inDateList(const ReportOptions &options, const QString &date)
{
    // Gives the 1-based position of the first match, and 0 when the date is absent, since indexOf
    // then returns −1.
    return int(options.selectedDates.indexOf(date)) + 1;
}

QStringList reportDateList(const ReportSource &source)
{
    QSet<QString> seen;
    QStringList dates;
    for (const LoggerRecord *record : source.records) {
        // historySlots is clamped, so a numHistories above the record's history never reads past
        // it.
        for (int i = 1; i <= historySlots(source); ++i) {
            const QString date = record->readingDate(i).trimmed();
            // A date that appears in several records or slots is listed once, and blank slots are
            // skipped.
            if (!date.isEmpty() && !seen.contains(date)) {
                seen.insert(date);
                dates << date;
            }
        }
    }
    // Descending string order, so dates written as yyyy/MM/dd come newest first.
    std::sort(dates.begin(), dates.end(), [](const QString &a, const QString &b) { return b < a; });
    return dates;
}

QString reportProgressText(AppContext &ctx, const ReportPage &page)
{
    // page.number − 1 is the count of pages finished before this one. The slot is added only for
    // detailed pages, since summary lines record slot 0.
    QString text = ctx.langText(467) + QString::number(page.number - 1) + ctx.langText(468) + QString::number(page.lastRow);
    if (page.lastSlot > 0)
        text += ctx.langText(469) + QString::number(page.lastSlot);
    return text;
}

QString reportToday(AppContext &ctx)
{
    return ctx.clock().now().date().toString(QStringLiteral("yyyy/MM/dd"));
}

namespace {

// Lays lines out on pages the way the report counts them: the line count runs from 7 after
// a header begun at a logger and from 5 after one begun inside a logger's readings, and a
// page ends when it reaches linesPerPage.
class PageBuilder
{
public:
    PageBuilder(AppContext &ctx, const ReportSource &source, const ReportOptions &options)
    {
        // options.today, when set, replaces the clock's date in every page title.
        const QString today = options.today ? *options.today : reportToday(ctx);
        // The title stops just before the page number, which beginPage appends.
        m_titleFront = (options.summary ? ctx.langText(464) : QString()) + ctx.langText(460)
                       + source.dmaName + ctx.langText(461) + today + ctx.langText(462)
                       + selectionDescription(ctx, options) + ctx.langText(463);
        m_comment = ctx.langText(465) + options.comment;
        m_headings = columnHeadings(ctx, options);
    }

    void beginPage()
    {
        // Six header lines: title, blank, comment, blank, headings, blank. headerLines must equal
        // this count, or finish tests the wrong lines.
        ReportPage page;
        page.number = int(m_pages.size()) + 1;
        page.lines.reserve(64);
        page.lines.push_back({m_titleFront + QString::number(page.number), LineStyle::Title});
        page.lines.push_back({});
        page.lines.push_back({m_comment, LineStyle::Comment});
        page.lines.push_back({});
        page.lines.push_back({m_headings, LineStyle::Headings});
        page.lines.push_back({});
        m_pages.push_back(std::move(page));
    }

    void add(QString text, int row, int slot)
    {
        ReportPage &page = m_pages.back();
        page.lines.push_back({std::move(text), LineStyle::Plain});
        // These are the row and slot of the page's latest line, read by reportProgressText.
        page.lastRow = row;
        page.lastSlot = slot;
    }

    std::vector<ReportPage> finish()
    {
        // An empty report still yields one page carrying its header.
        if (m_pages.empty())
            beginPage();
        // A page begun after the line that filled the one before, with nothing after it but
        // a logger's closing empty line, would print as a bare header.
        while (m_pages.size() > 1) {
            const auto &lines = m_pages.back().lines;
            const bool bare = std::all_of(lines.begin() + headerLines, lines.end(),
                                          [](const ReportLine &l) { return l.text.isEmpty(); });
            if (!bare)
                break;
            m_pages.pop_back();
        }
        return std::move(m_pages);
    }

private:
    static constexpr int headerLines = 6;
    QString m_titleFront, m_comment, m_headings;
    std::vector<ReportPage> m_pages;
};

// padField appended in place: a full history report makes 357,000 lines, and temporaries
// for each of their fields would cost more than the lines themselves.
void appendField(QString &line, QStringView text, int width)
{
    // Longer text is cut and shorter text is padded with spaces, as padField does.
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    line.append(text.first(n));
    for (qsizetype k = n; k < width; ++k)
        line.append(QLatin1Char(' '));
}

void appendNumberField(QString &line, int value, int width)
{
    // Twelve bytes hold any 32-bit int, the longest being "-2147483648" at 11 characters, so
    // to_chars cannot run out of room.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // Example: 7 in width 3 gives "7  ", and 1234 in width 3 is cut to "123".
    const qsizetype n = std::min<qsizetype>(end - digits, width);
    line.append(QLatin1StringView(digits, n));
    for (qsizetype k = n; k < width; ++k)
        line.append(QLatin1Char(' '));
}

// The logger's chosen columns as the survey list shows them.
QString loggerColumns(const ReportOptions &options, const LoggerRecord &record)
{
    QString part;
    // An empty grid reference stays blank and does not go through shownGridRef.
    if (options.gridRef)
        part += padField(record.gridRef.isEmpty() ? QString() : shownGridRef(record.gridRef), 14);
    if (options.deployed)
        part += padField(record.deployed, 14);
    if (options.received)
        part += padField(record.received, 14);
    if (options.comment1)
        part += padField(record.comment1, 21);
    if (options.comment2)
        part += padField(record.comment2, 21);
    if (options.information)
        part += padField(record.userComments, 21);
    return part;
}

std::vector<ReportPage> composeDetailed(AppContext &ctx, const ReportSource &source,
                                        const ReportOptions &options, int linesPerPage)
{
    const ReportTexts texts(ctx);
    PageBuilder pages(ctx, source, options);
    // Without history only slot 1 is reported.
    const int h = options.history ? historySlots(source) : 1;
    // lineCount 1 means the next logger must open a new page.
    int lineCount = 1;
    int row = 0;
    for (const LoggerRecord *record : source.records) {
        // row counts every record, even one with no passing reading, so lastRow is the record's
        // position in the source.
        ++row;
        if (lineCount == 1) {
            pages.beginPage();
            lineCount = 7;
        }
        const QString loggerPart = padField(formatSerial(record->serial), 14) + loggerColumns(options, *record);
        // Readings after a logger's first are indented by the logger part's width so that they
        // line up under the first.
        const QString indent(loggerPart.size(), QLatin1Char(' '));
        int printed = 0;
        int lastSlot = 0;
        for (int i = 1; i <= h; ++i) {
            const QString status = printedStatus(record->readingStatus(i));
            if (!passes(texts, options, status))
                continue;
            QString line;
            line.reserve(loggerPart.size() + 24);
            line += printed == 0 ? loggerPart : indent;
            appendField(line, record->readingDate(i), 12);
            appendField(line, status, 2);
            appendNumberField(line, record->readingLevel(i), 3);
            appendNumberField(line, record->readingSpread(i), 2);
            // The slot number is printed only when there are several slots to tell apart.
            if (h > 1) {
                line += QLatin1Char(' ');
                appendNumberField(line, i, 2);
            }
            ++printed;
            pages.add(std::move(line), row, i);
            lastSlot = i;
            // Example with linesPerPage 60: a page opened at a logger holds 53 reading lines
            // (count 8 to 60), and one opened inside a logger holds 55.
            if (++lineCount >= linesPerPage) {
                pages.beginPage();
                lineCount = 5;
            }
        }
        // A logger with two or more printed readings is followed by an empty line. If that line
        // fills the page, lineCount 1 puts off the new page until the next logger.
        if (printed > 1) {
            pages.add(QString(), row, lastSlot);
            if (++lineCount >= linesPerPage)
                lineCount = 1;
        }
    }
    return pages.finish();
}

std::vector<ReportPage> composeSummary(AppContext &ctx, const ReportSource &source,
                                       const ReportOptions &options, int linesPerPage)
{
    const ReportTexts texts(ctx);
    PageBuilder pages(ctx, source, options);
    const int count = int(options.selectedDates.size());
    QHash<QString, int> positions; // the first position of each date, as inDateList finds it
    // Inserting from the last position down lets the first position of a repeated date overwrite
    // the later ones.
    for (int p = count; p >= 1; --p)
        positions.insert(options.selectedDates[p - 1], p);
    QString emptyDates;
    // Each date cell is 11 characters, blank except for its dot, until a reading fills it.
    for (int p = 0; p < count; ++p)
        emptyDates += QLatin1String(" .         ");

    int lineCount = 1;
    int row = 0;
    for (const LoggerRecord *record : source.records) {
        ++row;
        if (lineCount == 1) {
            pages.beginPage();
            lineCount = 7;
        }
        QString datePart = emptyDates;
        bool found = false;
        for (int i = 1; i <= historySlots(source); ++i) {
            const int p = positions.value(record->readingDate(i), 0);
            // With all checked, a reading on an unselected date still lists the logger, though it
            // fills no cell.
            if (p == 0 && !options.all)
                continue;
            const QString status = printedStatus(record->readingStatus(i));
            if (!passes(texts, options, status))
                continue;
            found = true;
            if (p > 0) {
                // Cell: space, status, space, level in 3, space, spread in 2, padded to 11.
                // Example: count 3 and p 1 put the cell at offset 22, the last column.
                const QString cell = QLatin1Char(' ') + padField(status, 1) + QLatin1Char(' ')
                                     + padField(QString::number(record->readingLevel(i)), 3)
                                     + QLatin1Char(' ') + padField(QString::number(record->readingSpread(i)), 2);
                // A later slot with the same date overwrites an earlier one.
                datePart.replace((count - p) * 11, 11, padField(cell, 11));
            }
        }
        // A logger with no matching reading adds no line, though row has already counted it.
        if (!found)
            continue;
        // Slot 0 keeps reportProgressText from showing a slot.
        pages.add(padField(formatSerial(record->serial), 14) + loggerColumns(options, *record) + datePart, row, 0);
        if (++lineCount >= linesPerPage) {
            pages.beginPage();
            lineCount = 5;
        }
    }
    return pages.finish();
}

} // namespace

std::vector<ReportPage> composeReport(AppContext &ctx, const ReportSource &source,
                                      const ReportOptions &options, int linesPerPage)
{
    // Page lengths below minimumLinesPerPage are raised to it.
    linesPerPage = std::max(linesPerPage, minimumLinesPerPage);
    return options.summary ? composeSummary(ctx, source, options, linesPerPage)
                           : composeDetailed(ctx, source, options, linesPerPage);
}

namespace {

// Pairs a settings key with the ReportOptions field it holds. Load and save walk the same table,
// so the keys and fields stay paired.
struct OptionKey
{
    const char *key;
    bool ReportOptions::*value;
};

const OptionKey optionKeys[] = {
    {"ChkGridRef", &ReportOptions::gridRef},   {"ChkDeployed", &ReportOptions::deployed},
    {"ChkReceived", &ReportOptions::received}, {"ChkComment1", &ReportOptions::comment1},
    {"ChkComment2", &ReportOptions::comment2}, {"ChkAll", &ReportOptions::all},
    {"ChkWarning", &ReportOptions::warning},   {"ChkLeak", &ReportOptions::leak},
    {"ChkNotInLeak", &ReportOptions::noLeak},  {"ChkHist", &ReportOptions::history},
    {"ChkSummary", &ReportOptions::summary},
};

} // namespace

ReportOptions loadReportOptions(const SettingsStore &store)
{
    ReportOptions options; // All Loggers is the only box checked by default
    for (const OptionKey &k : optionKeys) {
        const QString key = QLatin1String(k.key);
        // A missing key takes the field's initial value. Text that is not a number reads as 0,
        // which is unchecked.
        const QString def = options.*k.value ? QStringLiteral("1") : QStringLiteral("0");
        // A check box's value is 0 unchecked, 1 checked (2, greyed, counts as checked).
        options.*k.value = store.readString(key, def).trimmed().toInt() != 0;
    }
    return options;
}

void saveReportOptions(SettingsStore &store, const ReportOptions &options)
{
    for (const OptionKey &k : optionKeys)
        store.writeString(QLatin1String(k.key), options.*k.value ? QStringLiteral("1") : QStringLiteral("0"));
}

ReportFont loadReportFont(const SettingsStore &store)
{
    ReportFont font;
    font.name = store.readString(QStringLiteral("FontName"), font.name);
    bool ok = false;
    // The C locale reads a dot as the decimal point whatever the system locale is, and a missing
    // key reads as 8.
    const double size = QLocale::c().toDouble(store.readString(QStringLiteral("FontSize"), QStringLiteral("8")).trimmed(), &ok);
    // Sizes that do not parse, are not positive or reach 10000 leave the struct's default in
    // place.
    if (ok && size > 0 && size < 10000)
        font.size = size;
    font.bold = store.readBool(QStringLiteral("FontBold"), false);
    font.italic = store.readBool(QStringLiteral("FontItalic"), false);
    font.strikethru = store.readBool(QStringLiteral("FontStrikethru"), false);
    font.underline = store.readBool(QStringLiteral("FontUnderline"), false);
    return font;
}

int zoomedFontSize(double size, int zoomPercent)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double zoomed = std::nearbyint(size * zoomPercent / 100.0);
    // Example: 8 at 110 % gives 8.8, so 9; 10 at 125 % gives 12.5, so 12; 8 at 10 % gives 0.8,
    // which is raised to 1. Large results are capped at 32767.
    return zoomed < 1 ? 1 : int(std::min(zoomed, 32767.0));
}
