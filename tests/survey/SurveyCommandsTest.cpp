// Creating, removing, cutting, copying and pasting records, and the Search and Logger
// menu commands that drive them.
#include "SurveyFixtures.h"

#include "core/SurveyTable.h"
#include "survey/SurveyCommands.h"
#include "survey/SurveyDocument.h"

#include <gtest/gtest.h>

namespace {

// Grid reference that createNewRecord stores whenever it is given anything other than exactly
// eight characters; an eight-character one such as "1234abcd" is stored split and prefixed, as "AA
// 1234 abcd".
const QString defaultGridRef = QStringLiteral("__ ____ ____");

// Three loggers with serials 01000001..01000003 and comments "one".."three".
void loadThree(TestContext &tc, SurveyDocument &doc)
{
    load(tc, doc, {readLogger(1000001, "one"), readLogger(1000002, "two"), readLogger(1000003, "three")});
}

// Serials in storage order, with record indices running from 1 to recordCount. A sort or an
// insertion at a given line leaves this order alone, so comparing it with shownSerials separates
// where a record is stored from where its line sits.
QList<qint32> recordSerials(const SurveyDocument &doc)
{
    QList<qint32> serials;
    for (int i = 1; i <= doc.recordCount(); ++i)
        serials.append(doc.record(i).serial);
    return serials;
}

// The copy buffer lives in the shared AppContext rather than in a document, so records cut or
// copied in one survey can be pasted into another built on the same context.
QList<qint32> bufferSerials(const AppContext &ctx)
{
    QList<qint32> serials;
    for (const LoggerRecord &r : ctx.copyBuffer)
        serials.append(r.serial);
    return serials;
}

// Only message boxes are collected here; input dialogs are recorded separately in inputPrompts, so
// a test can check that a command asked a question without confusing the two.
QStringList prompts(const TestContext &tc)
{
    QStringList out;
    for (const auto &m : tc.dialogs.messages)
        out.append(m.prompt);
    return out;
}

} // namespace

// ---- Creating records -----------------------------------------------------------------

TEST(CreateNewRecord, ExistingSerialIsRefusedQuietly)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    loadThree(tc, doc);
    // A serial already held makes createNewRecord return false with no message, no status text and
    // no change to askForSave; createNewRecord2 below accepts the same duplicate.
    EXPECT_FALSE(doc.createNewRecord(1000002, 0, "12345678"));
    EXPECT_EQ(doc.recordCount(), 3);
    EXPECT_EQ(doc.lineCount(), 3);
    EXPECT_FALSE(doc.askForSave);
    EXPECT_EQ(tc.statusTexts.last(), "");
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
}

TEST(CreateNewRecord, OnlyAnEightCharacterGridReferenceIsTaken)
{
    // Only an exact length of eight is taken: seven, nine and zero characters all fall back to
    // defaultGridRef.
    const struct { const char *given; QString stored; } cases[] = {
        {"1234abcd", "AA 1234 abcd"},
        {"1234abc", defaultGridRef},
        {"1234abcde", defaultGridRef},
        {"", defaultGridRef},
    };
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    // Each case gets its own serial (2000001 to 2000004), so the duplicate-serial refusal can
    // never hide the grid-reference rule being checked.
    qint32 serial = 2000000;
    for (const auto &c : cases) {
        ++serial;
        ASSERT_TRUE(doc.createNewRecord(serial, 0, c.given)) << c.given;
        EXPECT_EQ(doc.record(doc.getRecFromSerial(serial)).gridRef, c.stored) << c.given;
    }
}

TEST(CreateNewRecord, InsertsAtTheGivenLineOrAppends)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    loadThree(tc, doc);
    // Clearing the current survey shows that createNewRecord makes this document current again.
    tc.ctx->currentSurvey = nullptr;

    ASSERT_TRUE(doc.createNewRecord(2000001, 2, QString()));
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 2000001, 1000002, 1000003}));
    EXPECT_EQ(doc.lineRecord(2), 4) << "the record goes to the end of the local array";
    EXPECT_EQ(doc.selLine(), 2);
    EXPECT_EQ(doc.selectedLines(), QList<int>{2});
    EXPECT_EQ(tc.ctx->currentSurvey, &doc);
    EXPECT_TRUE(doc.askForSave);
    // The status is built from language text 191, the serial zero-padded to eight digits, then
    // language text 353.
    EXPECT_EQ(tc.statusTexts.last(), tc.ctx->langText(191) + "02000001" + tc.ctx->langText(353));
    // A new line shows every column at once.
    EXPECT_EQ(doc.lineText(2, SurveyDocument::Comment1Column), tc.ctx->langText(354));
    // The stored default "__ ____ ____" is shown as eight underscores, without the prefix and the
    // spaces.
    EXPECT_EQ(doc.lineText(2, SurveyDocument::GridRefColumn), "________");
    EXPECT_EQ(doc.lineText(2, SurveyDocument::LevelColumn), " 0");

    ASSERT_TRUE(doc.createNewRecord(2000002, 0, QString()));
    EXPECT_EQ(shownSerials(doc).last(), 2000002);
    EXPECT_EQ(doc.selLine(), 5);
    EXPECT_EQ(recordSerials(doc), (QList<qint32>{1000001, 1000002, 1000003, 2000001, 2000002}));
}

