/*
 * Exercises the duplicate-serial report and the survey loader against a test context. setSerials
 * fills the survey table directly, and findDuplicateSerials is then checked for its tab-separated
 * report and its status text. surveyWithSerials builds file bytes that loadSurveyFile reads from
 * disk. The dialog answers, queued before the call, decide whether the load succeeds and whether a
 * log document appears.
 */
#include "TestContext.h"

#include "data/SurveyLoader.h"
#include "data/SurveyTable.h"

#include <gtest/gtest.h>

namespace {

// Writes the serials into slots 1 to n, leaving slot 0 untouched, and sets the survey count to n.
// A shorter list after a longer one is cut off by the count, not by clearing the old slots.
void setSerials(AppContext &ctx, const QList<qint32> &serials)
{
    for (int i = 0; i < serials.size(); ++i)
        ctx.table.slot[i + 1].serial = serials[i];
    ctx.table.surveyCount = int(serials.size());
}

// Every row carries the same grid reference and four empty quoted fields, so only the serials
// differ between files. Each line ends in CRLF, like the two header lines.
QByteArray surveyWithSerials(const QList<int> &serials)
{
    QByteArray out = "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\r\n";
    for (int s : serials)
        out += QByteArray::number(s) + ",\"AA 1234 5678\",\"\",\"\",\"\",\"\"\r\n";
    return out;
}

} // namespace

TEST(FindDuplicateSerials, ReportsRepeatsByFirstOccurrenceWithExtraCount)
{
    TestContext tc;
    const QString title = tc.ctx->langText(190) + "\t" + tc.ctx->langText(191) + "\t" + tc.ctx->langText(192) + "\n";
    // Each report row is the position, the serial padded to eight digits, and the count of extra
    // occurrences. In {5,7,5,5,7}, serial 5 appears three times and gives 2, while 7 appears twice
    // and gives 1. Rows follow first appearance, so 5 comes before 7.
    const struct { QList<qint32> serials; QString rows; } cases[] = {
        {{5, 7, 5, 5, 7}, "1\t00000005\t2\n2\t00000007\t1\n"},
        {{5, 7, 7, 5}, "1\t00000005\t1\n2\t00000007\t1\n"},
        {{1234567, 7654321, 1234567}, "1\t01234567\t1\n"},
    };
    for (const auto &c : cases) {
        setSerials(*tc.ctx, c.serials);
        EXPECT_EQ(findDuplicateSerials(*tc.ctx), title + c.rows);
    }
    // Only the status left by the last case with duplicates is checked; it ends with
    // langText(193).
    EXPECT_TRUE(tc.statusTexts.last().endsWith(tc.ctx->langText(193)));

    // With no repeats the report is empty, and the status is the serial count, here 3, followed by
    // langText(189).
    setSerials(*tc.ctx, {1, 2, 3});
    EXPECT_EQ(findDuplicateSerials(*tc.ctx), "");
    EXPECT_EQ(tc.statusTexts.last(), "3" + tc.ctx->langText(189));
}

TEST(LoadSurveyFile, DuplicateQuestionDecidesWhetherTheSurveyOpens)
{
    // Each answer gets a fresh context, so messages and documents from the No run cannot reach the
    // Yes run.
    for (const int answer : {int(Dialogs::No), int(Dialogs::Yes)}) {
        TestContext tc;
        const QString path = tc.writeFile("North.pdb", surveyWithSerials({1000001, 1000002, 1000001}));
        tc.dialogs.answers = {answer};
        // The load succeeds only when the duplicate question is answered Yes.
        EXPECT_EQ(loadSurveyFile(*tc.ctx, path), answer == Dialogs::Yes);
        ASSERT_EQ(tc.dialogs.messages.size(), 1);
        const auto &m = tc.dialogs.messages[0];
        EXPECT_EQ(m.buttons, 276);
        EXPECT_EQ(m.title, path);
        EXPECT_TRUE(m.prompt.startsWith(tc.ctx->langText(122) + "\n"));
        EXPECT_TRUE(m.prompt.endsWith("\n" + tc.ctx->langText(123)));
        if (answer == Dialogs::Yes) {
            ASSERT_EQ(tc.documents.size(), 1);
            // The log document is named from langText(124) plus the file name with .log added.
            // Serial 1000001 is at position 1 with one extra occurrence.
            EXPECT_EQ(tc.documents[0].first, tc.ctx->langText(124) + "North.pdb.log");
            EXPECT_TRUE(tc.documents[0].second.contains("1\t01000001\t1\n"));
        } else {
            EXPECT_TRUE(tc.documents.isEmpty());
        }
    }
}

TEST(LoadSurveyFile, LongReportIsCutInTheQuestionButWholeInTheLog)
{
    TestContext tc;
    QList<int> serials;
    // Twenty serials, each written twice, give twenty report rows, which is enough to pass 100
    // characters.
    for (int i = 0; i < 20; ++i)
        serials << 1000000 + i << 1000000 + i;
    tc.dialogs.answers = {Dialogs::Yes};
    ASSERT_TRUE(loadSurveyFile(*tc.ctx, tc.writeFile("s.pdb", surveyWithSerials(serials))));
    const QString report = tc.documents.at(0).second;
    EXPECT_GT(report.size(), 100);
    // The question holds only the first 100 characters of the report, then langText(121) and a
    // blank line. The log document holds the whole report.
    EXPECT_TRUE(tc.dialogs.messages[0].prompt.contains(report.left(100) + tc.ctx->langText(121) + "\n\n"));
    EXPECT_FALSE(tc.dialogs.messages[0].prompt.contains(report));
}

TEST(LoadSurveyFile, FailedReadShowsMessageWithLineAndPath)
{
    TestContext tc;
    const QString path = tc.writeFile("h.pdb", "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\"\r\n");
    EXPECT_FALSE(loadSurveyFile(*tc.ctx, path));
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, tc.ctx->langText(176) + "\r\n" + tc.ctx->langText(179) + "2"
                                                 + tc.ctx->langText(180) + ":\n" + path);
    EXPECT_EQ(tc.dialogs.messages[0].buttons, 0);

    // A readable file gives a result whose dmaName is the bare file name and whose caption is the
    // full path.
    const auto opened = openSurveyFile(*tc.ctx, tc.writeFile("ok.pdb", surveyWithSerials({1000001})));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->dmaName, "ok.pdb");
    EXPECT_EQ(opened->caption, tc.path("ok.pdb"));
}
