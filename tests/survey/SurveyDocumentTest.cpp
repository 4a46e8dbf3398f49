// The survey window as a model: records in and out, what the lines show, searching,
// sorting, selection and closing.
#include "SurveyFixtures.h"

#include "core/SurveyTable.h"
#include "survey/SurveyDocument.h"

#include <QItemSelectionModel>
#include <gtest/gtest.h>

namespace {

// Record indices behind the selected lines, sorted so a check does not depend on line order.
QList<int> selectedRecords(const SurveyDocument &doc)
{
    QList<int> records;
    for (int line : doc.selectedLines())
        records.append(doc.lineRecord(line));
    std::sort(records.begin(), records.end());
    return records;
}

} // namespace

// ---- Records in and out ---------------------------------------------------------------

TEST(CopyFromDMAModule, EmptySurveyOnlyTellsTheUser)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    // An empty table leaves only the status text 338: no lines, no selection, and the document
    // does not become current.
    tc.ctx->table.surveyCount = 0;
    doc.copyFromDMAModule();
    EXPECT_EQ(tc.statusTexts, QStringList{tc.ctx->langText(338)});
    EXPECT_EQ(doc.lineCount(), 0);
    EXPECT_EQ(doc.selLine(), 0);
    EXPECT_EQ(tc.ctx->currentSurvey, nullptr);
}

TEST(CopyFromDMAModule, FilledSurveyListsEveryRecordAndBecomesCurrent)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    // Records arrive in table order with no sort applied, so line n shows record n.
    load(tc, doc, {logger(1000003, "c"), logger(1000001, "a"), logger(1000002, "b")});

    EXPECT_EQ(doc.recordCount(), 3);
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000003, 1000001, 1000002}));
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(doc.lineRecord(line), line);
    EXPECT_EQ(doc.lineText(2, SurveyDocument::SerialColumn), "01000001");
    EXPECT_EQ(doc.lineText(2, SurveyDocument::GridRefColumn), "11112222");
    EXPECT_EQ(doc.lineText(2, SurveyDocument::Comment1Column), "a");
    EXPECT_EQ(doc.selLine(), 1);
    EXPECT_EQ(doc.selectedLines(), QList<int>{1});
    EXPECT_EQ(tc.ctx->currentSurvey, &doc);
    // During loading the status reports language text 339, the count and text 340, and it is
    // cleared again afterwards.
    EXPECT_TRUE(tc.statusTexts.contains(tc.ctx->langText(339) + "3" + tc.ctx->langText(340)));
    EXPECT_EQ(tc.statusTexts.last(), "");
}

TEST(CopyToDMAModule, CleansReadingsInTheTableButNotInTheWindow)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    LoggerRecord r = logger(1000001);
    // Reading dates and codes carry stray blanks and lower-case letters, which copyToDMAModule is
    // expected to tidy.
    r.setReading(0, {" 01/01/2020 ", " q ", 1, 1});
    r.setReading(1, {"  12/03/2021 ", " r ", 5, 6});
    r.setReading(50, {"02/02/2020 ", "x", 7, 8});
    load(tc, doc, {r, logger(1000002)});
    // The count and slot 1 are spoiled beforehand, so the test shows that copyToDMAModule rewrites
    // both.
    tc.ctx->table.surveyCount = 99;
    tc.ctx->table.slot[1] = LoggerRecord();

    doc.copyToDMAModule();

    EXPECT_EQ(tc.ctx->table.surveyCount, 2);
    const LoggerRecord &out = tc.ctx->table.slot[1];
    // In the table, dates are trimmed and codes are trimmed and upper-cased, while the numbers
    // pass through unchanged.
    EXPECT_EQ(out.reading(1), (Reading{"12/03/2021", "R", 5, 6}));
    EXPECT_EQ(out.reading(50), (Reading{"02/02/2020", "X", 7, 8}));
    EXPECT_EQ(out.reading(0), r.reading(0)) << "reading 0 is scratch room and passes unchanged";
    EXPECT_EQ(out.serial, r.serial);
    EXPECT_EQ(doc.record(1), r) << "the window keeps its own records as they were";
    // Table slots are indexed from 1, matching record indices.
    EXPECT_EQ(tc.ctx->table.slot[2], logger(1000002));
}

// ---- What the lines show --------------------------------------------------------------