TEST(CreateNewRecord2, AddsEvenADuplicateAndShowsOnlyItsSerialUntilReload)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    loadThree(tc, doc);

    // Unlike createNewRecord, the duplicate 1000001 is accepted and stored as a fourth record.
    ASSERT_TRUE(doc.createNewRecord2(1000001, 2));
    EXPECT_EQ(doc.recordCount(), 4);
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 1000001, 1000002, 1000003}));
    EXPECT_EQ(doc.selLine(), 2);
    EXPECT_TRUE(doc.askForSave);
    EXPECT_EQ(tc.statusTexts.last(), tc.ctx->langText(191) + "01000001" + tc.ctx->langText(353));
    // Only the serial column is filled on a line added by createNewRecord2, even though the stored
    // record already holds language text 354 as its first comment.
    EXPECT_EQ(doc.lineText(2, SurveyDocument::Comment1Column), "");
    EXPECT_EQ(doc.lineText(2, SurveyDocument::LevelColumn), "");
    EXPECT_EQ(doc.record(4).comment1, tc.ctx->langText(354));

    ASSERT_TRUE(doc.createNewRecord2(2000001, 0));
    EXPECT_EQ(doc.selLine(), 5);

    doc.reLoad();
    EXPECT_EQ(doc.lineText(4, SurveyDocument::Comment1Column), tc.ctx->langText(354));
    EXPECT_EQ(doc.lineText(4, SurveyDocument::LevelColumn), " 0");
}

// ---- Removing records -----------------------------------------------------------------

TEST(RemoveRecord, AnswerDecidesAndTheRemovedRecordIsKept)
{
    // Each answer gets a fresh context and document, so the No run cannot leave state behind for
    // the Yes run.
    for (const int answer : {int(Dialogs::No), int(Dialogs::Yes)}) {
        TestContext tc;
        SurveyDocument doc(*tc.ctx);
        loadThree(tc, doc);
        // The caption becomes the title of the confirmation box.
        doc.setCaption("/surveys/North.pdb");
        doc.lineClicked(2);
        const LoggerRecord removed = doc.record(2);
        // Queued answers are consumed one per message box, in order.
        tc.dialogs.answers = {answer};

        const bool result = doc.removeRecord();

        ASSERT_EQ(tc.dialogs.messages.size(), 1);
        const auto &m = tc.dialogs.messages[0];
        // The prompt is language text 355, the zero-padded serial, " ?", a line break and the
        // record's first comment in brackets.
        EXPECT_EQ(m.prompt, tc.ctx->langText(355) + "01000002 ?\n(two)");
        EXPECT_EQ(m.buttons, Dialogs::YesNo + Dialogs::Critical + Dialogs::DefaultButton2);
        EXPECT_EQ(m.title, "/surveys/North.pdb");
        if (answer == Dialogs::No) {
            EXPECT_FALSE(result);
            EXPECT_EQ(recordSerials(doc), (QList<qint32>{1000001, 1000002, 1000003}));
            EXPECT_FALSE(doc.askForSave);
            // On No the shared table's survey count is untouched as well as the records.
            EXPECT_EQ(tc.ctx->table.surveyCount, 3);
        } else {
            EXPECT_TRUE(result);
            EXPECT_EQ(recordSerials(doc), (QList<qint32>{1000001, 1000003}));
            EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 1000003}));
            // On Yes the removed record is copied into the table's TransferSlot and the table's
            // count drops from 3 to 2.
            EXPECT_EQ(tc.ctx->table.slot[SurveyTable::TransferSlot], removed);
            EXPECT_EQ(tc.ctx->table.surveyCount, 2);
            // A removal clears the selection entirely rather than moving it to a neighbouring
            // line.
            EXPECT_EQ(doc.selLine(), 0);
            EXPECT_TRUE(doc.selectedLines().isEmpty());
            EXPECT_EQ(tc.ctx->currentSurvey, &doc);
            EXPECT_TRUE(doc.askForSave);
        }
    }
}

