// The record editor without its window: the boxes, their validation, Update, Update
// Serial Number, the reading dialog's checks and the bar graph's geometry.
#include "SurveyFixtures.h"

#include "core/RecordEditor.h"
#include "survey/RecordEditorLogic.h"

#include <gtest/gtest.h>

namespace {

// The editor the survey talks to, showing records in the logic's boxes as the window does.
class LogicEditor : public NullRecordEditor
{
public:
    // Holds a reference only; the fixture declares logic before editor, so the editor is destroyed
    // first and never outlives it.
    explicit LogicEditor(RecordEditorLogic &logic) : m_logic(logic) {}
    void setNumHistories(int count) override { m_logic.numHistories = count; }
    void showRecord(const LoggerRecord &record) override { m_logic.showRecord(record); }
    void clearRecord() override { m_logic.clearRecord(); }

private:
    RecordEditorLogic &m_logic;
};

// Adds deployed and received dates, which the editor has no boxes for, and readings 1 and 2;
// readings 3 to 50 stay empty.
LoggerRecord fieldLogger(qint32 serial, const QString &comment1 = QStringLiteral("Hydrant"))
{
    LoggerRecord r = logger(serial, comment1);
    r.deployed = QStringLiteral("2025/03/01");
    r.received = QStringLiteral("21:04:59");
    r.setReading(1, {QStringLiteral("2026/11/30"), QStringLiteral("L"), 40, 5});
    r.setReading(2, {QStringLiteral("2026/11/29"), QStringLiteral("N"), 20, 12});
    return r;
}

class RecordEditorTest : public ::testing::Test
{
protected:
    // The editor is installed before load, so the survey shows records through the logic from the
    // start; loading's status texts are cleared so each test sees only its own.
    RecordEditorTest()
        : logic(*tc.ctx)
        , editor(logic)
        , doc(*tc.ctx)
    {
        tc.ctx->editor = &editor;
        load(tc, doc, {fieldLogger(1000001), fieldLogger(1000002), fieldLogger(1000003)});
        tc.statusTexts.clear();
    }

    QString text(int n) { return tc.ctx->langText(n); }
    // Prompts of every message shown since the last clear, in order.
    QStringList prompts() const
    {
        QStringList out;
        for (const auto &m : tc.dialogs.messages)
            out.append(m.prompt);
        return out;
    }
    // The user selects a line of the survey list.
    void select(int line)
    {
        // Scrolls the list to the line first, then sends the click the document reacts to.
        doc.makeVisibleListLine(line);
        doc.lineClicked(line);
    }

