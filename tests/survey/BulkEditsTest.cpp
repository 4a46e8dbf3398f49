// Fill, Change deployed date and Update All Additional Information on the current survey,
// with the checks their dialogs make on OK.
#include "SurveyFixtures.h"

#include "core/SurveyTable.h"
#include "core/TextUtils.h"
#include "core/Workspace.h"
#include "data/Location.h"
#include "survey/BulkEdits.h"
#include "survey/SurveyDocument.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using FillAnswer = ScriptedDialogs::FormAnswer<FillForm>;

// A workspace that only records what the runs ask of the main window.
class RecordingWorkspace : public Workspace
{
public:
    // One entry per interact call, in order; {false, true} marks a run that disabled the main
    // window and then enabled it again.
    QList<bool> interactCalls;

    // Every other override does nothing or returns an empty value.
    SurveyDocument *createSurveyWindow() override { return nullptr; }
    void showSurveyWindow(SurveyDocument *) override {}
    void closeSurveyWindow(SurveyDocument *) override {}
    bool activeIsDocument() const override { return false; }
    QString activeDocumentCaption() const override { return QString(); }
    QString activeDocumentText() const override { return QString(); }
    void setActiveDocumentCaption(const QString &) override {}
    void bringDocumentToFront(const QString &) override {}
    void recentFilesChanged() override {}
    void interact(bool enabled) override { interactCalls.append(enabled); }
    QList<SurveyDocument *> surveyDocuments() const override { return {}; }
};

class BulkEditsTest : public ::testing::Test
{
protected:
    BulkEditsTest()
    {
        // Installed in the shared context before any command runs; the caption gives the log
        // window its North.PDB.log name.
        tc.ctx->workspace = &workspace;
        doc.setCaption(QStringLiteral("/data/North.PDB"));
    }
    // The destructor body runs before the members are destroyed, so the context stops pointing at
    // the workspace before the workspace goes away.
    ~BulkEditsTest() override { tc.ctx->workspace = nullptr; }

    AppContext &ctx() { return *tc.ctx; }
    QString text(int n) { return ctx().langText(n); }
    QStringList prompts() const
    {
        QStringList out;
        for (const auto &m : tc.dialogs.messages)
            out.append(m.prompt);
        return out;
    }
    QList<qint32> serials() const
    {
        QList<qint32> out;
        // Records are numbered from 1 to recordCount.
        for (int i = 1; i <= doc.recordCount(); ++i)
            out.append(doc.record(i).serial);
        return out;
    }
    // Overwrites only serial, count and increment, and leaves the grid fields as the dialog
    // offered them.
    static FillAnswer fillWith(const QString &serial, const QString &number, const QString &increment)
    {
        return [=](FillForm &f) {
            f.serial = serial;
            f.number = number;
            f.increment = increment;
        };
    }

    TestContext tc;
    RecordingWorkspace workspace;
    // Declared after tc, so the context it binds to is already constructed.
    SurveyDocument doc{*tc.ctx};
};

// ---- Every command ------------------------------------------------------------------

TEST_F(BulkEditsTest, WithoutACurrentSurveyEachCommandOnlySaysSo)
{
    // std::function gives the three free commands one array type, so one loop can run each of
    // them.
    const std::function<void(AppContext &)> commands[] = {fillCommand, changeDeployDateCommand,
                                                          updateAllAdditionalInfoCommand};
    for (const auto &command : commands) {
        tc.dialogs.messages.clear();
        command(ctx());
        EXPECT_EQ(prompts(), QStringList{text(129)});
    }
    // No dialog was shown and interact was never called, so the commands stopped at the message.
    EXPECT_TRUE(tc.dialogs.fillShown.isEmpty());
    EXPECT_TRUE(tc.dialogs.dateShown.isEmpty());
    EXPECT_TRUE(tc.dialogs.addInfoShown.isEmpty());
    EXPECT_TRUE(workspace.interactCalls.isEmpty());
}

// ---- Fill ---------------------------------------------------------------------------

