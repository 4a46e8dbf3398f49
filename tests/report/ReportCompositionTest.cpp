// Report composition: fields, filters, headings, the date list and the pages of both reports,
// compared line by line with what the report prints.
#include "TestContext.h"

#include "core/Clock.h"
#include "core/LoggerRecord.h"
#include "core/SurveyTable.h"
#include "report/ReportComposition.h"
#include "survey/SurveyDocument.h"

#include <gtest/gtest.h>

namespace {

// Fills the logger fields with fixed values and puts readings[k] in slot k + 1. The first reading
// given is slot 1, which the reports print as the newest.
LoggerRecord logger(qint32 serial, const std::vector<Reading> &readings = {})
{
    LoggerRecord r;
    r.serial = serial;
    r.gridRef = QStringLiteral("AA 1234 5678");
    r.deployed = QStringLiteral("2026/01/05");
    r.received = QStringLiteral("12:30:00");
    r.comment1 = QStringLiteral("Main St");
    r.comment2 = QStringLiteral("hydrant");
    r.userComments = QStringLiteral("info");
    for (size_t k = 0; k < readings.size(); ++k)
        r.setReading(int(k) + 1, readings[k]);
    return r;
}

// A survey the test keeps alive while the source borrows its records.
struct Survey
{
    // source.records points into records, which is filled once in the initialiser and not resized
    // afterwards.
    explicit Survey(std::vector<LoggerRecord> loggers, int numHistories = 3)
        : records(std::move(loggers))
    {
        // numHistories limits how many slots of each record the report reads.
        source.dmaName = QStringLiteral("North");
        source.numHistories = numHistories;
        for (const LoggerRecord &r : records)
            source.records.push_back(&r);
    }

    std::vector<LoggerRecord> records;
    ReportSource source;
};

QStringList texts(const ReportPage &page)
{
    QStringList lines;
    for (const ReportLine &l : page.lines)
        lines << l.text;
    return lines;
}

// The report lines of a page, after its six header lines.
QStringList body(const ReportPage &page)
{
    // The six header lines are dropped: title, blank, comment, blank, headings and blank.
    return texts(page).mid(6);
}

// A fixed today puts a known date in the title instead of the clock's.
ReportOptions newestOnly()
{
    ReportOptions o;
    o.today = QStringLiteral("2026/12/01");
    return o;
}

ReportOptions withHistory()
{
    ReportOptions o = newestOnly();
    o.history = true;
    return o;
}

ReportOptions summaryOn(const QStringList &dates)
{
    ReportOptions o = newestOnly();
    o.summary = true;
    o.selectedDates = dates;
    return o;
}

// Fourteen blanks are the width of the serial column, and also of the date and status columns
// together.
const QString blank14(14, QLatin1Char(' '));

} // namespace

// ---- Fields, filter, descriptions --------------------------------------------------------

