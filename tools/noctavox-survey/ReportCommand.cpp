/*
 * Turns the report command line into a request, reads the survey file and composes the report
 * pages, which it writes as a PDF or prints as text. Any argument that is not understood returns 2
 * with nothing printed. The page is measured with a PDF writer on an in-memory buffer even for
 * text output. The measured number of lines per page, unless one is given, is what composeReport
 * receives.
 */
#include "ReportCommand.h"

#include "core/AppContext.h"
#include "data/SurveyFile.h"
#include "report/ReportComposition.h"
#include "report/ReportPrint.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QPdfWriter>
#include <QSet>
#include <QTextStream>

#include <optional>

namespace {

// datesGiven tells an empty --dates "" apart from no --dates at all.
struct ReportRequest
{
    QString file;
    ReportOptions options;
    bool datesGiven = false;
    QStringList dates;
    std::optional<int> linesPerPage;
    bool text = false;
    std::optional<QString> pdf;
};

// "all" sets all. Otherwise each letter W, L or N sets its flag and all is cleared, so "WL" sets
// warning and leak. An empty value or any other letter fails; repeated letters are accepted.
bool parseStatus(const QString &value, ReportOptions &o)
{
    if (value == QLatin1String("all")) {
        o.all = true;
        return true;
    }
    if (value.isEmpty())
        return false;
    o.all = false;
    for (QChar c : value) {
        if (c == u'W')
            o.warning = true;
        else if (c == u'L')
            o.leak = true;
        else if (c == u'N')
            o.noLeak = true;
        else
            return false;
    }
    return true;
}

// Names map to ReportOptions flags through member pointers. An unknown name fails, and so does an
// empty item such as the one after the comma in "gridref,".
bool parseColumns(const QString &value, ReportOptions &o)
{
    if (value.isEmpty())
        return true; // no columns, as without the option
    const QHash<QString, bool ReportOptions::*> columns{
        {QStringLiteral("gridref"), &ReportOptions::gridRef},
        {QStringLiteral("deployed"), &ReportOptions::deployed},
        {QStringLiteral("received"), &ReportOptions::received},
        {QStringLiteral("comment1"), &ReportOptions::comment1},
        {QStringLiteral("comment2"), &ReportOptions::comment2},
        {QStringLiteral("info"), &ReportOptions::information},
    };
    for (const QString &name : value.split(QLatin1Char(','))) {
        const auto column = columns.find(name);
        if (column == columns.end())
            return false;
        o.*(column.value()) = true;
    }
    return true;
}

// Allows at most five characters. Non-ASCII digits pass isDigit but have codes above '9' and are
// refused. The value must also lie between minimumLinesPerPage and 32767, so "99999" fails.
std::optional<int> parseLinesPerPage(const QString &value)
{
    if (value.isEmpty() || value.size() > 5)
        return std::nullopt;
    for (QChar c : value) {
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    }
    const int n = value.toInt();
    if (n < minimumLinesPerPage || n > 32767)
        return std::nullopt;
    return n;
}

// The command line as a request; none when it is not understood.
std::optional<ReportRequest> parseRequest(const QStringList &args)
{
    ReportRequest r;
    QString kind;
    QSet<QString> seen;
    static const QSet<QString> withValue{"--kind", "--status", "--columns", "--dates", "--comment",
                                         "--today", "--lines-per-page", "--pdf"};
    // The one word not starting with "--" is the file; a second such word, or any option given
    // twice, fails.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            if (!r.file.isEmpty())
                return std::nullopt;
            r.file = a;
            continue;
        }
        if (seen.contains(a))
            return std::nullopt; // an option given twice is not guessed at
        seen.insert(a);
        if (a == QLatin1String("--text")) {
            r.text = true;
            continue;
        }
        // An unknown option, or one with no value after it, fails.
        if (!withValue.contains(a) || i + 1 >= args.size())
            return std::nullopt;
        const QString value = args[++i];
        if (a == QLatin1String("--kind")) {
            kind = value;
        } else if (a == QLatin1String("--status")) {
            if (!parseStatus(value, r.options))
                return std::nullopt;
        } else if (a == QLatin1String("--columns")) {
            if (!parseColumns(value, r.options))
                return std::nullopt;
        } else if (a == QLatin1String("--dates")) {
            r.datesGiven = true;
            if (!value.isEmpty())
                r.dates = value.split(QLatin1Char(','));
        } else if (a == QLatin1String("--comment")) {
            r.options.comment = value;
        } else if (a == QLatin1String("--today")) {
            r.options.today = value;
        } else if (a == QLatin1String("--lines-per-page")) {
            r.linesPerPage = parseLinesPerPage(value);
            if (!r.linesPerPage)
                return std::nullopt;
        } else if (a == QLatin1String("--pdf")) {
            r.pdf = value;
        }
    }
    // --kind is required and must be history, summary or detailed.
    if (kind == QLatin1String("history"))
        r.options.history = true;
    else if (kind == QLatin1String("summary"))
        r.options.summary = true;
    else if (kind != QLatin1String("detailed"))
        return std::nullopt;
    // Exactly one of --text and --pdf must be given, and --dates only goes with summary.
    if (r.file.isEmpty() || r.text == r.pdf.has_value() || (r.datesGiven && !r.options.summary))
        return std::nullopt;
    return r;
}

} // namespace