    // Declared first because logic, editor and doc are all built from its context, and members are
    // initialised in declaration order.
    TestContext tc;
    RecordEditorLogic logic;
    LogicEditor editor;
    SurveyDocument doc;
};

// ---- Showing a record -----------------------------------------------------------------

TEST_F(RecordEditorTest, ShowsTheSelectedLoggerInItsBoxes)
{
    LoggerRecord r = fieldLogger(1000002);
    r.gridRef.clear();
    r.userComments = QStringLiteral("behind the gate");
    // The box still holds the previous logger's digits when a record without a grid reference is
    // shown.
    logic.boxes.gridRef = QStringLiteral("99998888"); // from the logger shown before
    logic.showRecord(r);

    // The serial box shows eight digits with leading zeros.
    EXPECT_EQ(logic.boxes.serial, "01000002");
    // Without a grid reference the box is emptied, so Update cannot copy the last logger's.
    EXPECT_EQ(logic.boxes.gridRef, "________");
    EXPECT_EQ(logic.boxes.comment1, "Hydrant");
    EXPECT_EQ(logic.boxes.userComments, "behind the gate");
    // There are 50 rows whatever the record holds; an empty reading shows a one-space date, empty
    // status and zeros.
    ASSERT_EQ(logic.boxes.rows.size(), 50u);
    EXPECT_EQ(logic.boxes.rows[0], (ReadingTexts{"2026/11/30", "L", "40", "5"}));
    EXPECT_EQ(logic.boxes.rows[2], (ReadingTexts{" ", "", "0", "0"}));

    // Clearing resets serial to zeros, grid to underscores and comments to empty.
    logic.clearRecord();
    EXPECT_EQ(logic.boxes.serial, "00000000");
    EXPECT_EQ(logic.boxes.gridRef, "________");
    EXPECT_EQ(logic.boxes.comment1, "");
    EXPECT_EQ(logic.boxes.rows.size(), 50u) << "the history stays";
}

// ---- Validation -----------------------------------------------------------------------

TEST_F(RecordEditorTest, ValidationReportsEachFaultOnItsOwnLine)
{
    // Rows count from 1 in the report, so rows[2] is reported as 3 and rows[49] as 50; one row can
    // add several lines, all carrying the same number.
    logic.showRecord(fieldLogger(1000001));
    logic.boxes.serial = QStringLiteral("99999999");
    logic.boxes.gridRef = QStringLiteral("1234567");
    logic.boxes.rows[2] = {"2026/13/01", "X", "100", "-1"};
    // This row passes: the padded date is trimmed and the lower-case status accepted.
    logic.boxes.rows[4] = {"  2026/11/20  ", "n", "7", "7"}; // trimmed date, lower-case letter
    logic.boxes.rows[49] = {"1969/12/31", "W", "", ""};

    EXPECT_FALSE(logic.validate());
    // Serial and grid faults come first, then row faults in row order, each line ending in CRLF
    // and row faults followed by a space and the row number.
    const QString expected = text(191) + "\r\n" + text(379) + "\r\n"
        + text(166) + " 3\r\n" + text(167) + " 3\r\n" + text(165) + " 3\r\n" + text(164) + " 3\r\n"
        + text(164) + " 50\r\n";
    EXPECT_EQ(logic.boxes.errors, expected);

    // A seven-digit serial passes once every box is corrected.
    logic.boxes.serial = QStringLiteral("1000001");
    logic.boxes.gridRef = QStringLiteral("12345678");
    logic.boxes.rows[2] = {"2026/12/01", "L", "99", "0"};
    // A row with only a one-space date and empty fields counts as empty and passes.
    logic.boxes.rows[49] = {" ", "", "", ""};
    EXPECT_TRUE(logic.validate());
    EXPECT_EQ(logic.boxes.errors, "");
    EXPECT_EQ(logic.boxes.serial, "01000001") << "the serial box is rewritten as eight digits";
}

// A one-digit month in row 7 fails validation; Update stops before writing, so the edited comment
// never reaches record 1 and the survey is not marked for saving.
TEST_F(RecordEditorTest, InvalidDateBlocksTheUpdate)
{
    select(1);
    logic.boxes.comment1 = QStringLiteral("changed");
    logic.boxes.rows[6].date = QStringLiteral("2026/1/05");
    const LoggerRecord before = doc.record(1);

    EXPECT_FALSE(logic.update());
    EXPECT_EQ(logic.boxes.errors, text(164) + " 7\r\n");
    EXPECT_EQ(doc.record(1), before);
    EXPECT_FALSE(doc.askForSave);
}

// ---- Update ---------------------------------------------------------------------------

TEST_F(RecordEditorTest, UpdateWritesTheBoxesIntoTheSelectedLogger)
{
    // Only fields with boxes change; reading 2 goes back as shown and readings 3 to 50 return
    // empty.
    select(2);
    logic.boxes.gridRef = QStringLiteral("5555aaaa");
    logic.boxes.comment1 = QStringLiteral("Valve 12");
    logic.boxes.comment2 = QStringLiteral("51.5/-0.2");
    logic.boxes.userComments = QStringLiteral("noisy pump nearby");
    logic.boxes.rows[0] = {"2026/12/01", "W", "33", "11"};

    ASSERT_TRUE(logic.update());
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
    const LoggerRecord &r = doc.record(2);
    EXPECT_EQ(r.serial, 1000002);
    // The eight typed characters are stored after AA, split four and four by spaces, with their
    // case kept.
    EXPECT_EQ(r.gridRef, "AA 5555 aaaa");
    EXPECT_EQ(r.comment1, "Valve 12");
    EXPECT_EQ(r.comment2, "51.5/-0.2");
    EXPECT_EQ(r.userComments, "noisy pump nearby");
    EXPECT_EQ(r.reading(1), (Reading{"2026/12/01", "W", 33, 11}));
    EXPECT_EQ(r.reading(2), (Reading{"2026/11/29", "N", 20, 12}));
    // Readings without a date are shown with a blank; what goes back is no date, not a
    // blank a later merge would write into the file.
    for (int k = 3; k <= LoggerRecord::NumHistories; ++k)
        EXPECT_EQ(r.reading(k), Reading()) << k;
    // The editor has no boxes for these: they stay as they were.
    EXPECT_EQ(r.deployed, "2025/03/01");
    EXPECT_EQ(r.received, "21:04:59");
    // The survey list line shows the new comment straight away.
    EXPECT_EQ(doc.lineText(2, SurveyDocument::Comment1Column), "Valve 12");
    EXPECT_TRUE(doc.askForSave);
    // The status text is text(191), the eight-digit serial, then text(348).
    EXPECT_EQ(tc.statusTexts.last(), text(191) + "01000002" + text(348));
}

// Stored "" shows as eight underscores yet goes back as "", while typing those same underscores
// writes AA ____ ____: only a box the user changed is rebuilt with AA.
TEST_F(RecordEditorTest, UntouchedGridReferenceKeepsItsStoredForm)
{
    // The box shows only the digits; letters and the empty form are the record's own.
    const struct { const char *stored, *typed, *written; } cases[] = {
        {"AB 1234 5678", nullptr, "AB 1234 5678"},
        {"", nullptr, ""},
        {"__ ____ ____", nullptr, "__ ____ ____"},
        {"AB 1234 5678", "87654321", "AA 8765 4321"},
        {"AB 1234 5678", "________", "AA ____ ____"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + (c.typed ? c.typed : "untouched"));
        // Slot 0 carries the altered record into the document as record 2; selecting it then
        // refills the boxes from the stored form.
        tc.ctx->table.slot[0] = doc.record(2);
        tc.ctx->table.slot[0].gridRef = QString::fromLatin1(c.stored);
        doc.putLocalRecByIndex(0, 2);
        select(2);
        if (c.typed)
            logic.boxes.gridRef = QString::fromLatin1(c.typed);
        ASSERT_TRUE(logic.update());
        EXPECT_EQ(doc.record(2).gridRef, c.written);
    }
}

// The serial box names a logger other than the selected one, so Update asks Yes/No first: No
// writes nothing, Yes writes into that logger and leaves record 1 alone.
TEST_F(RecordEditorTest, UpdateOfAnotherLoggerThanTheSelectedOneAsks)
{
    select(1);
    logic.boxes.serial = QStringLiteral("01000003");
    logic.boxes.comment1 = QStringLiteral("typed for the third");

    tc.dialogs.answers = {Dialogs::No};
    EXPECT_FALSE(logic.update());
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, text(501) + "\r\n" + text(502) + "01000003");
    // The low three bits of buttons hold the button set.
    EXPECT_EQ(tc.dialogs.messages[0].buttons & 7, int(Dialogs::YesNo));
    EXPECT_EQ(doc.record(3).comment1, "Hydrant");
    EXPECT_FALSE(doc.askForSave);

