// The Fill, Edit Date, additional-information and Options windows driven by their controls,
// and their commands from the main window's menus.
#include "WindowFixture.h"

#include "app/FileCommands.h"
#include "app/Options.h"
#include "app/OptionsDialog.h"
#include "survey/BulkEdits.h"
#include "survey/DateDialog.h"
#include "survey/FillDialog.h"
#include "survey/SurveyLoader.h"
#include "survey/UpdateAddInfoDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

using BulkDialogsTest = WindowFixture;

// Finds a child by object name and type; a missing or mistyped control adds a non-fatal failure
// and returns null, which is why the label checks ASSERT on the result before using it.
template <typename W>
W *control(QWidget &dialog, const char *name)
{
    W *w = dialog.findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Sets the text directly rather than by key presses, so validators and length limits on the box
// are not exercised; the increment test types with QTest::keyClicks when that matters.
void typeInto(QWidget &dialog, const char *name, const QString &text)
{
    QLineEdit *box = control<QLineEdit>(dialog, name);
    box->selectAll();
    box->setText(text);
}

// A real mouse click, so the button's clicked signal fires as it would for a user.
void click(QWidget &dialog, const char *name)
{
    QTest::mouseClick(control<QAbstractButton>(dialog, name), Qt::LeftButton);
}

TEST_F(BulkDialogsTest, FillDialogStaysOpenOnARefusedNumberWithWhatWasTyped)
{
    // Built from an empty document, so the dialog offers serial 01000000 and grid reference
    // 00000000.
    FillForm form = fillForm(ctx(), SurveyDocument(ctx()));
    FillDialog dialog(form, [this](FillForm &f) { return acceptFillForm(ctx(), f); });
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), text(389));
    EXPECT_EQ(control<QLineEdit>(dialog, "TxtSerial")->text(), "01000000");
    EXPECT_EQ(control<QLineEdit>(dialog, "txtGridRef")->text(), "00000000");
    EXPECT_EQ(control<QCheckBox>(dialog, "CheckBoxUseGrid")->text(), text(390));

    // A count of 0 is refused: the dialog stays visible, exactly one message is shown and the box
    // keeps the 0 that was typed.
    typeInto(dialog, "TxtNum", "0");
    click(dialog, "cmdOK");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompts(), QStringList{text(395)});
    EXPECT_EQ(control<QLineEdit>(dialog, "TxtNum")->text(), "0");

    // Three loggers with increment 20 and the grid box ticked are accepted; the form holds serial
    // 01000000 as the number 1000000, and the increment is stored in the settings at once.
    typeInto(dialog, "TxtNum", "3");
    typeInto(dialog, "TxtIncr", "20");
    control<QCheckBox>(dialog, "CheckBoxUseGrid")->setChecked(true);
    click(dialog, "cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(form.tmpNum, 3);
    EXPECT_EQ(form.tmpSer, 1000000);
    EXPECT_TRUE(form.useGrid);
    EXPECT_EQ(ctx().settings.fillIncrement, 20);
}

// An increment one digit too long must reach the range check whole, not cut to seven digits
// and taken.
TEST_F(BulkDialogsTest, IncrementBoxesHoldEightDigitsSoTheRangeCheckSeesThem)
{
    // The stored increment 5 is what must survive both refused attempts.
    ctx().settings.fillIncrement = 5;
    FillForm form = fillForm(ctx(), SurveyDocument(ctx()));
    // A valid count, so only the increment can cause the refusal in the fill dialog.
    form.number = QStringLiteral("1");
    FillDialog fill(form, [this](FillForm &f) { return acceptFillForm(ctx(), f); });
    Options options(ctx());
    OptionsDialog optionsDialog(options);
    // The same eight-digit entry is tried in both windows that take an increment.
    const struct
    {
        QDialog *dialog;
        const char *box;
    } cases[] = {{&fill, "TxtIncr"}, {&optionsDialog, "TxtSerialIncr"}};
    for (const auto &c : cases) {
        // Cleared for each case, so each case's prompts hold only its own refusal.
        tc.dialogs.messages.clear();
        c.dialog->show();
        QLineEdit *box = control<QLineEdit>(*c.dialog, c.box);
        box->clear();
        // Typed key by key so any maximum length on the box applies; all eight digits must remain.
        QTest::keyClicks(box, "10000000");
        EXPECT_EQ(box->text(), QString("10000000")) << c.box;
        click(*c.dialog, "cmdOK");
        EXPECT_TRUE(c.dialog->isVisible()) << c.box;
        EXPECT_EQ(prompts(), QStringList{text(251)}) << c.box;
        EXPECT_EQ(ctx().settings.fillIncrement, 5) << c.box;
    }
}