TEST(RemoveRecord, NothingSelectedAsksNothing)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    loadThree(tc, doc);
    // A selected line of 0 means nothing is selected, so removeRecord returns false before asking
    // anything.
    doc.setSelLine(0);
    EXPECT_FALSE(doc.removeRecord());
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
    EXPECT_EQ(doc.recordCount(), 3);
}

TEST(RemoveRecord, TableCountNeverGoesBelowEmpty)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    loadThree(tc, doc);
    // The count is already 0, and deleteRecordByIndex must not take it below that; it also asks no
    // question, and the records after index 1 shift down.
    tc.ctx->table.surveyCount = 0;
    doc.deleteRecordByIndex(1);
    EXPECT_EQ(recordSerials(doc), (QList<qint32>{1000002, 1000003}));
    EXPECT_EQ(tc.ctx->table.surveyCount, 0);
}

// ---- Cut, copy and paste --------------------------------------------------------------

TEST(CutRecords, EveryCutRecordIsBufferedWhateverIsAnswered)
{
    TestContext tc;
    SurveyDocument source(*tc.ctx);
    SurveyDocument target(*tc.ctx);
    // Both documents share one context, so the buffer that source fills is the one target pastes
    // from.
    load(tc, target, {readLogger(3000001), readLogger(3000002)});
    load(tc, source, {readLogger(1000001, "one"), readLogger(1000002, "two"), readLogger(1000003, "three"),
                      readLogger(1000004, "four")});
    source.selectLines({1, 2, 4});
    tc.dialogs.answers = {Dialogs::Yes, Dialogs::No, Dialogs::Yes};

    source.cutRecords();

    EXPECT_EQ(prompts(tc), (QStringList{tc.ctx->langText(355) + "01000001 ?\n(one)",
                                        tc.ctx->langText(355) + "01000002 ?\n(two)",
                                        tc.ctx->langText(355) + "01000004 ?\n(four)"}));
    // Only the records answered Yes (1000001 and 1000004) leave the source, yet the buffer holds
    // all three selected records.
    EXPECT_EQ(recordSerials(source), (QList<qint32>{1000002, 1000003}));
    EXPECT_EQ(shownSerials(source), (QList<qint32>{1000002, 1000003}));
    EXPECT_EQ(bufferSerials(*tc.ctx), (QList<qint32>{1000001, 1000002, 1000004}));
    EXPECT_EQ(source.selLine(), 0);
    EXPECT_TRUE(source.askForSave);

    tc.dialogs.messages.clear();
    // None of the buffered serials is in target, so the paste asks nothing and appends the records
    // in buffer order after the two already there.
    target.pasteRecords();
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
    EXPECT_EQ(recordSerials(target), (QList<qint32>{3000001, 3000002, 1000001, 1000002, 1000004}));
    // The pasted record is stored exactly as buffered.
    EXPECT_EQ(target.record(4), tc.ctx->copyBuffer[1]);
}

TEST(CopyRecords, TakesSelectedLinesInListOrderAndKeepsTheBufferWithoutSelection)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    loadThree(tc, doc);
    doc.sortByColumn(SurveyDocument::Comment1Column); // two, three, one

    doc.selectLines({3, 1});
    doc.copyRecords();
    EXPECT_EQ(bufferSerials(*tc.ctx), (QList<qint32>{1000002, 1000001}));
    EXPECT_EQ(tc.ctx->copyBuffer[0], doc.record(2));

    // Copying with nothing selected leaves the previous buffer in place instead of emptying it.
    doc.selectLines({});
    doc.copyRecords();
    EXPECT_EQ(bufferSerials(*tc.ctx), (QList<qint32>{1000002, 1000001}));
}

