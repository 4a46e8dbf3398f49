/*
 * Checks how a survey file is opened. A file with a repeated serial asks the user whether to go
 * on, and on Yes also hands over a log of the repeats. A file that cannot be read shows one
 * message naming the line and the path. Each test writes its files into the test context.
 */
#include "TestContext.h"

#include "survey/SurveyLoader.h"

#include <gtest/gtest.h>

namespace {

// Builds the header, the column line and one row per serial. Every row has the same grid reference
// and four empty fields.
QByteArray surveyWithSerials(const QList<int> &serials)
{
    QByteArray out = "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\r\n";
    for (int s : serials)
        out += QByteArray::number(s) + ",\"AA 1234 5678\",\"\",\"\",\"\",\"\"\r\n";
    return out;
}

} // namespace

TEST(LoadSurveyFile, DuplicateQuestionDecidesWhetherTheSurveyOpens)
{
    // Each answer runs on a fresh context with the same file, in which 1000001 appears twice. Only
    // Yes makes the load succeed and produce the log, whose report line shows the serial padded to
    // eight digits.
    for (const int answer : {int(Dialogs::No), int(Dialogs::Yes)}) {
        TestContext tc;
        const QString path = tc.writeFile("North.pdb", surveyWithSerials({1000001, 1000002, 1000001}));
        tc.dialogs.answers = {answer};
        EXPECT_EQ(loadSurveyFile(*tc.ctx, path), answer == Dialogs::Yes);
        ASSERT_EQ(tc.dialogs.messages.size(), 1);
        const auto &m = tc.dialogs.messages[0];
        EXPECT_EQ(m.buttons, 276);
        EXPECT_EQ(m.title, path);
        EXPECT_TRUE(m.prompt.startsWith(tc.ctx->langText(122) + "\n"));
        EXPECT_TRUE(m.prompt.endsWith("\n" + tc.ctx->langText(123)));
        if (answer == Dialogs::Yes) {
            ASSERT_EQ(tc.documents.size(), 1);
            EXPECT_EQ(tc.documents[0].first, tc.ctx->langText(124) + "North.pdb.log");
            EXPECT_TRUE(tc.documents[0].second.contains("1\t01000001\t1\n"));
        } else {
            EXPECT_TRUE(tc.documents.isEmpty());
        }
    }
}

// Twenty serials, each given twice, make a report longer than 100 characters. The question shows
// only its first 100 characters followed by text 121, while the log keeps the whole report.
TEST(LoadSurveyFile, LongReportIsCutInTheQuestionButWholeInTheLog)
{
    TestContext tc;
    QList<int> serials;
    for (int i = 0; i < 20; ++i)
        serials << 1000000 + i << 1000000 + i;
    tc.dialogs.answers = {Dialogs::Yes};
    ASSERT_TRUE(loadSurveyFile(*tc.ctx, tc.writeFile("s.pdb", surveyWithSerials(serials))));
    const QString report = tc.documents.at(0).second;
    EXPECT_GT(report.size(), 100);
    EXPECT_TRUE(tc.dialogs.messages[0].prompt.contains(report.left(100) + tc.ctx->langText(121) + "\n\n"));
    EXPECT_FALSE(tc.dialogs.messages[0].prompt.contains(report));
}

// A column line with no trailing comma and no rows fails to read. The message joins texts 176, 179
// and 180 around line number 2, then gives the path. A good file then opens, named by its file
// name and captioned with its full path.
TEST(LoadSurveyFile, FailedReadShowsMessageWithLineAndPath)
{
    TestContext tc;
    const QString path = tc.writeFile("h.pdb", "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\"\r\n");
    EXPECT_FALSE(loadSurveyFile(*tc.ctx, path));
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, tc.ctx->langText(176) + "\r\n" + tc.ctx->langText(179) + "2"
                                                 + tc.ctx->langText(180) + ":\n" + path);
    EXPECT_EQ(tc.dialogs.messages[0].buttons, 0);

    const auto opened = openSurveyFile(*tc.ctx, tc.writeFile("ok.pdb", surveyWithSerials({1000001})));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->dmaName, "ok.pdb");
    EXPECT_EQ(opened->caption, tc.path("ok.pdb"));
}