TEST(PadReadingValue, OneDigitAndNegativeValuesGetALeadingBlank)
{
    // Values 0 to 9 and negatives get one leading blank (-3 becomes " -3"), while 10 and above are
    // shown as they are.
    const struct { qint16 value; const char *shown; } cases[] = {
        {7, " 7"}, {9, " 9"}, {10, "10"}, {12, "12"}, {0, " 0"}, {-3, " -3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SurveyDocument::padReadingValue(c.value), c.shown) << c.value;
}

TEST(PadReadingValue, EmptyHistoryShowsPaddedZeros)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    // A logger without readings still shows " 0" in the level and spread columns rather than an
    // empty cell.
    load(tc, doc, {logger(1000001)});
    EXPECT_EQ(doc.lineText(1, SurveyDocument::LevelColumn), " 0");
    EXPECT_EQ(doc.lineText(1, SurveyDocument::SpreadColumn), " 0");
}

TEST(SerialLookup, DuplicateSerialFindsTheFirstRecordAndTheFirstLine)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {logger(1000001, "b"), logger(1000002, "c"), logger(1000001, "a")});
    EXPECT_EQ(doc.getRecFromSerial(1000001), 1);
    EXPECT_EQ(doc.getLineFromSerial(1000001), 1);
    // 0 means no match, since record and line numbers start at 1.
    EXPECT_EQ(doc.getRecFromSerial(1000009), 0);
    EXPECT_EQ(doc.getLineFromSerial(1000009), 0);

    // Once sorted, the first line from the top shows the third record; the first record
    // by index is still record 1.
    doc.sortByColumn(SurveyDocument::Comment1Column); // descending: c, b, a
    // The first click on a column sorts descending and the second ascending; the order is now a,
    // b, c.
    doc.sortByColumn(SurveyDocument::Comment1Column); // ascending: a, b, c
    ASSERT_EQ(doc.lineRecord(1), 3);
    EXPECT_EQ(doc.getLineFromSerial(1000001), 1);
    EXPECT_EQ(doc.getLineFromSerial(1000002), 3);
    EXPECT_EQ(doc.getRecFromSerial(1000001), 1);
}

// ---- Find -----------------------------------------------------------------------------

TEST(SurveyFind, SearchesEveryShownColumnButUserComments)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    LoggerRecord plain = logger(1000001);
    LoggerRecord full = logger(2345678);
    full.gridRef = "AA 4321 wxyz";
    full.deployed = "Dep-day";
    full.received = "Rec-day";
    full.comment1 = "Hydrant";
    full.comment2 = "Lane end";
    full.setReading(1, {"01/02/2020", "Q", 57, 63});
    full.userComments = "behind gate";
    load(tc, doc, {plain, full});

    // 0: nothing may match.
    const struct { const char *text; int line; } cases[] = {
        {"2345", 2},        // serial as shown
        {"21wx", 2},        // grid reference as shown, not as stored
        {"Dep-", 2},
        {"Rec-", 2},
        {"Hydr", 2},
        {"Lane", 2},
        {"01/02", 2},
        {"Q", 2},
        {"57", 2},
        {"63", 2},
        {"behind", 0},      // user comments are not searched
        {"hydrant", 0},     // matching is case-sensitive
        {"AA 4321", 0},
    };
    for (const auto &c : cases) {
        tc.dialogs.messages.clear();
        doc.setSelLine(1);
        doc.find(c.text);
        if (c.line) {
            EXPECT_EQ(doc.selLine(), c.line) << c.text;
            EXPECT_TRUE(tc.dialogs.messages.isEmpty()) << c.text;
        } else {
            ASSERT_EQ(tc.dialogs.messages.size(), 1) << c.text;
            EXPECT_EQ(tc.dialogs.messages[0].prompt, tc.ctx->langText(362)) << c.text;
            EXPECT_EQ(doc.selLine(), 1) << c.text;
        }
    }
}

TEST(SurveyFind, HitSelectsTheLineAndReportsIt)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {logger(1000001, "a"), logger(1000002, "b"), logger(1000003, "bb")});
    tc.ctx->currentSurvey = nullptr;
    tc.statusTexts.clear();

    doc.find("b");

    EXPECT_EQ(doc.selLine(), 2);
    EXPECT_EQ(doc.selectedLines(), QList<int>{2});
    EXPECT_EQ(tc.ctx->currentSurvey, &doc);
    // Two statuses are shown: language text 359, then text 360, the search text, text 361 and the
    // line found.
    EXPECT_EQ(tc.statusTexts, (QStringList{tc.ctx->langText(359),
                                           tc.ctx->langText(360) + "b" + tc.ctx->langText(361) + "2"}));
}

