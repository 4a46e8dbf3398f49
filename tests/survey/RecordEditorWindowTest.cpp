// The record editor window over a real main window and survey window, offscreen.
#include "WindowFixture.h"

#include "app/FileCommands.h"
#include "survey/HistoryDialog.h"
#include "survey/RecordEditorWindow.h"
#include "survey/SurveyLoader.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Fixture that adds a record editor window to the main window that WindowFixture provides. Each
// test gets a fresh editor bound to the fixture's context.
class RecordEditorWindowTest : public WindowFixture
{
protected:
    RecordEditorWindowTest()
        : editor(std::make_unique<RecordEditorWindow>(ctx()))
    {
        // Both the context and the main window keep the raw pointer, while the unique_ptr member
        // keeps ownership. This is why the editor must outlive every survey window, as the
        // destructor below arranges.
        ctx().editor = editor.get();
        window->attachEditor(editor.get());
    }
    // The editor is a member of this class, so C++ destroys it before any base member. Resetting
    // the base's window here closes the survey windows while the editor still exists.
    ~RecordEditorWindowTest() override
    {
        // The survey windows talk to the editor while they close.
        window.reset();
    }

    // Looks up an editor child by object name and records a test failure naming it when none is
    // found. In that case it returns null. T defaults to QWidget, so a bare control(name) only
    // checks that the child exists.
    template <typename T = QWidget>
    T *control(const char *name) const
    {
        T *w = editor->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Opens a survey file holding serials 1000001 to 1000003. Clearing the collected messages
    // afterwards means each test sees only the messages its own steps cause.
    SurveyDocument *openThree()
    {
        SurveyDocument *survey = openSurvey(ctx(), surveyFile("Riverside.PDB", {1000001, 1000002, 1000003}));
        EXPECT_NE(survey, nullptr);
        tc.dialogs.messages.clear();
        return survey;
    }

    // A survey file holding one logger, opened in a window of its own.
    SurveyDocument *openLogger(const LoggerRecord &record, const QString &name)
    {
        // Slot 1 and a count of 1 leave this logger as the only one in the table when
        // writeSurveyFile saves it to the given path.
        ctx().table.slot[1] = record;
        ctx().table.surveyCount = 1;
        const QString path = tc.path(name);
        EXPECT_EQ(writeSurveyFile(ctx(), path, false, false), SurveyFileOk);
        SurveyDocument *survey = openSurvey(ctx(), path);
        EXPECT_NE(survey, nullptr);
        tc.dialogs.messages.clear();
        return survey;
    }

    // Pressing the update button writes the boxes into the selected logger's record, as the tests
    // check through survey->record(1).
    void clickUpdate() { QTest::mouseClick(control<QPushButton>("cmdUpdate"), Qt::LeftButton); }

    std::unique_ptr<RecordEditorWindow> editor;
};

TEST_F(RecordEditorWindowTest, SelectedLoggerFillsTheBoxes)
{
    SurveyDocument *survey = openThree();
    EXPECT_EQ(editor->objectName(), "frmDMAEdit");
    EXPECT_EQ(editor->windowTitle(), survey->dmaName);
    EXPECT_EQ(editor->numHistories(), 50);
    // The serial is shown padded to eight digits, so 1000001 reads "01000001".
    EXPECT_EQ(control<QLineEdit>("txtSerNum")->text(), "01000001");
    EXPECT_EQ(control<QLineEdit>("txtGridRef")->text(), "12345678");
    EXPECT_EQ(control<QLineEdit>("txtComments1")->text(), "Logger 1");
    EXPECT_EQ(control<QLineEdit>("txtComments2")->text(), "51.5/-0.1");
    EXPECT_EQ(control<QLineEdit>("txtUserComments")->text(), "note");
    auto *history = control<QTreeWidget>("ListViewEditBox");
    ASSERT_EQ(history->topLevelItemCount(), 50);
    EXPECT_EQ(history->topLevelItem(0)->text(0), "2026/11/30");
    EXPECT_EQ(history->topLevelItem(0)->text(2), "30");
    EXPECT_EQ(history->headerItem()->text(3), text(167));
    // Nothing is compared in this loop: control() alone reports any of these buttons and boxes
    // that is missing.
    for (const char *name : {"TxtErrors", "CheckAutoIncrement", "cmdUpdate", "cmdUpdateSerial", "cmdGraph",
                             "cmdClose", "Command_up", "Command_Down"})
        control(name);
    EXPECT_EQ(control<QPushButton>("cmdUpdate")->text(), text(369));
    EXPECT_EQ(control<QLabel>("lblComments2")->text(), text(664));

    // Clicking the second survey line must refill the boxes, here with logger 1000002.
    survey->lineClicked(2);
    EXPECT_EQ(control<QLineEdit>("txtSerNum")->text(), "01000002");
}

TEST_F(RecordEditorWindowTest, ViewEditorShowsItAndCloseOnlyHidesIt)
{
    openThree();
    trigger("mnuViewEditor");
    EXPECT_TRUE(editor->isVisible());
    // close() returns false because the close is refused. The window is only hidden, and its boxes
    // keep what they showed, as the last check confirms.
    EXPECT_FALSE(editor->close());
    EXPECT_FALSE(editor->isVisible());

    editor->showEditor();
    QTest::mouseClick(control<QPushButton>("cmdClose"), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(control<QLineEdit>("txtSerNum")->text(), "01000001") << "the editor is still there";
}

TEST_F(RecordEditorWindowTest, F12WritesTheBoxesIntoTheSurvey)
{
    SurveyDocument *survey = openThree();
    editor->showEditor();
    // Waits until the editor is the active window before a box takes the focus and gets the F12
    // key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    auto *comment = control<QLineEdit>("txtComments1");
    comment->setFocus();
    comment->setText(QStringLiteral("Washout 80"));
    QTest::keyClick(comment, Qt::Key_F12);
    // F12 acts as an update: the text typed into the box reaches record 1, the survey asks to be
    // saved and the report stays empty.
    EXPECT_EQ(survey->record(1).comment1, "Washout 80");
    EXPECT_TRUE(survey->askForSave);
    EXPECT_EQ(control<QPlainTextEdit>("TxtErrors")->toPlainText(), "");
}

TEST_F(RecordEditorWindowTest, ErrorsShowInTheReport)
{
    SurveyDocument *survey = openThree();
    // A two-character grid reference fails the check. The report gets text 379 on one line, and
    // askForSave stays false, showing nothing was written.
    control<QLineEdit>("txtGridRef")->setText(QStringLiteral("12"));
    QTest::mouseClick(control<QPushButton>("cmdUpdate"), Qt::LeftButton);
    EXPECT_EQ(control<QPlainTextEdit>("TxtErrors")->toPlainText(), text(379) + "\n");
    EXPECT_FALSE(survey->askForSave);
}

TEST_F(RecordEditorWindowTest, LocationBoxTakesOnlyItsCharacters)
{
    openThree();
    auto *box = control<QLineEdit>("txtComments2");
    box->clear();
    // Typed characters are filtered. From "a#b$ 1,-./%Z", the '#', '$' and '%' are dropped,
    // leaving "ab 1,-./Z".
    QTest::keyClicks(box, "a#b$ 1,-./%Z");
    EXPECT_EQ(box->text(), "ab 1,-./Z");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "ab 1,-./");

    ctx().settings.address2 = QStringLiteral("7");
    // Reconfiguring after setting address2 to "7" changes the box's label and gives the box an
    // input mask. The mask is expected to stay off for the earlier codes.
    editor->configureAddress2EditBox();
    EXPECT_EQ(control<QLabel>("lblComments2")->text(), "MGRS Grid");
    EXPECT_FALSE(box->inputMask().isEmpty());
}

TEST_F(RecordEditorWindowTest, UntouchedLocationIsShownAndWrittenBackAsItWas)
{
    // Texts the location system's mask cannot show, and one it can.
    const struct { const char *code, *location; } cases[] = {
        {"1", "51.60961/-0.18764"}, {"1", ""}, {"1", "Church Road"},
        {"3", "51.60961/-0.18764"}, {"3", "519782-207234"}, {"0", "51.60961/-0.18764"},
    };
    auto *box = control<QLineEdit>("txtComments2");
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("code ") + c.code + ": " + c.location);
        ctx().settings.address2 = QString::fromLatin1(c.code);
        // The box is configured before the survey opens, so the record arrives in a box that
        // already has this code's mask.
        editor->configureAddress2EditBox();
        LoggerRecord r = logger(1000001);
        r.comment2 = QString::fromLatin1(c.location);
        // Each case writes its own file, Case1.pdb to Case6.pdb, so no case opens a file written
        // by another.
        SurveyDocument *survey = openLogger(r, QStringLiteral("Case%1.pdb").arg(++n));
        EXPECT_EQ(box->text(), r.comment2);