    tc.dialogs.answers = {Dialogs::Yes};
    EXPECT_TRUE(logic.update());
    EXPECT_EQ(doc.record(3).comment1, "typed for the third");
    EXPECT_EQ(doc.record(1).comment1, "Hydrant");
    EXPECT_EQ(doc.selLine(), 3) << "the written logger's line is selected";
}

TEST_F(RecordEditorTest, WithTheMapOpenUpdateDoesNotAskAndDoesNotMoveOn)
{
    bool mapOpen = true;
    // mapWindowOpen is called on each Update, so flipping the captured flag changes later calls.
    tc.ctx->mapWindowOpen = [&mapOpen] { return mapOpen; };
    select(1);
    logic.boxes.serial = QStringLiteral("01000003");
    logic.boxes.autoIncrement = true;
    QList<int> steps;
    QObject::connect(&doc, &SurveyDocument::lineStepRequested, [&steps](int d) { steps.append(d); });

    // With the map open, Update writes the other logger without asking and sends no line step even
    // with Auto Increment on.
    EXPECT_TRUE(logic.update());
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
    EXPECT_TRUE(steps.isEmpty());

    mapOpen = false;
    EXPECT_TRUE(logic.update());
    EXPECT_EQ(steps, QList<int>{+1}) << "Auto Increment moves the survey one line down";
}