TEST(SurveyFind, FindNextContinuesAfterTheLastHitWithoutWrapping)
{
    // Lines: 1 "X", 2 "plain", 3 "Y", 4 "XY".
    struct Case
    {
        const char *name;
        const char *text;
        QList<int> hits; // line of each find; 0: nothing found
    };
    const Case cases[] = {
        {"hit on the last line: the next find starts at line 1", "X", {1, 4, 1}},
        {"hit on the line before last: the last line is still examined", "Y", {3, 4, 3}},
        {"nothing after the hit: no wrap to line 1", "plain", {2, 0}},
    };
    for (const Case &c : cases) {
        TestContext tc;
        SurveyDocument doc(*tc.ctx);
        load(tc, doc, {logger(1000001, "X"), logger(1000002, "plain"), logger(1000003, "Y"),
                       logger(1000004, "XY")});
        for (int i = 0; i < c.hits.size(); ++i) {
            const int before = doc.selLine();
            // Only the first find gives the text; an empty text continues the previous search.
            doc.find(i == 0 ? QString(c.text) : QString());
            if (c.hits[i]) {
                EXPECT_EQ(doc.selLine(), c.hits[i]) << c.name << ", find " << i;
                EXPECT_TRUE(tc.dialogs.messages.isEmpty()) << c.name;
            } else {
                EXPECT_EQ(doc.selLine(), before) << c.name;
                ASSERT_EQ(tc.dialogs.messages.size(), 1) << c.name;
                EXPECT_EQ(tc.dialogs.messages[0].prompt, tc.ctx->langText(362));
                // A miss also clears the status.
                EXPECT_EQ(tc.statusTexts.last(), "") << c.name;
            }
        }
    }
}

TEST(SurveyFind, EmptySurveyDoesNothing)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    // With no records, find shows no status and no message.
    doc.find("X");
    EXPECT_TRUE(tc.statusTexts.isEmpty());
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
}

// ---- Sorting --------------------------------------------------------------------------

TEST(SurveySort, HeaderClicksToggleDescendingThenAscending)
{
    // Levels 12, 7, 30: the padding puts 7 below 12 when sorted as text.
    const struct { int column; QList<qint32> descending; } cases[] = {
        {SurveyDocument::Comment1Column, {1000003, 1000001, 1000002}},
        {SurveyDocument::LevelColumn, {1000003, 1000001, 1000002}},
        {SurveyDocument::SerialColumn, {1000003, 1000002, 1000001}},
    };
    for (const auto &c : cases) {
        TestContext tc;
        SurveyDocument doc(*tc.ctx);
        LoggerRecord a = logger(1000001, "beta"), b = logger(1000002, "alpha"), g = logger(1000003, "gamma");
        a.setReadingLevel(1, 12);
        b.setReadingLevel(1, 7);
        g.setReadingLevel(1, 30);
        load(tc, doc, {a, b, g});
        // The header text is the first part of the sort status.
        const QString header = doc.columnHeader(c.column);

        doc.sortByColumn(c.column);
        EXPECT_EQ(shownSerials(doc), c.descending) << header.toStdString();
        EXPECT_EQ(tc.statusTexts.last(), header + tc.ctx->langText(366));

        doc.sortByColumn(c.column);
        // The second click must give exactly the reverse of the first.
        QList<qint32> ascending(c.descending.rbegin(), c.descending.rend());
        EXPECT_EQ(shownSerials(doc), ascending) << header.toStdString();
        EXPECT_EQ(tc.statusTexts.last(), header + tc.ctx->langText(367));
    }
}

TEST(SurveySort, FindFollowsTheSortedOrder)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {logger(1000001, "beta X"), logger(1000002, "alpha X"), logger(1000003, "gamma X")});
    // Lines are now gamma (record 3), beta (record 1), alpha (record 2), so each hit, mapped back
    // through lineRecord, follows that order.
    doc.sortByColumn(SurveyDocument::Comment1Column); // gamma, beta, alpha

    QList<int> found;
    doc.find("X");
    found.append(doc.lineRecord(doc.selLine()));
    doc.find(QString());
    found.append(doc.lineRecord(doc.selLine()));
    doc.find(QString());
    found.append(doc.lineRecord(doc.selLine()));
    EXPECT_EQ(found, (QList<int>{3, 1, 2}));
}

