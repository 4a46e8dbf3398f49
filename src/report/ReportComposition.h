#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class AppContext;
class SettingsStore;
class SurveyDocument;
struct LoggerRecord;
struct SurveyTable;

// What a report reads of a survey: its name, the history slots per logger and its loggers in
// the order they are printed. The survey window gives its list lines in display order; the
// command-line companion gives the survey table in file order. The records are borrowed and
// must outlive the source.
struct ReportSource
{
    QString dmaName;
    int numHistories = 50;
    std::vector<const LoggerRecord *> records;
};

// The loggers of a survey window, one per list line in display order. Each line brings its
// own record, so two loggers sharing a serial each print their own readings.
ReportSource reportSourceFromDocument(const SurveyDocument &document);
// The loggers of the survey table (slots 1..surveyCount) in file order.
ReportSource reportSourceFromTable(const SurveyTable &table, const QString &dmaName);

// The report dialog's choices.
struct ReportOptions
{
    // Logger columns.
    bool gridRef = false;
    bool deployed = false;
    bool received = false;
    bool comment1 = false;
    bool comment2 = false;
    bool information = false;
    // Status filter.
    bool all = true;
    bool warning = false;
    bool leak = false;
    bool noLeak = false;
    // Report kind.
    bool history = false;
    bool summary = false;

    QString comment;
    // The summary report's dates in the date list's order (newest first).
    QStringList selectedDates;
    // The text printed as today's date; none: the clock's date, year/month/day.
    std::optional<QString> today;
};

// The check boxes the report dialog remembers (keys "ChkGridRef" ... "ChkSummary"; the
// additional-information column is not remembered). Read when the dialog loads, written as
// "0" or "1" when OK is pressed with a valid choice.
ReportOptions loadReportOptions(const SettingsStore &store);
void saveReportOptions(SettingsStore &store, const ReportOptions &options);

// Fixed-width field: the text padded with blanks to width characters, or cut to them.
QString padField(const QString &text, int width);

// The status filter. statusSelected takes the reading's status as stored; the printed
// status is its trimmed, upper-cased form (printedStatus).
QString printedStatus(const QString &status);
bool statusSelected(AppContext &ctx, const ReportOptions &options, const QString &status);
bool anyStatusSelected(const ReportOptions &options);

QString selectionDescription(AppContext &ctx, const ReportOptions &options);
QString columnHeadings(AppContext &ctx, const ReportOptions &options);
// 1-based position of date among the selected dates (exact text), 0 when absent.
int inDateList(const ReportOptions &options, const QString &date);
// The distinct trimmed, non-empty reading dates of the source's loggers, in descending text
// order (newest first for year/month/day dates): the entries of the date list.
QStringList reportDateList(const ReportSource &source);
// Today's date as the report header writes it: year/month/day.
QString reportToday(AppContext &ctx);

// How a line is drawn: header lines add bold, italic or underline to the report font.
enum class LineStyle { Plain, Title, Comment, Headings };

struct ReportLine
{
    QString text;
    LineStyle style = LineStyle::Plain;

    bool operator==(const ReportLine &) const = default;
};

struct ReportPage
{
    int number = 1;
    std::vector<ReportLine> lines;
    // Where the page's last report line came from, for the progress text: the 1-based row
    // and, in the detailed report, the history slot (0 in the summary report or when the
    // page holds no report line).
    int lastRow = 0;
    int lastSlot = 0;
};

// The status-bar text while a page is drawn: pages finished, then the row and (detailed
// report) the slot of the page's last line.
QString reportProgressText(AppContext &ctx, const ReportPage &page);

// The smallest page: the six header lines and one report line (the line count starts at 7).
constexpr int minimumLinesPerPage = 8;

// The report's pages, each beginning with its six header lines: the summary report when
// options.summary is set, else the detailed report. linesPerPage below minimumLinesPerPage
// is taken as minimumLinesPerPage. There is always a first page; no later page holds only
// its header and empty lines.
std::vector<ReportPage> composeReport(AppContext &ctx, const ReportSource &source,
                                      const ReportOptions &options, int linesPerPage);

// The report font as the settings keep it.
struct ReportFont
{
    QString name = QStringLiteral("Courier New");
    double size = 8;
    bool bold = false;
    bool italic = false;
    bool strikethru = false;
    bool underline = false;
};

ReportFont loadReportFont(const SettingsStore &store);
// The font size drawn at a zoom percentage: rounded to the nearest whole size (halves to
// even), at least 1.
int zoomedFontSize(double size, int zoomPercent);