        // An untouched box must pass through update unchanged, even where its mask could not have
        // produced the text.
        clickUpdate();
        EXPECT_EQ(control<QPlainTextEdit>("TxtErrors")->toPlainText(), "");
        EXPECT_EQ(survey->record(1).comment2, r.comment2);
        EXPECT_EQ(box->text(), r.comment2);
    }
}

TEST_F(RecordEditorWindowTest, TypingIntoALocationTheMaskCannotShowTakesTheMasksShape)
{
    ctx().settings.address2 = QStringLiteral("3");
    editor->configureAddress2EditBox();
    LoggerRecord r = logger(1000001);
    r.comment2 = QStringLiteral("51.60961/-0.18764");
    SurveyDocument *survey = openLogger(r, QStringLiteral("Rd.pdb"));
    auto *box = control<QLineEdit>("txtComments2");

    // Typing replaces the unshowable text with the mask's shape. The 'x' is refused and the '-'
    // comes from the mask, so "5197x82207234" becomes "519782-207234".
    QTest::keyClicks(box, "5197x82207234");
    EXPECT_EQ(box->text(), "519782-207234");
    clickUpdate();
    EXPECT_EQ(survey->record(1).comment2, "519782-207234");
}

TEST_F(RecordEditorWindowTest, LongAddressesAreShownWholeAndTheLimitHoldsForTyping)
{
    // With code 0, both address boxes take free text. Each text given here is over 50 characters.
    ctx().settings.address2 = QStringLiteral("0");
    editor->configureAddress2EditBox();
    LoggerRecord r = logger(1000001);
    r.comment1 = QStringLiteral("Hydrant outside number 114, opposite the bus shelter, Long Street");
    r.comment2 = QStringLiteral("Behind the green gate of the allotments at the north end of the park");
    ASSERT_GT(r.comment1.size(), 50);
    ASSERT_GT(r.comment2.size(), 50);
    SurveyDocument *survey = openLogger(r, QStringLiteral("Long.pdb"));
    auto *address1 = control<QLineEdit>("txtComments1");
    auto *address2 = control<QLineEdit>("txtComments2");
    EXPECT_EQ(address1->text(), r.comment1);
    EXPECT_EQ(address2->text(), r.comment2);

    clickUpdate();
    EXPECT_EQ(survey->record(1).comment1, r.comment1);
    EXPECT_EQ(survey->record(1).comment2, r.comment2);

    // A long text does not grow by typing, and a new one stops at the limit.
    address2->end(false);
    QTest::keyClicks(address2, "x");
    EXPECT_EQ(address2->text(), r.comment2);
    address1->selectAll();
    // Sixty characters typed over a selection stop at the 50-character limit. The update then
    // stores those 50.
    QTest::keyClicks(address1, QString(60, u'b'));
    EXPECT_EQ(address1->text(), QString(50, u'b'));
    clickUpdate();
    EXPECT_EQ(survey->record(1).comment1, QString(50, u'b'));
    EXPECT_EQ(survey->record(1).comment2, r.comment2);
}