int reportCommand(AppContext &ctx, const QStringList &args, QTextStream &out, QTextStream &err)
{
    std::optional<ReportRequest> request = parseRequest(args);
    if (!request)
        return 2;
    ReportRequest &r = *request;
    ReportOptions &options = r.options;

    // The survey is read into the context, and the report source is built from ctx.table with the
    // file name without its folder.
    const int result = readSurveyFile(ctx, r.file);
    if (result != SurveyFileOk) {
        // Line ends are turned from CR LF into LF for the console.
        err << surveyFileErrorText(ctx, result, true).replace(QLatin1String("\r\n"), QLatin1String("\n"))
            << ": " << r.file << "\n";
        return 1;
    }
    const ReportSource source = reportSourceFromTable(ctx.table, QFileInfo(r.file).fileName());

    if (options.summary) {
        if (r.dates.isEmpty()) {
            err << ctx.langText(422) << "\n";
            return 1;
        }
        // The dates as checked in the date list: in its order, each once.
        const QStringList dateList = reportDateList(source);
        for (const QString &date : r.dates) {
            if (!dateList.contains(date)) {
                err << "not a reading date of the survey: " << date << "\n";
                return 1;
            }
        }
        for (const QString &date : dateList) {
            if (r.dates.contains(date))
                options.selectedDates << date;
        }
    }

    // The page is A4, turned to landscape when the heading line is wider than it stands.
    const QFont font = reportQFont(loadReportFont(ctx.store));
    const QString headings = columnHeadings(ctx, options);
    // The PDF writer needs a device to measure against; the buffer is never saved. The layout is
    // turned to landscape when the heading line does not fit in portrait. Only PDF output fails
    // when it does not fit in landscape either.
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    QPdfWriter page(&scratch);
    QPageLayout layout = reportPdfLayout(QPageLayout::Portrait);
    page.setPageLayout(layout);
    if (!lineFits(page, font, headings)) {
        layout = reportPdfLayout(QPageLayout::Landscape);
        page.setPageLayout(layout);
        if (r.pdf && !lineFits(page, font, headings)) {
            err << ctx.langText(430) << "\n";
            return 1;
        }
    }
    const int measured = measureLinesPerPage(page, font);
    // Only PDF output refuses a requested number of lines larger than the page holds; text output
    // takes any valid value.
    if (r.pdf && r.linesPerPage && *r.linesPerPage > measured) {
        err << "--lines-per-page " << *r.linesPerPage << " is more than the page holds (" << measured << ")\n";
        return 1;
    }
    if (!r.linesPerPage && measured < minimumLinesPerPage) {
        err << "the page is too short for the page header and one line in the report font\n";
        return 1;
    }
    const int linesPerPage = r.linesPerPage ? *r.linesPerPage : measured;

    const std::vector<ReportPage> pages = composeReport(ctx, source, options, linesPerPage);
    if (r.pdf) {
        // Written with the layout chosen above.
        if (writeReportPdf(*r.pdf, pages, font, layout) != DrawResult::Done) {
            err << "cannot write the PDF file: " << *r.pdf << "\n";
            return 1;
        }
        return 0;
    }
    // A form feed line goes between pages, never before the first page or after the last.
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            out << "\f\n";
        for (const ReportLine &line : pages[p].lines)
            out << line.text << "\n";
    }
    return 0;
}