TEST_F(BulkDialogsTest, DateDialogTrimsTheDateAndRefusesAnInvalidOne)
{
    DateForm form = dateForm(ctx());
    DateDialog dialog(form, [this](DateForm &f) { return acceptDateForm(ctx(), f); });
    dialog.show();
    // The date offered at first is refused on OK, with its message, and the dialog stays open.
    EXPECT_EQ(control<QLineEdit>(dialog, "TxtDate")->text(), "0000/00/00");
    click(dialog, "cmdOK");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompts(), QStringList{text(385)});

    // Spaces typed around a valid leap-day date; the form receives it trimmed.
    typeInto(dialog, "TxtDate", " 2024/02/29 ");
    control<QCheckBox>(dialog, "ChkDoAll")->setChecked(true);
    click(dialog, "cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(form.date, "2024/02/29");
    EXPECT_TRUE(form.doAll);
}

TEST_F(BulkDialogsTest, AdditionalInformationIsAddedOnlyAfterTheQuestion)
{
    AddInfoForm form = addInfoForm(ctx());
    UpdateAddInfoDialog dialog(form, [this](AddInfoForm &f) { return acceptAddInfoForm(ctx(), f); });
    dialog.show();
    EXPECT_EQ(control<QPushButton>(dialog, "cmdAdd")->text(), text(480));
    typeInto(dialog, "txtAdditionalInformation", "meter pit");
    // Only one answer is queued: the first question is cancelled and the dialog stays open, the
    // second click is accepted, and the question is asked on both clicks.
    tc.dialogs.answers = {Dialogs::Cancel};
    click(dialog, "cmdAdd");
    EXPECT_TRUE(dialog.isVisible());
    click(dialog, "cmdAdd");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(form.text, "meter pit");
    EXPECT_EQ(prompts(), (QStringList{text(649), text(649)}));
}

TEST_F(BulkDialogsTest, OptionsWindowShowsTheSettingsAndTakesThePortAtOnce)
{
    // Port 2 is shown by OptionComPort1, so each button is one below its port number: clicking
    // OptionComPort2 sets port 3. A set useModem shows as optConnectionType1.
    ctx().settings.comPort = 2;
    ctx().settings.useModem = true;
    Options options(ctx());
    OptionsDialog dialog(options);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), text(237));
    EXPECT_TRUE(control<QRadioButton>(dialog, "OptionComPort1")->isChecked());
    EXPECT_EQ(control<QRadioButton>(dialog, "OptionComPort3")->text(), text(242));
    EXPECT_TRUE(control<QRadioButton>(dialog, "optConnectionType1")->isChecked());
    EXPECT_EQ(control<QLineEdit>(dialog, "mskEdNumberToDial")->text(), "3940211734");
    QComboBox *systems = control<QComboBox>(dialog, "cboAddress2");
    EXPECT_EQ(systems->count(), 14);
    EXPECT_EQ(systems->itemText(7), "MGRS (Xnn-XX-nnnnn-nnnnn)");

    // Port and connection type are taken the moment they are clicked, so Cancel keeps them and the
    // frame title already ends in 3; the history-edit tick is only a control change, and Cancel
    // drops it.
    click(dialog, "OptionComPort2");
    click(dialog, "optConnectionType0");
    control<QCheckBox>(dialog, "ChkEnableHistoryEdit")->setChecked(true);
    EXPECT_EQ(control<QGroupBox>(dialog, "FrameComPort")->title(), text(241) + "3");
    click(dialog, "cmdCancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ctx().settings.comPort, 3);
    EXPECT_FALSE(ctx().settings.useModem);
    EXPECT_FALSE(ctx().settings.enHistEdit);
}