TEST_F(RecordEditorWindowTest, TypedBoxesSurviveEditingAReading)
{
    // History editing is switched on. Without it, the double-click below is not expected to open
    // the reading dialog.
    ctx().settings.enHistEdit = true;
    SurveyDocument *survey = openThree();
    editor->showEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    auto *address1 = control<QLineEdit>("txtComments1");
    auto *gridRef = control<QLineEdit>("txtGridRef");
    address1->selectAll();
    QTest::keyClicks(address1, "Valve 7");
    gridRef->selectAll();
    QTest::keyClicks(gridRef, "87654321");

    auto *history = control<QTreeWidget>("ListViewEditBox");
    QTreeWidgetItem *row2 = history->topLevelItem(1);
    // The queued answer fills the reading dialog when it opens. shownReadings counts how many such
    // dialogs were shown.
    tc.dialogs.readings = {{"2026/12/24", "N", "50", "9"}};
    const QPoint at = history->visualItemRect(row2).center();
    // A single click first selects row 2, and then the double-click on the same point opens that
    // reading.
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(tc.dialogs.shownReadings.size(), 1);
    EXPECT_EQ(row2->text(0), "2026/12/24");
    // Refreshing the edited reading must not reload the boxes from the record, which would lose
    // the typed address and grid reference.
    EXPECT_EQ(address1->text(), "Valve 7");
    EXPECT_EQ(gridRef->text(), "87654321");

    clickUpdate();
    const LoggerRecord &r = survey->record(1);
    EXPECT_EQ(r.comment1, "Valve 7");
    // The eight typed digits are stored in the record's grid reference format, "AA 8765 4321".
    EXPECT_EQ(r.gridRef, "AA 8765 4321");
    // The dialog's texts become a Reading for row 2, with "50" and "9" stored as numbers.
    EXPECT_EQ(r.reading(2), (Reading{"2026/12/24", "N", 50, 9}));
}