TEST_F(BulkEditsTest, FillOffersTheFirstFreeSerialOneLoggerAndTheStoredIncrement)
{
    // Serials 1000000, 1000001 and 1000003 are present, so the first free one is 1000002, offered
    // padded to eight digits as 01000002.
    load(tc, doc, {logger(1000000), logger(1000001), logger(1000003)});
    ctx().settings.fillIncrement = 25;
    fillCommand(ctx());
    ASSERT_EQ(tc.dialogs.fillShown.size(), 1);
    const FillForm &shown = tc.dialogs.fillShown[0];
    EXPECT_EQ(shown.serial, "01000002");
    EXPECT_EQ(shown.number, "1");
    EXPECT_EQ(shown.increment, "25");
    EXPECT_EQ(shown.gridRef, "00000000");
    EXPECT_FALSE(shown.useGrid);
    EXPECT_EQ(shown.texts.title, text(389));
    // Cancelled: nothing happens at all.
    EXPECT_EQ(doc.recordCount(), 3);
    EXPECT_TRUE(workspace.interactCalls.isEmpty());
}

TEST_F(BulkEditsTest, FillListsSerialsThatExistAndCreatesTheOthers)
{
    load(tc, doc, {logger(1000010, "kept")});
    // From 01000000, three loggers, increment 10: 1000000, 1000010 and 1000020. 1000010 already
    // exists, so it is kept as it was and listed in the log, and the other two are appended after
    // it.
    tc.dialogs.fillAnswers = {fillWith("01000000", "3", "10")};
    fillCommand(ctx());

    EXPECT_EQ(serials(), (QList<qint32>{1000010, 1000000, 1000020}));
    EXPECT_EQ(doc.record(1).comment1, "kept");
    EXPECT_TRUE(doc.askForSave);
    EXPECT_EQ(ctx().settings.fillIncrement, 10);
    // A fill that met an existing serial shows one message, puts the same text in the status bar,
    // and writes a log document named from the caption's file name.
    EXPECT_EQ(prompts(), QStringList{text(146)});
    EXPECT_EQ(tc.statusTexts.last(), text(146));
    ASSERT_EQ(tc.documents.size(), 1);
    EXPECT_EQ(tc.documents[0].first, text(148) + "North.PDB.log");
    EXPECT_EQ(tc.documents[0].second, text(147) + "\n01000010\n");
    EXPECT_EQ(workspace.interactCalls, (QList<bool>{false, true}));
}

TEST_F(BulkEditsTest, FillOfNewSerialsReportsSuccessInTheStatusBar)
{
    load(tc, doc, {logger(1000001)});
    // A serial typed without its leading zero is accepted: 2000000 and 2000001 are both new, so
    // there is no message, no log, and the success text appears.
    tc.dialogs.fillAnswers = {fillWith("2000000", "2", "1")};
    fillCommand(ctx());
    EXPECT_EQ(serials(), (QList<qint32>{1000001, 2000000, 2000001}));
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_TRUE(tc.documents.isEmpty());
    EXPECT_EQ(tc.statusTexts.last(), text(145));
}

TEST_F(BulkEditsTest, FilledGridReferencesCountUpAndWrapPast99999998)
{
    load(tc, doc, {logger(1000001)});
    // Three grid references starting at 99999998 count up by one and wrap: 99999998, 00000000,
    // 00000001.
    tc.dialogs.fillAnswers = {[](FillForm &f) {
        f.serial = "03000000";
        f.number = "3";
        f.increment = "1";
        f.gridRef = "99999998";
        f.useGrid = true;
    }};
    fillCommand(ctx());
    ASSERT_EQ(doc.recordCount(), 4);
    QStringList grids;
    for (int i = 2; i <= 4; ++i)
        grids.append(shownGridRef(doc.record(i).gridRef));
    EXPECT_EQ(grids, (QStringList{"99999998", "00000000", "00000001"}));
}

TEST_F(BulkEditsTest, FillWithoutTheGridBoxLeavesGridReferencesEmpty)
{
    load(tc, doc, {logger(1000001)});
    tc.dialogs.fillAnswers = {[](FillForm &f) {
        f.gridRef = "12345678"; // typed, but not ticked
        f.number = "1";
    }};
    fillCommand(ctx());
    ASSERT_EQ(doc.recordCount(), 2);
    // The stored form of an empty grid reference, not the typed one.
    EXPECT_EQ(doc.record(2).gridRef, emptyStoredGridRef());
}