TEST_F(BulkDialogsTest, OptionsWindowLabelsTheLocationListAndNamesTheSystemPorts)
{
    Options options(ctx());
    // Two port names for four labels; the two labels without a name both show the same fallback
    // text.
    OptionsDialog dialog(options, nullptr, {"ttyUSB0", "ttyS0"});
    dialog.show();
    QLabel *label = control<QLabel>(dialog, "lblAddress2");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text(712));
    EXPECT_EQ(label->buddy(), control<QComboBox>(dialog, "cboAddress2"));
    EXPECT_TRUE(label->isVisible());

    const QStringList expected = {"ttyUSB0", "ttyS0", text(713), text(713)};
    for (int i = 0; i < 4; ++i) {
        // Object names run from lblComPortDevice0 to lblComPortDevice3 and are converted to a
        // Latin-1 C string for the control helper.
        QLabel *device = control<QLabel>(dialog, QStringLiteral("lblComPortDevice%1").arg(i).toLatin1().constData());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->text(), expected[i]) << i;
        EXPECT_TRUE(device->isVisible()) << i;
    }
}

TEST_F(BulkDialogsTest, NewLocationSystemRetitlesEveryOpenSurvey)
{
    openSurvey(ctx(), surveyFile("a.PDB", {1000001}));
    openSurvey(ctx(), surveyFile("b.PDB", {1000002}));
    ASSERT_EQ(surveyWindows().size(), 2);
    // The scripted Options answer picks list entry 7, which the options window test shows is the
    // MGRS entry; each open survey's location column header changes, and the setting stores the
    // index as text.
    tc.dialogs.optionsAnswers = {[](Options &o) { o.address2Index = 7; }};
    trigger("mnuAmbulatorOptions");
    for (SurveyWindow *w : surveyWindows()) {
        EXPECT_EQ(w->list()->model()->headerData(SurveyDocument::Comment2Column, Qt::Horizontal).toString(),
                  "MGRS Grid");
    }
    EXPECT_EQ(ctx().settings.address2, "7");
}

TEST_F(BulkDialogsTest, FillFromTheMenuShowsTheLogAndGivesInputBack)
{
    openSurvey(ctx(), surveyFile("north.PDB", {1000001}));
    // The survey ends with two records, not three, so one filled serial was already there and went
    // to the log window instead of being added.
    tc.dialogs.fillAnswers = {[](FillForm &f) {
        f.serial = "01000000";
        f.number = "2";
    }};
    trigger("mnuLoggerFill");
    const QList<SurveyWindow *> surveys = surveyWindows();
    ASSERT_EQ(surveys.size(), 1);
    EXPECT_EQ(surveys[0]->document()->recordCount(), 2);
    EXPECT_TRUE(surveys[0]->list()->isVisibleTo(surveys[0]));
    bool logShown = false;
    for (QMdiSubWindow *w : children())
        logShown = logShown || w->windowTitle() == text(148) + "north.PDB.log";
    EXPECT_TRUE(logShown);
    // The menu and the survey's subwindow are enabled again after the run, so the window was not
    // left disabled.
    EXPECT_TRUE(window->findChild<QMenu *>("mnuLogger")->menuAction()->isEnabled());
    EXPECT_TRUE(surveys[0]->parentWidget()->isEnabled());
}

} // namespace