TEST(PasteRecords, IntoTheSameSurveyEveryRecordIsRefused)
{
    struct Case
    {
        const char *name;
        QList<int> answers;
        int questions;
    };
    // An empty answer list stands for OK on every question, so all three records are asked about;
    // Cancel ends the paste after the first.
    const Case cases[] = {
        {"OK skips each one", {}, 3},
        {"Cancel stops at once", {Dialogs::Cancel}, 1},
    };
    for (const Case &c : cases) {
        TestContext tc;
        SurveyDocument doc(*tc.ctx);
        loadThree(tc, doc);
        doc.selectLines({1, 2, 3});
        doc.copyRecords();
        tc.dialogs.answers = c.answers;

        doc.pasteRecords();

        ASSERT_EQ(tc.dialogs.messages.size(), c.questions) << c.name;
        // The serial in this prompt is not zero-padded, unlike the other messages.
        EXPECT_EQ(tc.dialogs.messages[0].prompt, "1000001: " + tc.ctx->langText(143)) << c.name;
        EXPECT_EQ(tc.dialogs.messages[0].buttons, Dialogs::OkCancel) << c.name;
        EXPECT_EQ(recordSerials(doc), (QList<qint32>{1000001, 1000002, 1000003})) << c.name;
        EXPECT_EQ(doc.lineCount(), 3) << c.name;
        EXPECT_FALSE(doc.askForSave) << c.name;
    }
}

TEST(PasteRecords, SelectedLineTakesEachPastedRecordInTurn)
{
    struct Case
    {
        int selLine;
        QList<qint32> lines;
    };
    const Case cases[] = {
        // Each pasted line goes in at the selected position and pushes the one before down.
        {2, {1000001, 2000002, 2000001, 1000002, 1000003}},
        // Nothing selected: the first is appended and its line then takes the next.
        {0, {1000001, 1000002, 1000003, 2000002, 2000001}},
    };
    for (const Case &c : cases) {
        TestContext tc;
        SurveyDocument doc(*tc.ctx);
        loadThree(tc, doc);
        // The buffer is filled directly, so the pasted serials (2000001, 2000002) are all new to
        // the survey.
        tc.ctx->copyBuffer = {readLogger(2000001, "p1"), readLogger(2000002, "p2")};
        doc.setSelLine(c.selLine);

        doc.pasteRecords();

        EXPECT_EQ(shownSerials(doc), c.lines) << "selected line " << c.selLine;
        // Whatever the line positions, the pasted records are stored after the existing ones in
        // buffer order.
        EXPECT_EQ(recordSerials(doc), (QList<qint32>{1000001, 1000002, 1000003, 2000001, 2000002}));
        EXPECT_EQ(doc.record(4), tc.ctx->copyBuffer[0]);
        EXPECT_EQ(doc.selLine(), doc.getLineFromSerial(2000002));
        EXPECT_TRUE(doc.askForSave);
        // The status names the last pasted serial and ends with language text 352, not the 353
        // used when creating a record.
        EXPECT_EQ(tc.statusTexts.last(), tc.ctx->langText(191) + "02000002" + tc.ctx->langText(352));
    }
}

TEST(SurveyCapacity, FullSurveyRefusesEveryAddition)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    std::vector<LoggerRecord> records;
    // The loop stops one short of Capacity, leaving exactly one free place.
    for (int i = 1; i < SurveyTable::Capacity; ++i)
        records.push_back(readLogger(1000000 + i));
    load(tc, doc, records);

    // The last free place is still taken.
    ASSERT_TRUE(doc.createNewRecord(9000001, 0, QString()));
    ASSERT_EQ(doc.recordCount(), SurveyTable::Capacity);
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());

    tc.ctx->copyBuffer = {readLogger(9000002), readLogger(9000003)};
    // pasteRecords returns nothing, so its lambda reports false to fit the same check as the two
    // create calls.
    const struct { const char *name; std::function<bool()> add; } operations[] = {
        {"createNewRecord", [&] { return doc.createNewRecord(9000004, 0, QString()); }},
        {"createNewRecord2", [&] { return doc.createNewRecord2(9000005, 0); }},
        {"pasteRecords", [&] { doc.pasteRecords(); return false; }},
    };
    for (const auto &op : operations) {
        tc.dialogs.messages.clear();
        EXPECT_FALSE(op.add()) << op.name;
        EXPECT_EQ(doc.recordCount(), SurveyTable::Capacity) << op.name;
        EXPECT_EQ(doc.lineCount(), SurveyTable::Capacity) << op.name;
        // Each refusal shows language text 701 exactly once; the paste shows it once even though
        // two records are buffered.
        EXPECT_EQ(prompts(tc), QStringList{tc.ctx->langText(701)}) << op.name;
    }
}

// ---- Menu commands --------------------------------------------------------------------