TEST(SurveySort, SelectedLinesMoveWithTheirRecords)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {logger(1000001, "beta"), logger(1000002, "alpha"), logger(1000003, "gamma")});
    doc.selectLines({1, 3});
    ASSERT_EQ(selectedRecords(doc), (QList<int>{1, 3}));

    doc.sortByColumn(SurveyDocument::Comment1Column); // gamma, beta, alpha
    EXPECT_EQ(doc.selectedLines(), (QList<int>{1, 2}));
    EXPECT_EQ(selectedRecords(doc), (QList<int>{1, 3}));

    doc.sortByColumn(SurveyDocument::Comment1Column); // alpha, beta, gamma
    EXPECT_EQ(doc.selectedLines(), (QList<int>{2, 3}));
    EXPECT_EQ(selectedRecords(doc), (QList<int>{1, 3}));
}

TEST(SurveySort, RebuildingTheListKeepsTheSort)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {logger(1000001, "beta"), logger(1000002, "alpha"), logger(1000003, "gamma")});
    doc.sortByColumn(SurveyDocument::Comment1Column);

    // reLoad rebuilds the lines but reapplies the descending sort.
    doc.reLoad();
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000003, 1000001, 1000002}));

    // Newly loaded records are sorted the same way: delta, beta, alpha.
    load(tc, doc, {logger(1000001, "beta"), logger(1000002, "alpha"), logger(1000004, "delta")});
    EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000004, 1000001, 1000002}));
    EXPECT_EQ(doc.lineRecord(doc.selLine()), 3) << "line 1 of the sorted list is selected";
}

// ---- Selection ------------------------------------------------------------------------

TEST(LineClicked, SelectsTheLineAndShowsItsPosition)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {logger(1000001), logger(1000002), logger(1000003)});
    tc.ctx->currentSurvey = nullptr;

    // Clicking makes the document current and reports language text 364, the line, text 365 and
    // the line count.
    doc.lineClicked(2);
    EXPECT_EQ(doc.selLine(), 2);
    EXPECT_EQ(tc.ctx->currentSurvey, &doc);
    EXPECT_EQ(tc.statusTexts.last(), tc.ctx->langText(364) + "2" + tc.ctx->langText(365) + "3");

    const qsizetype statusCount = tc.statusTexts.size();
    doc.lineClicked(4);
    doc.lineClicked(0);
    EXPECT_EQ(doc.selLine(), 2);
    EXPECT_EQ(tc.statusTexts.size(), statusCount);
}

// ---- Closing --------------------------------------------------------------------------

TEST(QueryClose, NothingChangedClosesWithoutAsking)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {logger(1000001)});
    int saves = 0;
    // queryClose takes the save routine as a callback; with askForSave false it returns true
    // without asking or saving.
    EXPECT_TRUE(doc.queryClose([&] { ++saves; }));
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
}

TEST(QueryClose, AnswerDecidesWhetherTheWindowCloses)
{
    struct Case
    {
        const char *name;
        int answer;
        bool saveSucceeds;
        bool closes;
        int saves;
    };
    const Case cases[] = {
        {"Cancel", Dialogs::Cancel, true, false, 0},
        {"No", Dialogs::No, true, true, 0},
        {"Yes, saved", Dialogs::Yes, true, true, 1},
        {"Yes, save cancelled or failed", Dialogs::Yes, false, false, 1},
    };
    for (const Case &c : cases) {
        TestContext tc;
        SurveyDocument other(*tc.ctx);
        SurveyDocument doc(*tc.ctx);
        load(tc, doc, {logger(1000001), logger(1000002)});
        doc.setCaption("/surveys/North.pdb");
        doc.dmaName = "North";
        // askForSave is forced on, so a question is always asked.
        doc.askForSave = true;
        doc.lineClicked(2);
        doc.selectLines({2});
        // The save acts on the current survey: it must be this one by then.
        tc.ctx->currentSurvey = &other;
        tc.dialogs.answers = {c.answer};
        int saves = 0;
        SurveyDocument *savedSurvey = nullptr;

        const bool closes = doc.queryClose([&] {
            ++saves;
            savedSurvey = tc.ctx->currentSurvey;
            // A successful save clears askForSave. queryClose treats a flag still set after the
            // save as a failed or cancelled save and keeps the window open.
            if (c.saveSucceeds)
                doc.askForSave = false;
        });

        EXPECT_EQ(closes, c.closes) << c.name;
        EXPECT_EQ(saves, c.saves) << c.name;
        if (saves)
            EXPECT_EQ(savedSurvey, &doc) << c.name;
        ASSERT_EQ(tc.dialogs.messages.size(), 1) << c.name;
        const auto &m = tc.dialogs.messages[0];
        // The prompt is language text 228 followed by the caption and "?".
        EXPECT_EQ(m.prompt, tc.ctx->langText(228) + "/surveys/North.pdb?");
        EXPECT_EQ(m.buttons, Dialogs::YesNoCancel + Dialogs::Exclamation + Dialogs::DefaultButton2);
        // The title is the program title, not the caption used by removeRecord.
        EXPECT_EQ(m.title, AppContext::programTitle());
        // A window that stays open keeps its lines and its selection.
        if (!closes) {
            EXPECT_TRUE(doc.askForSave) << c.name;
            EXPECT_EQ(shownSerials(doc), (QList<qint32>{1000001, 1000002})) << c.name;
            EXPECT_EQ(doc.selLine(), 2) << c.name;
            EXPECT_EQ(doc.selectedLines(), QList<int>{2}) << c.name;
        }
    }
}