TEST_F(RecordEditorWindowTest, GraphButtonWidensTheWindowAndSwapsItsCaption)
{
    openThree();
    editor->showEditor();
    auto *button = control<QPushButton>("cmdGraph");
    EXPECT_EQ(button->text(), text(662));
    const int narrow = editor->width();

    QTest::mouseClick(button, Qt::LeftButton);
    // processEvents lets the resize land before width() is read.
    QApplication::processEvents();
    EXPECT_TRUE(editor->graphShown());
    EXPECT_EQ(button->text(), text(663));
    EXPECT_GT(editor->width(), narrow);

    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(editor->graphShown());
    EXPECT_EQ(button->text(), text(662));
    // Hiding the graph must return to exactly the narrow width, not just any smaller one.
    EXPECT_EQ(editor->width(), narrow);
}

TEST_F(RecordEditorWindowTest, NextAndPreviousFollowTheSurveyList)
{
    SurveyDocument *survey = openThree();
    // Command_Down and Command_up move the survey's selected line, and the editor refills from the
    // line it lands on.
    QTest::mouseClick(control<QPushButton>("Command_Down"), Qt::LeftButton);
    EXPECT_EQ(survey->selLine(), 2);
    EXPECT_EQ(control<QLineEdit>("txtSerNum")->text(), "01000002");
    QTest::mouseClick(control<QPushButton>("Command_up"), Qt::LeftButton);
    EXPECT_EQ(survey->selLine(), 1);
    EXPECT_EQ(control<QLineEdit>("txtSerNum")->text(), "01000001");

    // Auto Increment moves on to the next logger after an update.
    control<QCheckBox>("CheckAutoIncrement")->setChecked(true);
    QTest::mouseClick(control<QPushButton>("cmdUpdate"), Qt::LeftButton);
    EXPECT_EQ(survey->selLine(), 2);
    EXPECT_EQ(control<QLineEdit>("txtSerNum")->text(), "01000002");
    EXPECT_TRUE(control<QCheckBox>("CheckAutoIncrement")->isChecked());
}

// Returns the widget's rectangle in screen coordinates, so it can be compared with
// frameGeometry(), which is already global.
QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// For three main window placements, an editor with no saved place must open inside the available
// screen and clear the menu bar and toolbar. It must also either sit beside the main window or
// have its top-left corner inside the central widget.
TEST_F(RecordEditorWindowTest, OpensBesideOrInsideTheMainWindowNeverOverItsMenus)
{
    openThree();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char *name;
        QRect main;
        bool beside;
    } cases[] = {
        {"room on the right", QRect(screen.left(), screen.top(), screen.width() / 3, screen.height() * 3 / 4), true},
        {"room on the left", QRect(screen.right() - screen.width() / 3, screen.top() + 50, screen.width() / 3, 500), true},
        {"no room beside it", screen.adjusted(20, 20, -20, -20), false},
    };
    for (const auto &c : cases) {
        // Removing the stored corner makes each fresh editor choose its own place instead of
        // reusing the previous case's.
        tc.settings->remove("Settings/EditorLeft");
        tc.settings->remove("Settings/EditorTop");
        window->setGeometry(c.main);
        QApplication::processEvents();
        RecordEditorWindow fresh(ctx()); // as in a new run: placed when first shown
        window->attachEditor(&fresh);
        fresh.showEditor();
        QApplication::processEvents();
        const QRect placed = fresh.frameGeometry();
        const QRect main = window->frameGeometry();
        EXPECT_TRUE(screen.contains(placed)) << c.name;
        EXPECT_FALSE(placed.intersects(globalRect(window->menuBar()))) << c.name;
        EXPECT_FALSE(placed.intersects(globalRect(window->findChild<QToolBar *>()))) << c.name;
        if (c.beside)
            EXPECT_FALSE(placed.intersects(main)) << c.name;
        else
            EXPECT_TRUE(globalRect(window->centralWidget()).contains(placed.topLeft())) << c.name;
        // The local editor is hidden before it goes out of scope at the end of each pass.
        fresh.hideEditor();
    }
}

TEST_F(RecordEditorWindowTest, KeepsItsPlaceBetweenRuns)
{
    openThree();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const QPoint chosen = screen.topLeft() + QPoint(30, 40);
    {
        RecordEditorWindow first(ctx());
        window->attachEditor(&first);
        first.showEditor();
        first.move(chosen);
        QApplication::processEvents();
        first.hideEditor();
    }
    RecordEditorWindow next(ctx());
    window->attachEditor(&next);
    next.showEditor();
    QApplication::processEvents();
    EXPECT_EQ(next.pos(), chosen);

    // A place on no screen any more (a screen taken away) is not used.
    ctx().store.writeInt("EditorLeft", (screen.right() + 2000) * 15);
    RecordEditorWindow lost(ctx());
    window->attachEditor(&lost);
    lost.showEditor();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(lost.frameGeometry()));
}