TEST(PadField, PadsShortTextsAndCutsLongOnes)
{
    struct Case { QString text; int width; QString expected; };
    // A text longer than its width is cut, not spread, and width 0 gives empty text.
    const Case cases[] = {
        {"abc", 5, "abc  "},
        {"abc", 3, "abc"},
        {"abcdef", 3, "abc"},
        {"", 2, "  "},
        {"x", 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(padField(c.text, c.width), c.expected) << c.text.toStdString() << " " << c.width;
}

TEST(StatusFilter, PassesTheCheckedLettersOnTheirTrimmedUpperCaseForm)
{
    TestContext tc;
    ReportOptions all;
    ReportOptions warningAndLeak;
    warningAndLeak.all = false;
    warningAndLeak.warning = true;
    warningAndLeak.leak = true;
    ReportOptions noLeak;
    noLeak.all = false;
    noLeak.noLeak = true;
    struct Case { const ReportOptions *options; QString status; bool expected; };
    // All passes any status, even an empty one. Otherwise the status is trimmed and upper-cased
    // before matching, so " w " counts as W and an empty status matches no letter.
    const Case cases[] = {
        {&all, "", true},          {&all, "X", true},
        {&warningAndLeak, " w ", true}, {&warningAndLeak, "L", true},
        {&warningAndLeak, "N", false},  {&warningAndLeak, "", false},
        {&noLeak, "n", true},      {&noLeak, "L", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(statusSelected(*tc.ctx, *c.options, c.status), c.expected) << c.status.toStdString();
    // The printed status gets the same trim and upper-casing as the filter.
    EXPECT_EQ(printedStatus(" w "), "W");

    ReportOptions none;
    none.all = false;
    // With All off and no letter checked, nothing can pass.
    EXPECT_FALSE(anyStatusSelected(none));
    EXPECT_TRUE(anyStatusSelected(noLeak));
    EXPECT_TRUE(anyStatusSelected(all));
}

TEST(SelectionDescription, JoinsStatusesAndKindWithoutSeparators)
{
    TestContext tc;
    ReportOptions allNewest;
    ReportOptions allHistory;
    allHistory.history = true;
    ReportOptions letters;
    letters.all = false;
    letters.warning = letters.leak = letters.noLeak = true;
    ReportOptions allWithLettersSummary; // All Loggers hides the letters
    allWithLettersSummary.leak = true;
    allWithLettersSummary.summary = true;
    allWithLettersSummary.history = true;
    ReportOptions leakHistory;
    leakHistory.all = false;
    leakHistory.leak = true;
    leakHistory.history = true;

    // The description is "Status: " plus "all" or the checked letters, then the reading kind.
    // Summary takes precedence over history.
    EXPECT_EQ(selectionDescription(*tc.ctx, allNewest), "Status: all, newest reading");
    EXPECT_EQ(selectionDescription(*tc.ctx, allHistory), "Status: all, all readings");
    EXPECT_EQ(selectionDescription(*tc.ctx, letters), "Status: W L N, newest reading");
    EXPECT_EQ(selectionDescription(*tc.ctx, allWithLettersSummary), "Status: all, readings on the selected dates");
    EXPECT_EQ(selectionDescription(*tc.ctx, leakHistory), "Status: L, all readings");
}

TEST(ColumnHeadings, LoggerColumnsInFixedOrderThenReadingsOrDates)
{
    TestContext tc;
    ReportOptions plain;
    // Without optional columns only serial, date, status, level and spread appear.
    EXPECT_EQ(columnHeadings(*tc.ctx, plain), "Serial No.    Date        S Lv Sp");

    ReportOptions every = plain;
    every.gridRef = every.deployed = every.received = true;
    every.comment1 = every.comment2 = every.information = true;
    every.history = true;
    // Logger fields are 14 wide and comments 21, and history adds the No column at the end.
    EXPECT_EQ(columnHeadings(*tc.ctx, every),
              "Serial No.    Grid Ref.     Deployed      Received      "
              "Comment 1            Comment 2            Additional Info      "
              "Date        S Lv Sp No");

    // Summary: the chosen dates, the last chosen at the left; history plays no part.
    ReportOptions summary = summaryOn({"2026/03/02", "2026/03/01"});
    summary.history = true;
    summary.comment1 = true;
    // Each date heading is the date and one space. The list {03/02, 03/01} prints 03/01 first.
    EXPECT_EQ(columnHeadings(*tc.ctx, summary),
              "Serial No.    Comment 1            2026/03/01 2026/03/02 ");
}

TEST(DateList, DistinctTrimmedDatesNewestFirstAndTheirPositions)
{
    // Dates are trimmed before comparing, so " 2026/02/01" joins the list as 2026/02/01. The
    // repeated 2026/03/01 appears once and the empty date is left out.
    Survey s({logger(1, {{"2026/03/01", "N", 1, 1}, {" 2026/02/01", "N", 1, 1}}),
              logger(2, {{"2026/04/01", "N", 1, 1}, {"", "", 0, 0}, {"2026/03/01", "L", 1, 1}}),
              logger(3, {{"2025/12/31", "W", 1, 1}})});
    const QStringList expected{"2026/04/01", "2026/03/01", "2026/02/01", "2025/12/31"};
    EXPECT_EQ(reportDateList(s.source), expected);
    // Asking again starts afresh rather than adding to the earlier list.
    EXPECT_EQ(reportDateList(s.source), expected);

    // Only slots up to the survey's history count are looked at.
    s.source.numHistories = 1;
    EXPECT_EQ(reportDateList(s.source), (QStringList{"2026/04/01", "2026/03/01", "2025/12/31"}));

    const ReportOptions o = summaryOn({"2026/04/01", "2026/03/01"});
    // inDateList gives the 1-based position in selectedDates, or 0 when the date is absent. It
    // compares without trimming, so " 2026/03/01" is not found.
    EXPECT_EQ(inDateList(o, "2026/04/01"), 1);
    EXPECT_EQ(inDateList(o, "2026/03/01"), 2);
    EXPECT_EQ(inDateList(o, "2026/02/01"), 0);
    EXPECT_EQ(inDateList(o, " 2026/03/01"), 0);
}

// ---- Page header ----------------------------------------------------------------------

TEST(PageHeader, SixLinesWithTheirStylesAndTheClocksDate)
{
    TestContext tc;
    // With today left empty, the title takes its date from the clock.
    tc.clock->setNow(QDateTime(QDate(2027, 2, 3), QTime(23, 59)));
    Survey s({logger(1, {{"2026/03/01", "N", 1, 1}})});
    ReportOptions o;
    o.comment = QStringLiteral("Night round");
    const auto pages = composeReport(*tc.ctx, s.source, o, 60);
    ASSERT_EQ(pages.size(), 1u);
    // After the six header lines comes the report line, which has no slot column when only the
    // newest reading is printed.
    const std::vector<ReportLine> expected{
        {"Survey North - printed 2027/02/03 - Status: all, newest reading - page 1", LineStyle::Title},
        {"", LineStyle::Plain},
        {"Comment: Night round", LineStyle::Comment},
        {"", LineStyle::Plain},
        {"Serial No.    Date        S Lv Sp", LineStyle::Headings},
        {"", LineStyle::Plain},
        {"00000001      2026/03/01  N 1  1 ", LineStyle::Plain},
    };
    EXPECT_EQ(pages[0].lines, expected);
    EXPECT_EQ(pages[0].number, 1);

    // The summary title is led by its own text; a given date replaces the clock's.
    ReportOptions summary = summaryOn({"2026/03/01"});
    summary.today = QStringLiteral("today");
    EXPECT_EQ(composeReport(*tc.ctx, s.source, summary, 60)[0].lines[0].text,
              "Summary report: Survey North - printed today - "
              "Status: all, readings on the selected dates - page 1");
}

TEST(PageHeader, FirstPageIsPrintedEvenWithNothingToPrint)
{
    TestContext tc;
    Survey empty({});
    Survey noLeaks({logger(1, {{"2026/03/01", "N", 1, 1}})});
    ReportOptions leakOnly = withHistory();
    leakOnly.all = false;
    leakOnly.leak = true;
    for (const ReportSource *source : {&empty.source, &noLeaks.source}) {
        // Neither source has a leak reading, yet one page with only the six header lines comes
        // back.
        const auto pages = composeReport(*tc.ctx, *source, leakOnly, 20);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].lines.size(), 6u);
        EXPECT_EQ(pages[0].lines[0].text, "Survey North - printed 2026/12/01 - Status: L, all readings - page 1");
    }
}

// ---- Detailed report ------------------------------------------------------------------

TEST(DetailedReport, NewestReadingOnlyHasNoSlotColumnAndNoEmptyLines)
{
    TestContext tc;
    // Logger 10's newest status " l" prints as L, and -5 fits the three-wide level field. Logger
    // 30 has no readings, so it prints blanks for date and status and 0 for level and spread.
    Survey s({logger(10, {{"2026/03/02", " l", 45, 3}, {"2026/03/01", "N", 9, 9}}),
              logger(20, {{"2026/03/02", "N", -5, 12}}),
              logger(30)});
    const auto pages = composeReport(*tc.ctx, s.source, newestOnly(), 60);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(body(pages[0]), (QStringList{
                                  "00000010      2026/03/02  L 45 3 ",
                                  "00000020      2026/03/02  N -5 12",
                                  "00000030      " + QString(14, QLatin1Char(' ')) + "0  0 ",
                              }));
}

TEST(DetailedReport, AllLoggersWithHistoryPrintsEverySlotAndAnEmptyLineAfter)
{
    TestContext tc;
    Survey s({logger(10, {{"2026/03/02", "L", 45, 3}, {"2026/03/01", "N", 9, 9}})});
    ReportOptions o = withHistory();
    o.gridRef = o.deployed = true;
    const auto pages = composeReport(*tc.ctx, s.source, o, 60);
    ASSERT_EQ(pages.size(), 1u);
    // The 42 blanks are the serial, grid ref and deployed columns, 14 wide each, left empty on
    // every slot line after the first.
    const QString indent(42, QLatin1Char(' '));
    EXPECT_EQ(body(pages[0]), (QStringList{
                                  "00000010      12345678      2026/01/05    2026/03/02  L 45 3  1 ",
                                  indent + "2026/03/01  N 9  9  2 ",
                                  indent + QString(14, QLatin1Char(' ')) + "0  0  3 ",
                                  "",
                              }));
}

TEST(DetailedReport, StatusFilterPicksReadingsAndLeavesOutLoggersWithoutAny)
{
    TestContext tc;
    // The leak filter keeps slots 1 and 3 of logger 10, since "l" passes once upper-cased. Loggers
    // 20 to 40 have no L reading and print nothing.
    Survey s({logger(10, {{"2026/03/03", "L", 40, 1}, {"2026/03/02", "N", 2, 2}, {"2026/03/01", "l", 30, 2}}),
              logger(20, {{"2026/03/03", "N", 2, 2}, {"2026/03/02", "N", 2, 2}}),
              logger(30, {{"2026/03/03", "N", 2, 2}, {"2026/03/02", "W", 20, 9}}),
              logger(40, {{"2026/03/03", "W", 21, 8}})});
    ReportOptions leak = withHistory();
    leak.all = false;
    leak.leak = true;
    EXPECT_EQ(body(composeReport(*tc.ctx, s.source, leak, 60)[0]),
              (QStringList{
                  "00000010      2026/03/03  L 40 1  1 ",
                  blank14 + "2026/03/01  L 30 2  3 ",
                  "",
              }));

    // One printed reading: no empty line after the logger.
    ReportOptions warning = withHistory();
    warning.all = false;
    warning.warning = true;
    // Logger 30's warning is in slot 2. Its first printed line therefore carries the logger fields
    // and slot number 2.
    EXPECT_EQ(body(composeReport(*tc.ctx, s.source, warning, 60)[0]),
              (QStringList{
                  "00000030      2026/03/02  W 20 9  2 ",
                  "00000040      2026/03/03  W 21 8  1 ",
              }));

    // Without history only the newest reading is looked at.
    ReportOptions newestWarning = warning;
    newestWarning.history = false;
    EXPECT_EQ(body(composeReport(*tc.ctx, s.source, newestWarning, 60)[0]),
              QStringList{"00000040      2026/03/03  W 21 8 "});
}

TEST(DetailedReport, LoggerFieldsAreCutAndPadded)
{
    TestContext tc;
    // Fields are cut and padded by characters: the comment keeps 21 characters, and "ünïcode" gets
    // 14 blanks to reach 21. The level 1234 is cut to its three-wide field, so "123" runs into the
    // spread 99.
    LoggerRecord r = logger(12345678, {{"2026/03/02", "N", 123, 99}});
    r.comment1 = QStringLiteral("A comment thirty characters ok");
    r.comment2.clear();
    r.gridRef.clear();
    r.userComments = QStringLiteral("ünïcode");
    r.setReadingLevel(1, 1234); // a level wider than its field
    Survey s({r});
    ReportOptions o = newestOnly();
    o.gridRef = o.deployed = o.received = o.comment1 = o.comment2 = o.information = true;
    EXPECT_EQ(body(composeReport(*tc.ctx, s.source, o, 60)[0]),
              QStringList{"12345678      " + blank14 + "2026/01/05    12:30:00      "
                          "A comment thirty char" + QString(21, QLatin1Char(' ')) + "ünïcode" + QString(14, QLatin1Char(' '))
                          + "2026/03/02  N 12399"});
}

TEST(DetailedReport, EachLinePrintsItsOwnRecordWhenSerialsAreShared)
{
    TestContext tc;
    // Both records share serial 7, yet each line prints its own record's comment and reading.
    LoggerRecord first = logger(7, {{"2026/03/02", "N", 11, 1}});
    LoggerRecord second = logger(7, {{"2026/03/02", "L", 55, 2}});
    second.comment1 = QStringLiteral("second");
    Survey s({first, second});
    ReportOptions o = newestOnly();
    o.comment1 = true;
    EXPECT_EQ(body(composeReport(*tc.ctx, s.source, o, 60)[0]),
              (QStringList{
                  "00000007      Main St              2026/03/02  N 11 1 ",
                  "00000007      second               2026/03/02  L 55 2 ",
              }));
}

// With ten lines a page, a page begun at a logger holds 3 report lines and a page begun inside
// a logger's readings 5.
TEST(DetailedReport, PagesBreakByTheLineCountsAndNeverEndOnABareHeader)
{
    TestContext tc;
    // Logger i gets level i, so every expected line can be rebuilt from its number.
    const auto oneReadingEach = [](int n) {
        std::vector<LoggerRecord> loggers;
        for (int i = 1; i <= n; ++i)
            loggers.push_back(logger(i, {{"2026/03/02", "N", qint16(i), 0}}));
        return loggers;
    };
    // Builds the expected line: the serial zero-padded to 8 digits, the level padded to 3, and
    // spread 0.
    const auto line = [](int i) {
        return QStringLiteral("%1      2026/03/02  N %2").arg(i, 8, 10, QLatin1Char('0')).arg(padField(QString::number(i), 3))
               + "0 ";
    };

    struct Case { int loggers; std::vector<int> perPage; };
    const Case cases[] = {
        {3, {3}},       // the third line fills the page: the next page would stay bare
        {4, {3, 1}},
        {8, {3, 5}},    // again the last line fills a page exactly
        {9, {3, 5, 1}},
    };
    for (const Case &c : cases) {
        Survey s(oneReadingEach(c.loggers));
        const auto pages = composeReport(*tc.ctx, s.source, newestOnly(), 10);
        ASSERT_EQ(pages.size(), c.perPage.size()) << c.loggers;
        int next = 1;
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].number, int(p) + 1);
            EXPECT_TRUE(pages[p].lines[0].text.endsWith(" - page " + QString::number(p + 1)));
            QStringList expected;
            for (int k = 0; k < c.perPage[p]; ++k)
                expected << line(next++);
            EXPECT_EQ(body(pages[p]), expected) << c.loggers << " loggers, page " << p + 1;
            // lastRow is the last logger printed on the page, and lastSlot its slot, 1 here since
            // each logger has one reading.
            EXPECT_EQ(pages[p].lastRow, next - 1);
            EXPECT_EQ(pages[p].lastSlot, 1);
        }
    }
}