TEST(QueryClose, NewSurveyIsNamedByItsSurveyName)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    doc.setCaption("Survey 1");
    doc.dmaName = "North";
    doc.askForSave = true;
    // A survey never saved is named by dmaName instead of its caption.
    doc.neverBeenSaved = true;
    tc.dialogs.answers = {Dialogs::No};
    EXPECT_TRUE(doc.queryClose([] {}));
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, tc.ctx->langText(228) + "North?");
}

TEST(SurveyClosing, CurrentSurveyKeepsItsLayoutAndLeavesTheEditor)
{
    TestContext tc;
    SurveyDocument doc(*tc.ctx);
    load(tc, doc, {logger(1000001), logger(1000002)});
    ASSERT_EQ(tc.ctx->currentSurvey, &doc);
    // Column c is given width 100*(c+1) and position ColumnCount-c, so the serial column gets
    // width 100 and the last position, and the user comments column the other way round.
    std::vector<int> widths, order;
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c) {
        widths.push_back(100 * (c + 1));
        order.push_back(SurveyDocument::ColumnCount - c);
    }

    // closing takes the window width and height, then the column widths and positions. Because
    // this document is current it writes them all to the store, stops being current and empties
    // its lines.
    doc.closing(9000, 6000, widths, order);

    const SettingsStore &store = tc.ctx->store;
    EXPECT_EQ(store.readInt("DMAForm_Width", 0), 9000);
    EXPECT_EQ(store.readInt("DMAForm_Height", 0), 6000);
    EXPECT_EQ(store.readInt("SerialNo_ColWidth", 0), 100);
    EXPECT_EQ(store.readInt("SerialNo_ColPosition", 0), 11);
    EXPECT_EQ(store.readInt("UserComments_ColWidth", 0), 1100);
    EXPECT_EQ(store.readInt("UserComments_ColPosition", 0), 1);
    EXPECT_EQ(tc.ctx->currentSurvey, nullptr);
    EXPECT_EQ(doc.lineCount(), 0);
}

TEST(SurveyClosing, OtherSurveyWritesNothing)
{
    TestContext tc;
    SurveyDocument closingDoc(*tc.ctx);
    SurveyDocument current(*tc.ctx);
    load(tc, closingDoc, {logger(1000001)});
    load(tc, current, {logger(1000002)});
    ASSERT_EQ(tc.ctx->currentSurvey, &current);

    // closingDoc is not current, so nothing is written and the current survey is left alone.
    closingDoc.closing(9000, 6000, std::vector<int>(SurveyDocument::ColumnCount, 500),
                       std::vector<int>(SurveyDocument::ColumnCount, 1));

    for (const char *key : {"DMAForm_Width", "DMAForm_Height", "SerialNo_ColWidth", "SerialNo_ColPosition"})
        EXPECT_FALSE(tc.ctx->store.contains(SettingsStore::settingsSection, key)) << key;
    EXPECT_EQ(tc.ctx->currentSurvey, &current);
}

TEST(SurveyClosing, DestroyedSurveyIsNoLongerCurrent)
{
    TestContext tc;
    SurveyDocument stays(*tc.ctx);
    {
        // Destroying the current survey must clear currentSurvey, or the context would keep a
        // pointer to a destroyed document.
        SurveyDocument goes(*tc.ctx);
        load(tc, goes, {logger(1000001)});
        ASSERT_EQ(tc.ctx->currentSurvey, &goes);
    }
    EXPECT_EQ(tc.ctx->currentSurvey, nullptr);

    load(tc, stays, {logger(1000001)});
    {
        // Destroying a survey that is not current leaves currentSurvey pointing at the current
        // one.
        SurveyDocument notCurrent(*tc.ctx);
    }
    EXPECT_EQ(tc.ctx->currentSurvey, &stays);
}