TEST_F(RecordEditorWindowTest, HistoryColumnsFitTheirContentAndTheList)
{
    SurveyDocument *survey = openThree();
    LoggerRecord r = survey->record(1);
    // Reading 1 gets a date and two three-digit values, so the column widths must also fit wide
    // content.
    r.setReading(1, {QStringLiteral("2028/08/28"), QStringLiteral("W"), 100, 100});
    editor->showRecord(r);
    editor->showEditor();
    QApplication::processEvents();
    auto *history = control<QTreeWidget>("ListViewEditBox");
    const QHeaderView *header = history->header();
    // Allows the focus frame margin plus one pixel on each side of a cell's text.
    const int margin = history->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, history) + 1;
    const QTreeWidgetItem *row = history->topLevelItem(0);
    for (int c = 0; c < history->columnCount(); ++c) {
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << "title of column " << c;
        EXPECT_GE(header->sectionSize(c) - 2 * margin, history->fontMetrics().horizontalAdvance(row->text(c)))
            << "value of column " << c;
    }
    // The header's total length must fit in the viewport, so no column is scrolled out of view.
    EXPECT_LE(header->length(), history->viewport()->width()) << "every column in sight";
}

TEST_F(RecordEditorWindowTest, TheMainWindowsShortcutsWorkWhileTheEditorHasTheFocus)
{
    SurveyDocument *survey = openThree();
    const QString path = survey->caption();
    const QByteArray before = tc.readFile("Riverside.PDB");
    editor->showEditor();
    // Before every key sequence, activates the editor and focuses a box, so each shortcut starts
    // from the editor and not from a dialog or the main window.
    auto press = [this](QKeySequence keys) {
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        auto *box = control<QLineEdit>("txtComments1");
        box->setFocus();
        QTest::keySequence(box, keys);
        QApplication::processEvents();
    };

    tc.dialogs.inputs = {QString("Logger")};
    press(QKeySequence::Find);
    EXPECT_EQ(tc.dialogs.inputPrompts, QStringList{text(149)});
    EXPECT_EQ(survey->selLine(), 1);
    press(QKeySequence::FindNext);
    EXPECT_EQ(survey->selLine(), 2);

    press(QKeySequence::Open);
    EXPECT_EQ(tc.dialogs.fileCaptions, QStringList{text(318)});

    // The new record marks the survey for saving, so Save has something to write. The file's bytes
    // must then differ from those read before.
    ASSERT_TRUE(survey->createNewRecord(1000009, 0, QString()));
    press(QKeySequence::Save);
    EXPECT_FALSE(survey->askForSave);
    EXPECT_NE(tc.readFile("Riverside.PDB"), before) << path.toStdString();
}

} // namespace

namespace {

// Tests the reading dialog on its own. Status is upper-cased as typed, and every OK press passes
// the typed texts to the callback, which decides whether the dialog closes.
TEST(HistoryDialogTest, UpperCasesTheStatusAndStaysOpenUntilAccepted)
{
    const ReadingDialogCaptions captions{"Edit Reading", "Date", "Status", "Level", "Spread", "OK", "Cancel"};
    QList<ReadingTexts> offered;
    // The callback gets the texts by reference and refuses a level of "100". A refused OK leaves
    // the dialog shown with result 0.
    HistoryDialog dialog(captions, {"2026/11/30", "L", "40", "5"}, [&offered](ReadingTexts &typed) {
        offered.append(typed);
        return typed.level != "100";
    });
    auto *status = dialog.findChild<QLineEdit *>("txtStatus");
    auto *level = dialog.findChild<QLineEdit *>("txtLevel");
    auto *ok = dialog.findChild<QPushButton *>("cmdOK");
    ASSERT_TRUE(status && level && ok);
    EXPECT_EQ(dialog.windowTitle(), "Edit Reading");
    EXPECT_EQ(ok->text(), "OK");
    dialog.show();

    status->clear();
    QTest::keyClicks(status, "w");
    EXPECT_EQ(status->text(), "W");
    level->setText("100");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);

    level->setText("39");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.reading(), (ReadingTexts{"2026/11/30", "W", "39", "5"}));
    // There are two entries, one for each OK press, including the refused one.
    EXPECT_EQ(offered.size(), 2);
}

} // namespace