TEST(DetailedReport, EmptyLineThatFillsAPageStartsTheNextLoggerOnAFreshPage)
{
    TestContext tc;
    const std::vector<Reading> two{{"2026/03/02", "N", 1, 1}, {"2026/03/01", "N", 2, 2}};
    // A history count of 2 gives each logger exactly two slot lines and no empty slot.
    Survey s({logger(1, two), logger(2, two), logger(3, two)}, 2);
    // Nine lines a page: a page begun at a logger holds 2 lines, one begun inside holds 4.
    const auto pages = composeReport(*tc.ctx, s.source, withHistory(), 9);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(body(pages[0]), (QStringList{"00000001      2026/03/02  N 1  1  1 ",
                                           blank14 + "2026/03/01  N 2  2  2 "}));
    // The page began inside logger 1 (its empty line) and logger 2 filled it with its own.
    EXPECT_EQ(body(pages[1]), (QStringList{"",
                                           "00000002      2026/03/02  N 1  1  1 ",
                                           blank14 + "2026/03/01  N 2  2  2 ",
                                           ""}));
    // The empty line filled page 2: logger 3 begins page 3 at its header.
    EXPECT_EQ(body(pages[2]), (QStringList{"00000003      2026/03/02  N 1  1  1 ",
                                           blank14 + "2026/03/01  N 2  2  2 "}));
    // ...whose last reading filled it: the page begun for the empty line is left out.
}