TEST_F(RecordEditorTest, UpdateWithANewSerialAddsALoggerAfterTheSelectedLine)
{
    select(1);
    logic.boxes.serial = QStringLiteral("02000000");
    logic.boxes.comment1 = QStringLiteral("New hydrant");

    ASSERT_TRUE(logic.update());
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 2000000, 1000002, 1000003}));
    const LoggerRecord &r = doc.record(doc.getRecFromSerial(2000000));
    EXPECT_EQ(r.comment1, "New hydrant");
    // It starts without the readings of the logger the boxes showed before.
    for (int k = 1; k <= 50; ++k)
        EXPECT_EQ(r.reading(k), Reading()) << k;
    // The first row box is emptied too, so nothing of the previous logger stays in view.
    EXPECT_EQ(logic.boxes.row(1), ReadingTexts());
    EXPECT_EQ(doc.lineText(2, SurveyDocument::Comment1Column), "New hydrant") << "the line is complete";
    EXPECT_EQ(doc.selLine(), 2);
}

// A new serial with a bad grid reference fails validation before any record is added.
TEST_F(RecordEditorTest, RefusedNewLoggerLeavesTheSurveyAlone)
{
    select(1);
    logic.boxes.serial = QStringLiteral("02000000");
    logic.boxes.gridRef = QStringLiteral("123");

    EXPECT_FALSE(logic.update());
    EXPECT_EQ(logic.boxes.errors, text(379) + "\r\n");
    EXPECT_EQ(doc.recordCount(), 3);
    EXPECT_FALSE(doc.askForSave);
}

// 13000000 is refused with the serial followed by text(132); with no current survey the prompt is
// text(129) and the three records stay.
TEST_F(RecordEditorTest, UpdateRefusesWithoutSurveyOrWithABadSerial)
{
    logic.boxes.serial = QStringLiteral("13000000");
    EXPECT_FALSE(logic.update());
    EXPECT_EQ(prompts(), QStringList{"13000000" + text(132)});

    doc.clearCurrentSurvey();
    logic.boxes.serial = QStringLiteral("01000001");
    EXPECT_FALSE(logic.update());
    EXPECT_EQ(prompts().last(), text(129));
    EXPECT_EQ(doc.recordCount(), 3);
}

TEST_F(RecordEditorTest, ModifyNeedsTheLoggerInTheSurvey)
{
    LoggerRecord stray = fieldLogger(5000000);
    EXPECT_FALSE(doc.modifyRecordBySerialNo(stray));
    // One message names the serial twice, after text(343) and text(346), each part ending in a
    // bare CR; an empty survey gives text(342) instead.
    EXPECT_EQ(prompts(), QStringList{"05000000" + text(343) + "\r05000000" + text(346) + "\r"});

    SurveyDocument empty(*tc.ctx);
    EXPECT_FALSE(empty.modifyRecordBySerialNo(stray));
    EXPECT_EQ(prompts().last(), text(342));
    EXPECT_FALSE(doc.askForSave);
}

// Each stepLogger call emits lineStepRequested with its direction and focusRequested once; with
// the map window open no step is sent.
TEST_F(RecordEditorTest, PreviousAndNextAskTheSurveyForTheNeighbourLine)
{
    QList<int> steps;
    int focus = 0;
    QObject::connect(&doc, &SurveyDocument::lineStepRequested, [&steps](int d) { steps.append(d); });
    QObject::connect(&doc, &SurveyDocument::focusRequested, [&focus] { ++focus; });
    logic.stepLogger(-1);
    logic.stepLogger(+1);
    EXPECT_EQ(steps, (QList<int>{-1, +1}));
    EXPECT_EQ(focus, 2);

    tc.ctx->mapWindowOpen = [] { return true; };
    logic.stepLogger(+1);
    EXPECT_EQ(steps.size(), 2);
}

// ---- Update Serial Number -------------------------------------------------------------

TEST(UpdateSerialNumber, ASerialHeldTwiceRenamesTheShownLoggersOwnRecord)
{
    TestContext tc;
    RecordEditorLogic logic(*tc.ctx);
    SurveyDocument doc(*tc.ctx);
    // Records 1 and 3 share serial 1000001, so the rename must find the shown record, not the
    // first with that serial.
    load(tc, doc, {readLogger(1000001, "first"), readLogger(1000002, "other"), readLogger(1000001, "second")});
    // Sorted the other way round, the first line shows the last record.
    doc.sortByColumn(SurveyDocument::Comment1Column);
    if (doc.lineRecord(1) != 3)
        doc.sortByColumn(SurveyDocument::Comment1Column);
    ASSERT_EQ(doc.lineRecord(1), 3);
    doc.lineClicked(1);
    // rememberedSerial is the serial being renamed; the serial box holds the new one.
    logic.rememberedSerial = QStringLiteral("01000001");
    logic.boxes.serial = QStringLiteral("05000005");
    tc.dialogs.answers = {Dialogs::Yes};

    logic.updateSerialNumber();

    EXPECT_EQ(doc.record(3).serial, 5000005);
    EXPECT_EQ(doc.record(1).serial, 1000001);
    // Every line's shown serial still matches its record after the rename.
    for (int line = 1; line <= doc.lineCount(); ++line)
        EXPECT_EQ(doc.lineSerial(line), doc.record(doc.lineRecord(line)).serial) << line;
}