TEST(SurveyCommands, WithoutACurrentSurveyEachCommandSaysSo)
{
    const struct { const char *name; std::function<void(AppContext &)> run; } commands[] = {
        {"find", findCommand},
        {"find next", findNextCommand},
        {"add logger", [](AppContext &ctx) { EXPECT_FALSE(addLoggerCommand(ctx)); }},
        {"remove logger", removeLoggerCommand},
        {"change serial", changeSerialCommand},
    };
    for (const auto &command : commands) {
        TestContext tc;
        // The document is built but never loaded, so it never becomes current and every command
        // finds no current survey.
        SurveyDocument notCurrent(*tc.ctx);
        // A search text and a typed serial are both ready, so reaching an input dialog or a search
        // would show up; none does.
        tc.ctx->settings.findText = "X";
        tc.dialogs.inputs = {QString("01000001")};
        command.run(*tc.ctx);
        EXPECT_EQ(prompts(tc), QStringList{tc.ctx->langText(129)}) << command.name;
        EXPECT_TRUE(tc.dialogs.inputPrompts.isEmpty()) << command.name;
        EXPECT_EQ(notCurrent.recordCount(), 0) << command.name;
    }
}

TEST(FindCommand, AnswerBecomesTheSearchTextAndFindNextContinuesIt)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {readLogger(1000001, "X"), readLogger(1000002, "plain"), readLogger(1000003, "X")});
    tc.ctx->settings.findText = "old";
    tc.dialogs.inputs = {QString("X")};

    findCommand(*tc.ctx);
    EXPECT_EQ(tc.dialogs.inputPrompts, QStringList{tc.ctx->langText(149)});
    EXPECT_EQ(tc.ctx->settings.findText, "X");
    EXPECT_EQ(doc.selLine(), 1);

    findNextCommand(*tc.ctx);
    EXPECT_EQ(doc.selLine(), 3);
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
}

TEST(FindCommand, CancelOrEmptyAnswerClearsTheSearchTextWithoutSearching)
{
    // Cancel (no value) and an empty answer are both tried.
    const std::optional<QString> answers[] = {std::nullopt, QString()};
    for (const auto &answer : answers) {
        TestContext tc;
        SurveyDocument doc(*tc.ctx);
        loadThree(tc, doc);
        doc.lineClicked(2);
        tc.ctx->settings.findText = "one";
        tc.dialogs.inputs = {answer};
        tc.statusTexts.clear();

        findCommand(*tc.ctx);
        EXPECT_EQ(tc.ctx->settings.findText, "");
        // The only status change is a single empty text, so no search was run.
        EXPECT_EQ(tc.statusTexts, QStringList{""}) << "only the status is cleared";
        EXPECT_EQ(doc.selLine(), 2);

        // With no search text, find next does nothing either.
        findNextCommand(*tc.ctx);
        EXPECT_EQ(doc.selLine(), 2);
        EXPECT_TRUE(tc.dialogs.messages.isEmpty());
    }
}

TEST(AddLoggerCommand, SerialIsCheckedBeforeTheLoggerIsCreated)
{
    struct Case
    {
        std::optional<QString> typed;
        bool created;
        QStringList messages; // texts given as language numbers are filled in below
    };
    // This context exists only to build the expected message texts before the loop; each case then
    // runs in its own context.
    TestContext tc0;
    const Case cases[] = {
        {std::nullopt, false, {}},
        {QString("13000000"), false, {"13000000" + tc0.ctx->langText(132)}},
        {QString("abc"), false, {"00000000" + tc0.ctx->langText(132)}},
        {QString("01000002"), false, {"01000002" + tc0.ctx->langText(133)}},
        {QString("3000004"), true, {}},
    };
    for (const Case &c : cases) {
        const QString name = c.typed.value_or("<cancel>");
        TestContext tc;
        SurveyDocument doc(*tc.ctx);
        loadThree(tc, doc);
        tc.dialogs.inputs = {c.typed};

        EXPECT_EQ(addLoggerCommand(*tc.ctx), c.created) << name.toStdString();
        // The serial is always asked for, even in the cases that end up refused.
        EXPECT_EQ(tc.dialogs.inputPrompts, QStringList{tc.ctx->langText(130)});
        EXPECT_EQ(prompts(tc), c.messages) << name.toStdString();
        if (c.created) {
            EXPECT_EQ(shownSerials(doc).last(), 3000004);
            EXPECT_TRUE(doc.askForSave);
        } else {
            EXPECT_EQ(doc.recordCount(), 3) << name.toStdString();
            EXPECT_FALSE(doc.askForSave) << name.toStdString();
        }
    }
}