// ---- Summary report -------------------------------------------------------------------

TEST(SummaryReport, DotsForMissingDatesAndTheLaterSlotWins)
{
    TestContext tc;
    // Logger 10 has 2026/03/02 in slots 1 and 2, and the printed "N 9 9" comes from slot 2. Each
    // date column is 11 wide: a space, the status and a space, then level and spread padded to 4
    // each. A date with no reading prints a dot.
    Survey s({logger(10, {{"2026/03/02", "L", 45, 3}, {"2026/03/02", "N", 9, 9}, {"2026/03/01", "w", 20, 10}}),
              logger(20, {{"2026/02/01", "N", 1, 1}}),
              logger(30, {{"2026/03/01", "N", 123, 45}})});
    ReportOptions o = summaryOn({"2026/03/02", "2026/03/01"});
    o.comment1 = true;
    const QString mainSt = padField("Main St", 21);
    EXPECT_EQ(body(composeReport(*tc.ctx, s.source, o, 60)[0]),
              (QStringList{
                  "00000010      " + mainSt + " W 20  10  " + " N 9   9   ",
                  "00000020      " + mainSt + " .         " + " .         ",
                  "00000030      " + mainSt + " N 123 45  " + " .         ",
              }));
}

TEST(SummaryReport, StatusFilterKeepsOnlyLoggersWithAPassingReadingOnAChosenDate)
{
    TestContext tc;
    Survey s({logger(10, {{"2026/03/02", "L", 45, 3}, {"2026/03/01", "N", 9, 9}}),
              logger(20, {{"2026/03/03", "L", 50, 1}, {"2026/03/02", "N", 1, 1}}),
              logger(30, {{"2026/03/01", "L", 30, 2}})});
    // Chosen dates run from 03/01 at the left, so each line shows 03/01 first.
    ReportOptions o = summaryOn({"2026/03/02", "2026/03/01"});
    o.all = false;
    o.leak = true;
    // Logger 20's leak is on a date not chosen; logger 10's no-leak reading is not shown.
    EXPECT_EQ(body(composeReport(*tc.ctx, s.source, o, 60)[0]),
              (QStringList{
                  "00000010      " + QString(" .         ") + " L 45  3   ",
                  "00000030      " + QString(" L 30  2   ") + " .         ",
              }));
}