TEST_F(RecordEditorTest, UpdateSerialNumberRenumbersTheRememberedLogger)
{
    select(2);
    logic.rememberedSerial = QStringLiteral("01000002");
    logic.boxes.serial = QStringLiteral("03000000");
    tc.dialogs.answers = {Dialogs::Yes};

    logic.updateSerialNumber();
    // text(511) is the question answered Yes; the next message gives the old serial, text(141),
    // then the new serial.
    EXPECT_EQ(prompts(), (QStringList{text(511), "01000002" + text(141) + "03000000"}));
    EXPECT_EQ(doc.record(2).serial, 3000000);
    EXPECT_EQ(doc.lineSerial(2), 3000000);
    EXPECT_TRUE(doc.askForSave);
}

TEST_F(RecordEditorTest, UpdateSerialNumberRefusals)
{
    struct Case
    {
        const char *typed;
        int answer;
        QString expected;
    };
    // text(686) holds literal backslash-n pairs that the code shows as CRLF.
    const QString taken = text(686).replace("\\n", "\r\n");
    // Each case follows the question text(511): No gives text(513), a serial in the survey table
    // gives text(686), and 13000000 gives text(512); none changes the list, record 2 or the save
    // flag.
    const Case cases[] = {
        {"03000000", Dialogs::No, text(513)},
        {"01000003", Dialogs::Yes, taken},  // in the survey table
        {"13000000", Dialogs::Yes, text(512)},
    };
    select(2);
    for (const Case &c : cases) {
        tc.dialogs.messages.clear();
        logic.rememberedSerial = QStringLiteral("01000002");
        logic.boxes.serial = QString::fromLatin1(c.typed);
        tc.dialogs.answers = {c.answer};
        logic.updateSerialNumber();
        EXPECT_EQ(prompts(), (QStringList{text(511), c.expected})) << c.typed;
        EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 1000002, 1000003})) << c.typed;
        EXPECT_EQ(doc.record(2).serial, 1000002) << c.typed;
    }
    // The expected text must have lost every literal backslash-n.
    EXPECT_FALSE(taken.contains("\\n"));
    EXPECT_FALSE(doc.askForSave);
}

TEST_F(RecordEditorTest, UpdateSerialNumberRefusesASerialOnlyTheSurveyHolds)
{
    // A logger added since the survey was read is not in the survey table.
    ASSERT_TRUE(doc.createNewRecord(4000000, 0, QString()));
    // The new logger is in the document but not in the survey table, yet the rename to its serial
    // is still refused with text(686).
    ASSERT_FALSE(serialInSurveyTable(tc.ctx->table, 4000000));
    select(2);
    logic.rememberedSerial = QStringLiteral("01000002");
    logic.boxes.serial = QStringLiteral("04000000");
    tc.dialogs.answers = {Dialogs::Yes};
    logic.updateSerialNumber();
    EXPECT_EQ(prompts().last(), text(686).replace("\\n", "\r\n"));
    EXPECT_EQ(doc.record(2).serial, 1000002);
}

// ---- Editing a reading ----------------------------------------------------------------

TEST_F(RecordEditorTest, ReadingDialogOnlyWhenHistoryEditingIsOn)
{
    select(1);
    // Rows count from 1 here: row 2 shows reading 2, and row 0 opens no dialog.
    logic.selectedRow = 2;
    tc.dialogs.readings = {{"2026/12/24", "l", "50", "9"}};

    // With history editing off, no dialog is shown and the row keeps its text.
    tc.ctx->settings.enHistEdit = false;
    EXPECT_FALSE(logic.editReading());
    EXPECT_TRUE(tc.dialogs.shownReadings.isEmpty());
    EXPECT_EQ(logic.boxes.row(2), (ReadingTexts{"2026/11/29", "N", "20", "12"}));

    tc.ctx->settings.enHistEdit = true;
    logic.selectedRow = 0;
    EXPECT_FALSE(logic.editReading());
    EXPECT_TRUE(tc.dialogs.shownReadings.isEmpty());

    logic.selectedRow = 2;
    // The dialog starts from the row's texts; the returned lower-case status is stored in upper
    // case, and the record itself waits for Update.
    EXPECT_TRUE(logic.editReading());
    EXPECT_EQ(tc.dialogs.shownReadings, (QList<ReadingTexts>{{"2026/11/29", "N", "20", "12"}}));
    EXPECT_EQ(logic.boxes.row(2), (ReadingTexts{"2026/12/24", "L", "50", "9"}));
    EXPECT_EQ(doc.record(1).readingLevel(2), 20) << "the record changes only on Update";
}