TEST(RemoveLoggerCommand, StatusSaysWhetherALoggerWasRemoved)
{
    const struct { int answer; int status; int left; } cases[] = {
        {Dialogs::Yes, 134, 2},
        {Dialogs::No, 135, 3},
    };
    for (const auto &c : cases) {
        TestContext tc;
        SurveyDocument doc(*tc.ctx);
        loadThree(tc, doc);
        tc.dialogs.answers = {c.answer};
        removeLoggerCommand(*tc.ctx);
        EXPECT_EQ(tc.statusTexts.last(), tc.ctx->langText(c.status));
        EXPECT_EQ(doc.recordCount(), c.left);
    }
}

TEST(ChangeSerialCommand, NothingSelectedAsksForASelection)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    loadThree(tc, doc);
    // With no line selected, the command shows language text 136 and asks for no serial.
    doc.setSelLine(0);
    changeSerialCommand(*tc.ctx);
    EXPECT_EQ(prompts(tc), QStringList{tc.ctx->langText(136)});
    EXPECT_TRUE(tc.dialogs.inputPrompts.isEmpty());
}

TEST(ChangeSerialCommand, NewSerialIsCheckedBeforeTheSelectedLoggerChanges)
{
    TestContext tc0;
    auto text = [&](int n) { return tc0.ctx->langText(n); };
    struct Case
    {
        std::optional<QString> typed;
        QString message;
    };
    // Cancel and an empty answer refuse silently. The selected serial is refused with text 138
    // whether typed padded or not ("1000002" becomes "01000002"). An over-large serial gets text
    // 132, and a serial held by another record gets text 139, the serial, then text 140.
    const Case refused[] = {
        {std::nullopt, QString()},
        {QString(), QString()},
        {QString("01000002"), "01000002" + text(138)},
        {QString("1000002"), "01000002" + text(138)},
        {QString("13000000"), "13000000" + text(132)},
        {QString("01000003"), text(139) + "01000003" + text(140)},
    };
    for (const Case &c : refused) {
        const std::string name = c.typed.value_or("<cancel>").toStdString();
        TestContext tc;
        SurveyDocument doc(*tc.ctx);
        loadThree(tc, doc);
        doc.lineClicked(2);
        tc.dialogs.inputs = {c.typed};

        changeSerialCommand(*tc.ctx);

        // The input prompt is language text 137 followed by the selected line's zero-padded
        // serial.
        EXPECT_EQ(tc.dialogs.inputPrompts, QStringList{text(137) + "01000002"}) << name;
        EXPECT_EQ(prompts(tc), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << name;
        EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 1000002, 1000003})) << name;
        EXPECT_EQ(recordSerials(doc), (QList<qint32>{1000001, 1000002, 1000003})) << name;
        EXPECT_FALSE(doc.askForSave) << name;
    }
}

TEST(ChangeSerialCommand, ValidNewSerialChangesTheRecordAndItsLine)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    loadThree(tc, doc);
    doc.sortByColumn(SurveyDocument::Comment1Column); // two, three, one
    doc.lineClicked(3);
    tc.dialogs.inputs = {QString("05000005")};

    changeSerialCommand(*tc.ctx);

    EXPECT_EQ(tc.dialogs.inputPrompts, QStringList{tc.ctx->langText(137) + "01000001"});
    // Success is confirmed with the old serial, language text 141 and the new serial.
    EXPECT_EQ(prompts(tc), QStringList{"01000001" + tc.ctx->langText(141) + "05000005"});
    // The line keeps its sorted position while record 1 takes the new serial in storage order.
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000002, 1000003, 5000005}));
    EXPECT_EQ(recordSerials(doc), (QList<qint32>{5000005, 1000002, 1000003}));
    EXPECT_TRUE(doc.askForSave) << "a changed serial must be offered for saving, or closing the "
                                   "window loses it without a question";
}

TEST(ChangeSerialCommand, SerialHeldTwiceRenamesTheSelectedLinesOwnRecord)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    // Records 1 and 3 share serial 1000001, so a lookup by serial would find record 1.
    load(tc, doc, {readLogger(1000001, "first"), readLogger(1000002, "other"), readLogger(1000001, "second")});
    doc.lineClicked(3);
    tc.dialogs.inputs = {QString("05000005")};

    changeSerialCommand(*tc.ctx);

    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 1000002, 5000005}));
    EXPECT_EQ(recordSerials(doc), (QList<qint32>{1000001, 1000002, 5000005}));
    EXPECT_EQ(doc.record(3).comment1, "second");
    // After a rebuild the list still shows what the records hold.
    doc.reLoad();
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 1000002, 5000005}));
}