TEST(SummaryReport, PagesBreakLikeTheDetailedReport)
{
    TestContext tc;
    std::vector<LoggerRecord> loggers;
    for (int i = 1; i <= 9; ++i)
        loggers.push_back(logger(i, {{"2026/03/02", "N", 1, 1}}));
    Survey s(loggers);
    // Nine one-line loggers break on ten-line pages into 3, 5 and 1 lines, as in the detailed
    // report.
    const auto pages = composeReport(*tc.ctx, s.source, summaryOn({"2026/03/02"}), 10);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(body(pages[0]).size(), 3);
    EXPECT_EQ(body(pages[1]).size(), 5);
    EXPECT_EQ(body(pages[2]), QStringList{"00000009      " + QString(" N 1   1   ")});
    EXPECT_TRUE(pages[2].lines[0].text.startsWith("Summary report: "));
    // The second page's progress names page 1, one page finished, and its last logger, 8 (3 + 5).
    EXPECT_EQ(reportProgressText(*tc.ctx, pages[1]), "Printing page 1, logger 8");
}

TEST(ReportProgress, NamesPagesFinishedAndTheLastLinesLoggerAndReading)
{
    TestContext tc;
    const std::vector<Reading> two{{"2026/03/02", "N", 1, 1}, {"2026/03/01", "N", 2, 2}};
    Survey s({logger(1, two), logger(2, two), logger(3, two)}, 2);
    const auto pages = composeReport(*tc.ctx, s.source, withHistory(), 9);
    ASSERT_EQ(pages.size(), 3u);
    // The page number counts the pages finished before this one, and history adds the reading slot
    // of the page's last line.
    EXPECT_EQ(reportProgressText(*tc.ctx, pages[0]), "Printing page 0, logger 1, reading 2");
    // Page 2 ends with logger 2's empty line, after its reading 2.
    EXPECT_EQ(reportProgressText(*tc.ctx, pages[1]), "Printing page 1, logger 2, reading 2");
    EXPECT_EQ(reportProgressText(*tc.ctx, pages[2]), "Printing page 2, logger 3, reading 2");
}