TEST_F(RecordEditorTest, RefusedReadingKeepsTheDialogOpen)
{
    tc.ctx->settings.enHistEdit = true;
    select(1);
    logic.selectedRow = 1;
    // The first answer's status X is refused with text(386) and the dialog is shown again; the
    // second is trimmed into the row, its empty date becoming one space.
    tc.dialogs.readings = {{"2026/12/24", "X", "50", "9"}, {"", " w ", " 7 ", "0"}};
    EXPECT_TRUE(logic.editReading());
    EXPECT_EQ(prompts(), QStringList{text(386)});
    EXPECT_EQ(logic.boxes.row(1), (ReadingTexts{" ", "W", "7", "0"}));
    // Both scripted answers were used.
    EXPECT_TRUE(tc.dialogs.readings.isEmpty());
}

TEST(CheckReading, ReportsTheFirstProblemInDialogOrder)
{
    TestContext tc;
    struct Case
    {
        ReadingTexts typed;
        int expected;
    };
    // Each case corrects one more field than the one before, so the result moves from 385 to 388;
    // a valid row returns 0 and is trimmed and upper-cased in place.
    const Case cases[] = {
        {{"2026/13/01", "X", "100", "100"}, 385},
        {{"2026/12/01", "X", "100", "100"}, 386},
        {{"2026/12/01", "n", "100", "100"}, 387},
        {{"2026/12/01", "n", "99", "100"}, 388},
        {{" 2026/12/01 ", " n ", " 99 ", " 0 "}, 0},
    };
    for (const Case &c : cases) {
        ReadingTexts row = c.typed;
        EXPECT_EQ(checkReading(*tc.ctx, row), c.expected) << c.typed.date.toStdString() << c.typed.status.toStdString();
        if (c.expected == 0)
            EXPECT_EQ(row, (ReadingTexts{"2026/12/01", "N", "99", "0"}));
    }
}

// ---- Bar graph ------------------------------------------------------------------------

TEST(GraphBars, ColourAndHeightFollowTheReading)
{
    // Level bars are twice the reading (80 to 160, 99 to 198, 120 to 240) and end on levelAxis
    // 200; spread bars equal the reading and start at spreadMin 220.
    const GraphLines lines{/*levelAxis*/ 200, /*levelMax*/ 2, /*levelMin*/ 200, /*spreadMin*/ 220, /*spreadMax*/ 319};
    struct Case
    {
        qint16 level, spread;
        quint32 colour;
        int levelHeight, spreadHeight;
    };
    // Red when level exceeds spread by 15 or more (80 minus 65 is red, 80 minus 66 green);
    // otherwise green.
    const Case cases[] = {
        {80, 65, GraphRed, 160, 65},   // a difference of exactly 15 is red
        {80, 66, GraphGreen, 160, 66},
        {0, 0, GraphGreen, 0, 0},
        {99, 0, GraphRed, 198, 0},
        {120, 10, GraphRed, 240, 10},  // past the span: not clipped
        {-5, 3, GraphGreen, 0, 3},     // nothing to draw below zero
    };
    for (const Case &c : cases) {
        const GraphBars b = graphBars(lines, c.level, c.spread);
        EXPECT_EQ(b.colour, c.colour) << c.level << "/" << c.spread;
        EXPECT_EQ(b.levelHeight, c.levelHeight) << c.level;
        // The top row makes the bar end on the axis: for level 80, 200 - 160 + 1 = 41.
        EXPECT_EQ(b.levelTop, 200 - c.levelHeight + 1) << c.level;
        EXPECT_EQ(b.spreadHeight, c.spreadHeight) << c.spread;
        EXPECT_EQ(b.spreadTop, 220);
    }
}

} // namespace