TEST_F(BulkEditsTest, RefusedFillValuesKeepTheDialogOpenWithWhatWasTyped)
{
    struct Case
    {
        const char *serial, *number, *increment;
        QString message;
    };
    // 13000000 is past the serial range and is named in its own message; a non-number serial is
    // reported as 00000000; counts 0, 100000000 and empty share one message; increments 0 and
    // 10000000 share another.
    const Case cases[] = {
        {"13000000", "3", "1", "13000000" + text(132)},
        {"abc", "3", "1", "00000000" + text(132)},
        {"01000000", "0", "1", text(395)},
        {"01000000", "100000000", "1", text(395)},
        {"01000000", "", "1", text(395)},
        {"01000000", "3", "0", text(251)},
        {"01000000", "3", "10000000", text(251)},
    };
    for (const Case &c : cases) {
        // A fresh context and document for each case, so one case's refusals and settings cannot
        // reach the next.
        TestContext tc2;
        SurveyDocument doc2(*tc2.ctx);
        load(tc2, doc2, {logger(5000000)});
        FillForm seen;
        // The second answer copies the form as it came back, which shows that the dialog reopened
        // with the refused values.
        tc2.dialogs.fillAnswers = {fillWith(c.serial, c.number, c.increment),
                                   [&seen](FillForm &f) { seen = f; }}; // OK again, unchanged
        tc2.dialogs.fillAnswers.append(std::nullopt);                   // then Cancel
        fillCommand(*tc2.ctx);

        // Two messages, because the unchanged second OK is refused again before the Cancel.
        ASSERT_EQ(tc2.dialogs.messages.size(), 2) << c.serial << "/" << c.number << "/" << c.increment;
        EXPECT_EQ(tc2.dialogs.messages[0].prompt, c.message);
        EXPECT_EQ(seen.serial, c.serial);
        EXPECT_EQ(seen.number, c.number);
        EXPECT_EQ(seen.increment, c.increment);
        EXPECT_EQ(doc2.recordCount(), 1);
        // The default increment of 1 stays stored, even when only the serial or count was wrong,
        // so a refused form writes nothing to the settings.
        EXPECT_EQ(tc2.ctx->settings.fillIncrement, 1);
    }
}

TEST_F(BulkEditsTest, ACorrectedFillGoesAhead)
{
    load(tc, doc, {logger(5000000)});
    // Only the count is corrected, so serial 01000000 and increment 5 carry over from the refused
    // form and the run adds 1000000 and 1000005.
    tc.dialogs.fillAnswers = {fillWith("01000000", "0", "5"), [](FillForm &f) { f.number = "2"; }};
    fillCommand(ctx());
    EXPECT_EQ(prompts(), QStringList{text(395)});
    EXPECT_EQ(serials(), (QList<qint32>{5000000, 1000000, 1000005}));
}

TEST_F(BulkEditsTest, FillStopsAtTheFirstSerialNoLoggerCanCarry)
{
    load(tc, doc, {logger(1000001)});
    // 12999990 and 12999995 fit, but the third serial, 13000000, is refused with its own message
    // and the run stops there; the fourth is never tried.
    tc.dialogs.fillAnswers = {fillWith("12999990", "4", "5")};
    fillCommand(ctx());
    EXPECT_EQ(serials(), (QList<qint32>{1000001, 12999990, 12999995}));
    EXPECT_EQ(prompts(), QStringList{"13000000" + text(132)});
    EXPECT_NE(tc.statusTexts.last(), text(145));
    EXPECT_EQ(workspace.interactCalls, (QList<bool>{false, true}));
}

TEST_F(BulkEditsTest, FillStopsWhenTheSurveyIsFull)
{
    std::vector<LoggerRecord> records;
    // Capacity - 1 records leave room for one more, so a huge count adds exactly one before the
    // full-survey message.
    for (int i = 0; i < SurveyTable::Capacity - 1; ++i)
        records.push_back(logger(2000000 + i));
    load(tc, doc, records);
    tc.dialogs.fillAnswers = {fillWith("03000000", "99999999", "1")};
    fillCommand(ctx());
    EXPECT_EQ(doc.recordCount(), SurveyTable::Capacity);
    EXPECT_EQ(prompts(), QStringList{text(701)});
    // Stopping at capacity writes no log and no success status.
    EXPECT_TRUE(tc.documents.isEmpty());
    EXPECT_NE(tc.statusTexts.last(), text(145));
}