// ---- Sources --------------------------------------------------------------------------

TEST(ReportSource, SurveyWindowGivesItsLinesInDisplayOrderAndTableInFileOrder)
{
    TestContext tc;
    const std::vector<LoggerRecord> loggers{logger(30, {{"2026/03/02", "N", 3, 0}}),
                                            logger(10, {{"2026/03/02", "N", 1, 0}}),
                                            logger(30, {{"2026/03/02", "L", 33, 0}})};
    // Table slots count from 1, so loggers[0] goes to slot 1; surveyCount says how many slots are
    // in use.
    for (size_t i = 0; i < loggers.size(); ++i)
        tc.ctx->table.slot[int(i) + 1] = loggers[i];
    tc.ctx->table.surveyCount = int(loggers.size());

    const ReportSource fromTable = reportSourceFromTable(tc.ctx->table, "North");
    EXPECT_EQ(fromTable.dmaName, "North");
    EXPECT_EQ(fromTable.numHistories, LoggerRecord::NumHistories);
    ASSERT_EQ(fromTable.records.size(), 3u);
    // The table source keeps file order, so the third record, the L reading at level 33, comes
    // last.
    EXPECT_EQ(fromTable.records[2]->readingLevel(1), 33);

    SurveyDocument doc(*tc.ctx);
    doc.dmaName = QStringLiteral("South");
    doc.numHistories = 20;
    doc.copyFromDMAModule();
    // Sorting by level puts record 3 first, and the document source follows that display order,
    // not file order.
    doc.sortByColumn(SurveyDocument::LevelColumn);
    ASSERT_EQ(doc.lineRecord(1), 3); // the list now runs from the loudest
    const ReportSource fromWindow = reportSourceFromDocument(doc);
    EXPECT_EQ(fromWindow.dmaName, "South");
    EXPECT_EQ(fromWindow.numHistories, 20);
    EXPECT_EQ(body(composeReport(*tc.ctx, fromWindow, newestOnly(), 60)[0]),
              (QStringList{
                  "00000030      2026/03/02  L 33 0 ",
                  "00000030      2026/03/02  N 3  0 ",
                  "00000010      2026/03/02  N 1  0 ",
              }));
}