TEST_F(BulkEditsTest, ALongFillHidesTheListWhileItRuns)
{
    load(tc, doc, {logger(1000001)});
    QList<bool> hidden;
    QObject::connect(&doc, &SurveyDocument::listHiddenChanged, [&hidden](bool h) { hidden.append(h); });
    // recordCount is 1 and then 101, so the two runs start at 2001000 and 2101000 and never meet
    // an existing serial; a run of 100 leaves the list shown, and a run of 101 hides it and then
    // shows it again.
    for (const char *number : {"100", "101"}) {
        hidden.clear();
        tc.dialogs.fillAnswers = {fillWith(QString::number(2000000 + doc.recordCount() * 1000), number, "1")};
        fillCommand(ctx());
        const QList<bool> expected = QString(number) == "101" ? QList<bool>{true, false} : QList<bool>();
        EXPECT_EQ(hidden, expected) << number;
    }
    // 1 + 100 + 101 records.
    EXPECT_EQ(doc.recordCount(), 202);
}

// ---- Deployed date ------------------------------------------------------------------

class DeployDateTest : public BulkEditsTest
{
protected:
    DeployDateTest()
    {
        std::vector<LoggerRecord> records;
        for (qint32 serial : {1000001, 1000002, 1000003}) {
            LoggerRecord r = logger(serial);
            // The deployed day is the serial's last digit: 2020/01/01 to 2020/01/03.
            r.deployed = QStringLiteral("2020/01/0%1").arg(serial % 10);
            records.push_back(r);
        }
        load(tc, doc, records);
    }
    QStringList deployed() const
    {
        QStringList out;
        for (int i = 1; i <= doc.recordCount(); ++i)
            out.append(doc.record(i).deployed);
        return out;
    }
    static ScriptedDialogs::FormAnswer<DateForm> dateWith(const QString &date, bool all)
    {
        return [=](DateForm &f) {
            f.date = date;
            f.doAll = all;
        };
    }
};

TEST_F(DeployDateTest, NothingSelectedAndNotAllChangesNothing)
{
    // With 0 selected no logger is chosen, and the dialog falls back to the transfer slot's date.
    doc.setSelLine(0);
    ctx().table.slot[SurveyTable::TransferSlot].deployed = QStringLiteral("1999/09/09");
    tc.dialogs.dateAnswers = {dateWith("2024/05/06", false)};
    changeDeployDateCommand(ctx());
    // The box showed what the transfer slot was left holding.
    ASSERT_EQ(tc.dialogs.dateShown.size(), 1);
    EXPECT_EQ(tc.dialogs.dateShown[0].date, "1999/09/09");
    // With no selection and Change All unticked the command only says so, yet it still disables
    // and then enables the window.
    EXPECT_EQ(prompts(), QStringList{text(136)});
    EXPECT_EQ(deployed(), (QStringList{"2020/01/01", "2020/01/02", "2020/01/03"}));
    EXPECT_FALSE(doc.askForSave);
    EXPECT_EQ(workspace.interactCalls, (QList<bool>{false, true}));
}

TEST_F(DeployDateTest, TheSelectedLoggerAloneGetsTheTrimmedDate)
{
    // Selects the second logger, whose own date is what the dialog offers.
    doc.makeVisibleListLine(2);
    tc.dialogs.dateAnswers = {dateWith(" 2024/05/06 ", false)};
    changeDeployDateCommand(ctx());
    EXPECT_EQ(tc.dialogs.dateShown[0].date, "2020/01/02");
    EXPECT_EQ(deployed(), (QStringList{"2020/01/01", "2024/05/06", "2020/01/03"}));
    // The shown list line changes as well as the record.
    EXPECT_EQ(doc.lineText(2, SurveyDocument::DeployedColumn), "2024/05/06");
    EXPECT_TRUE(doc.askForSave);
    EXPECT_TRUE(prompts().isEmpty());
}

TEST_F(DeployDateTest, ChangeAllDatesChangesEveryLogger)
{
    doc.setSelLine(0);
    tc.dialogs.dateAnswers = {dateWith("2024/05/06", true)};
    changeDeployDateCommand(ctx());
    EXPECT_EQ(deployed(), (QStringList{"2024/05/06", "2024/05/06", "2024/05/06"}));
    EXPECT_EQ(doc.lineText(3, SurveyDocument::DeployedColumn), "2024/05/06");
    EXPECT_TRUE(doc.askForSave);
}

TEST_F(DeployDateTest, AnInvalidDateIsRefusedAndCancelChangesNothing)
{
    // The invalid month is refused, and then Cancel ends the command; no interact call shows that
    // the change never started.
    tc.dialogs.dateAnswers = {dateWith("2024/13/01", true), std::nullopt};
    changeDeployDateCommand(ctx());
    EXPECT_EQ(prompts(), QStringList{text(385)});
    EXPECT_EQ(deployed(), (QStringList{"2020/01/01", "2020/01/02", "2020/01/03"}));
    EXPECT_FALSE(doc.askForSave);
    EXPECT_TRUE(workspace.interactCalls.isEmpty());
}

// ---- Additional information ---------------------------------------------------------

class AddInfoTest : public BulkEditsTest
{
protected:
    AddInfoTest()
    {
        std::vector<LoggerRecord> records;
        for (qint32 serial : {1000001, 1000002}) {
            LoggerRecord r = logger(serial);
            r.userComments = QStringLiteral("valve %1").arg(serial);
            records.push_back(r);
        }
        load(tc, doc, records);
    }
    QStringList comments() const
    {
        QStringList out;
        for (int i = 1; i <= doc.recordCount(); ++i)
            out.append(doc.record(i).userComments);
        return out;
    }
};

TEST_F(AddInfoTest, AnEmptyTextClearsEveryLoggersAdditionalInformation)
{
    // An empty text is still asked about and, once confirmed, clears every logger's comments.
    tc.dialogs.addInfoAnswers = {[](AddInfoForm &f) { f.text.clear(); }};
    updateAllAdditionalInfoCommand(ctx());
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, text(649));
    EXPECT_EQ(tc.dialogs.messages[0].buttons, Dialogs::OkCancel + Dialogs::Question);
    EXPECT_EQ(comments(), (QStringList{"", ""}));
    EXPECT_TRUE(doc.askForSave);
    EXPECT_EQ(tc.statusTexts.last(), text(647));
    EXPECT_EQ(workspace.interactCalls, (QList<bool>{false, true}));
}

TEST_F(AddInfoTest, CancellingTheQuestionKeepsTheDialogOpen)
{
    // The first question is cancelled, so the dialog reopens holding "first"; the second answer
    // appends " try" and that question is confirmed.
    tc.dialogs.answers = {Dialogs::Cancel, Dialogs::Ok};
    tc.dialogs.addInfoAnswers = {[](AddInfoForm &f) { f.text = "first"; }, [](AddInfoForm &f) { f.text += " try"; }};
    updateAllAdditionalInfoCommand(ctx());
    EXPECT_EQ(comments(), (QStringList{"first try", "first try"}));
    EXPECT_EQ(doc.lineText(2, SurveyDocument::UserCommentsColumn), "first try");
}

TEST_F(AddInfoTest, CancelledDialogChangesNothing)
{
    tc.dialogs.addInfoAnswers = {std::nullopt};
    // A direct call answered with Cancel returns false; the command run after it also leaves every
    // comment as it was, shows its own status text and makes no interact call.
    EXPECT_FALSE(updateAllAdditionalInformation(ctx(), doc));
    updateAllAdditionalInfoCommand(ctx());
    EXPECT_EQ(comments(), (QStringList{"valve 1000001", "valve 1000002"}));
    EXPECT_FALSE(doc.askForSave);
    EXPECT_EQ(tc.statusTexts.last(), text(646));
    EXPECT_TRUE(workspace.interactCalls.isEmpty());
}

} // namespace