// ---- Report font ------------------------------------------------------------------------

TEST(ReportFont, SettingsGiveTheFontAndZoomRoundsHalvesToEven)
{
    TestContext tc;
    // Unset settings give Courier New at size 8 with no style.
    const ReportFont defaults = loadReportFont(tc.ctx->store);
    EXPECT_EQ(defaults.name, "Courier New");
    EXPECT_EQ(defaults.size, 8);
    EXPECT_FALSE(defaults.bold || defaults.italic || defaults.strikethru || defaults.underline);

    tc.ctx->store.writeString("FontName", "Liberation Mono");
    tc.ctx->store.writeString("FontSize", "9.5");
    tc.ctx->store.writeBool("FontItalic", true);
    const ReportFont chosen = loadReportFont(tc.ctx->store);
    EXPECT_EQ(chosen.name, "Liberation Mono");
    EXPECT_EQ(chosen.size, 9.5);
    EXPECT_TRUE(chosen.italic);
    EXPECT_FALSE(chosen.bold);

    // A size that is not a number falls back to 8.
    tc.ctx->store.writeString("FontSize", "big");
    EXPECT_EQ(loadReportFont(tc.ctx->store).size, 8);

    struct Case { double size; int zoom; int expected; };
    // The size is scaled by the zoom percent and halves round to even. For example, 9.5 at 100
    // stays 9.5 and rounds to 10, while 1 at 10 is 0.1 and is raised to 1.
    const Case cases[] = {
        {7, 50, 4},    // 3.5 rounds to even
        {5, 50, 2},    // 2.5 rounds to even
        {8, 100, 8},   {8, 150, 12}, {8, 200, 16},
        {9.5, 100, 10}, {8, 10, 1},  {1, 10, 1}, // never below 1
    };
    for (const Case &c : cases)
        EXPECT_EQ(zoomedFontSize(c.size, c.zoom), c.expected) << c.size << " at " << c.zoom;
}

TEST(ReportOptions, CheckBoxesAreRememberedAsZeroOrOne)
{
    TestContext tc;
    const ReportOptions defaults = loadReportOptions(tc.ctx->store);
    EXPECT_TRUE(defaults.all);
    EXPECT_FALSE(defaults.gridRef || defaults.deployed || defaults.received || defaults.comment1
                 || defaults.comment2 || defaults.information || defaults.warning || defaults.leak
                 || defaults.noLeak || defaults.history || defaults.summary);

    ReportOptions chosen;
    chosen.all = false;
    chosen.leak = chosen.warning = chosen.history = chosen.deployed = chosen.comment2 = true;
    chosen.information = true; // never remembered
    saveReportOptions(tc.ctx->store, chosen);
    // Booleans are stored as the texts "0" and "1", and the "?" default would show a key that was
    // never written.
    EXPECT_EQ(tc.ctx->store.readString("ChkAll", "?"), "0");
    EXPECT_EQ(tc.ctx->store.readString("ChkLeak", "?"), "1");
    EXPECT_EQ(tc.ctx->store.readString("ChkSummary", "?"), "0");

    const ReportOptions loaded = loadReportOptions(tc.ctx->store);
    EXPECT_FALSE(loaded.all);
    EXPECT_TRUE(loaded.leak && loaded.warning && loaded.history && loaded.deployed && loaded.comment2);
    EXPECT_FALSE(loaded.noLeak || loaded.summary || loaded.gridRef || loaded.information);
}
