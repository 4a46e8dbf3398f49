/*
 * Drives the main window's file commands through the window fixture. Each test queues dialog
 * answers, chosen files and input texts in tc.dialogs, and every message shown is recorded there.
 * Each command takes the next queued values, so the queue must match the order in which the
 * command asks. The tests cover the recent-file list, new, save, save as, export, close and open,
 * start-up arguments, and the search of a hub folder for a logger serial. Results are checked on
 * disk, in the survey's flags and caption, and in the settings.
 */
#include "WindowFixture.h"

#include "app/FileCommands.h"
#include "app/HubSearch.h"
#include "app/StartUp.h"
#include "core/Clock.h"
#include "survey/SurveyLoader.h"

#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Runs pending events, then delivers deferred deletions, so a window closed by a command is gone
// before the test counts the windows that are left.
void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One recent-file case: the four entries before, the path added and the four entries expected
// after. The name becomes the case's test name.
struct RecentCase
{
    const char *name;
    QStringList before;
    QString path;
    QStringList after;
};

// Lets GoogleTest print a failing parameter by its name instead of by its raw bytes.
void PrintTo(const RecentCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecentFiles : public ::testing::TestWithParam<RecentCase> {};

// addToRecentFiles edits the list in place. A known path stays where it is. A new path takes the
// first empty entry, or, when there is none, enters at the top and pushes the fourth entry out.
TEST_P(RecentFiles, KeepOrderFillFreeEntriesAndPushOutTheFourth)
{
    QStringList list = GetParam().before;
    addToRecentFiles(list, GetParam().path);
    EXPECT_EQ(list, GetParam().after);
}

// Worked cases: adding e to {a,b,c,d} gives {e,a,b,c}; adding e to {a,"",c,""} gives {a,e,c,""}. A
// is not a, so the match is case-sensitive and A enters at the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecentFiles,
    ::testing::Values(
        RecentCase{"known_path_keeps_its_place", {"a", "b", "c", "d"}, "c", {"a", "b", "c", "d"}},
        RecentCase{"fifth_path_enters_at_the_top", {"a", "b", "c", "d"}, "e", {"e", "a", "b", "c"}},
        RecentCase{"free_entry_taken_not_the_top", {"a", "", "c", ""}, "e", {"a", "e", "c", ""}},
        RecentCase{"empty_list", {"", "", "", ""}, "e", {"e", "", "", ""}},
        RecentCase{"exact_match_only", {"a", "b", "c", "d"}, "A", {"A", "a", "b", "c"}}),
    [](const auto &info) { return std::string(info.param.name); });

using FileCommands = WindowFixture;

// Each New takes the next number, 0001 then 0002, and makes the new survey current. A new empty
// survey is marked never saved, yet has nothing to ask about on close.
TEST_F(FileCommands, NewSurveysAreNumberedAndCurrent)
{
    trigger("mnuFileNew");
    trigger("mnuFileNew");
    ASSERT_EQ(surveyWindows().size(), 2);
    SurveyDocument *second = surveyWindows()[1]->document();
    EXPECT_EQ(surveyWindows()[0]->document()->caption(), "Survey0001.PDB");
    EXPECT_EQ(second->caption(), "Survey0002.PDB");
    EXPECT_EQ(second->dmaName, "Survey0002");
    EXPECT_TRUE(second->neverBeenSaved);
    EXPECT_FALSE(second->askForSave);
    EXPECT_EQ(ctx().currentSurvey, second);
}

// An empty survey is refused with a single message; Save asks for a name only once a record
// exists.
TEST_F(FileCommands, SavingANewSurveyAsksForANameThenWritesAndCopiesToAutoExport)
{
    trigger("mnuFileNew");
    SurveyDocument *survey = ctx().currentSurvey;
    trigger("mnuFileSave");
    EXPECT_EQ(prompts(), QStringList{text(330)}) << "an empty survey is not saved";

    // The added record gives the survey something to write, and the default folder decides where
    // the chooser starts.
    ASSERT_TRUE(survey->createNewRecord(1234567, 0, QString()));
    ctx().settings.defaultPath = tc.path("surveys/");
    QDir().mkpath(tc.path("surveys"));
    const QString target = tc.path("surveys/North.PDB");
    // The chooser hands back this path as the user's choice.
    tc.dialogs.files = {target};
    trigger("mnuFileSave");

    // The proposal is the default folder plus the survey's name without a suffix.
    EXPECT_EQ(tc.dialogs.fileCaptions, QStringList{text(319)});
    EXPECT_EQ(tc.dialogs.proposedPaths, QStringList{tc.path("surveys/Survey0001")});
    EXPECT_TRUE(QFile::exists(target));
    // After a good write, the caption becomes the full path, dmaName becomes the file name with
    // its suffix, both flags clear and the path heads the recent files.
    EXPECT_EQ(survey->caption(), target);
    EXPECT_EQ(survey->dmaName, "North.PDB");
    EXPECT_FALSE(survey->askForSave);
    EXPECT_FALSE(survey->neverBeenSaved);
    EXPECT_EQ(ctx().settings.recentFiles[0], target);
    // The auto-export folder gets a byte-for-byte copy of the written file.
    EXPECT_EQ(tc.readFile("Ambulator/AutoExport/North.PDB"), tc.readFile("surveys/North.PDB"));
}

// A chosen name keeps a .pdb or .csv suffix in any letter case. Any other name, even one with
// another suffix, gets .PDB appended, so notes.txt is written as notes.txt.PDB.
TEST_F(FileCommands, ANameWithoutASurveySuffixIsSavedWithPdbSoOpenOffersIt)
{
    const struct
    {
        const char *command;
        const char *chosen;
        const char *written;
    } cases[] = {
        {"mnuFileSave", "Survey0001", "Survey0001.PDB"},
        {"mnuFileSave", "North.csv", "North.csv"},
        {"mnuFileSave", "north.Pdb", "north.Pdb"},
        {"mnuFileSave", "notes.txt", "notes.txt.PDB"},
        {"mnuFileSaveAs", "South", "South.PDB"},
        {"mnuFileSaveAs", "South.CSV", "South.CSV"},
    };
    for (const auto &c : cases) {
        trigger("mnuFileNew");
        SurveyDocument *survey = ctx().currentSurvey;
        ASSERT_TRUE(survey->createNewRecord(1000001, 0, QString()));
        // Four empty entries, so afterwards entry 0 can only be the path this pass wrote.
        ctx().settings.recentFiles = QStringList(4);
        // Each pass queues exactly one file, for the chooser that this pass's command opens.
        tc.dialogs.files = {tc.path(c.chosen)};
        trigger(c.command);
        const QString written = tc.path(c.written);
        EXPECT_TRUE(QFile::exists(written)) << c.command << " " << c.chosen;
        EXPECT_EQ(survey->caption(), written) << c.chosen;
        EXPECT_EQ(survey->dmaName, QString(c.written)) << c.chosen;
        EXPECT_EQ(ctx().settings.recentFiles[0], written) << c.chosen;
        // Where a suffix was added, nothing may be written under the bare chosen name.
        if (QString(c.written) != c.chosen)
            EXPECT_FALSE(QFile::exists(tc.path(c.chosen))) << c.chosen;
    }

    // The replace question names the file that would be replaced.
    trigger("mnuFileNew");
    // Survey0001.PDB exists from the first case, so choosing Survey0001 again must ask about the
    // name with the suffix added. No then leaves the new survey unsaved.
    ASSERT_TRUE(ctx().currentSurvey->createNewRecord(1000002, 0, QString()));
    // Cleared, so the prompts checked below are only this save's.
    tc.dialogs.messages.clear();
    tc.dialogs.files = {tc.path("Survey0001")};
    tc.dialogs.answers = {Dialogs::No};
    trigger("mnuFileSave");
    EXPECT_EQ(prompts(), QStringList{text(337) + tc.path("Survey0001.PDB") + "?"});
    EXPECT_TRUE(ctx().currentSurvey->neverBeenSaved);
}

TEST_F(FileCommands, ChoosersGivenTheWindowsDefaultFolderStartAtTheHomeFolder)
{
#ifdef Q_OS_WIN
    const QString here = QStringLiteral("C:\\");
#else
    const QString here = QDir::homePath();
#endif
    ctx().settings.forceNewPath = true;
    ctx().settings.forcePath = QStringLiteral("C:\\");
    trigger("mnuFileOpen");
    EXPECT_EQ(tc.dialogs.startFolders, QStringList{here});

    trigger("mnuFileNew");
    ASSERT_TRUE(ctx().currentSurvey->createNewRecord(1000001, 0, QString()));
    trigger("mnuFileSave");
    trigger("mnuFileSaveAs");
    // Save and Save As of the still-new survey each propose the same path: the folder, with a
    // separator added when it lacks one, plus Survey0001.
    const QString folder = here.endsWith(u'/') || here.endsWith(u'\\') ? here : here + u'/';
    EXPECT_EQ(tc.dialogs.proposedPaths, (QStringList{folder + "Survey0001", folder + "Survey0001"}));
}

// A survey that is already on disk is rewritten at its own path, with no question and no chooser.
TEST_F(FileCommands, SaveOfASavedSurveyAsksNothingAndWritesToItsPath)
{
    const QString path = surveyFile("Riverside.PDB", {1000001, 1000002});
    SurveyDocument *survey = openSurvey(ctx(), path);
    ASSERT_NE(survey, nullptr);
    const QByteArray before = tc.readFile("Riverside.PDB");
    survey->selectLines({1});
    survey->setSelLine(1);
    tc.dialogs.answers = {Dialogs::Yes};
    ASSERT_TRUE(survey->removeRecord());
    // Clears the removal question, so the check below sees only what Save shows.
    tc.dialogs.messages.clear();

    trigger("mnuFileSave");
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
    EXPECT_TRUE(tc.dialogs.fileCaptions.isEmpty());
    EXPECT_NE(tc.readFile("Riverside.PDB"), before);
    // Reading the file back fills ctx().table. Slots count from 1, so slot 1 holds the one logger
    // left, 1000002.
    ASSERT_EQ(readSurveyFile(ctx(), path), SurveyFileOk);
    EXPECT_EQ(ctx().table.surveyCount, 1);
    EXPECT_EQ(ctx().table.slot[1].serial, 1000002);
}

// Save As onto an existing file asks a critical Yes/No question whose default is the second
// button, No.
TEST_F(FileCommands, SaveAsAsksBeforeReplacingAFile)
{
    const QString path = surveyFile("A.PDB", {1000001});
    const QString other = surveyFile("B.PDB", {1000002, 1000003});
    const QByteArray otherBytes = tc.readFile("B.PDB");
    ASSERT_NE(openSurvey(ctx(), path), nullptr);

    tc.dialogs.files = {other};
    tc.dialogs.answers = {Dialogs::No};
    trigger("mnuFileSaveAs");
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, text(337) + other + "?");
    // The buttons value is the sum of the button set, the icon and the default-button flag.
    EXPECT_EQ(tc.dialogs.messages[0].buttons, Dialogs::YesNo + Dialogs::Critical + Dialogs::DefaultButton2);
    // No leaves B byte for byte as it was.
    EXPECT_EQ(tc.readFile("B.PDB"), otherBytes);
    // A saved survey proposes its own full path rather than a name in the default folder.
    EXPECT_EQ(tc.dialogs.proposedPaths, QStringList{path}) << "a saved survey proposes its own path";

    // Queued again, since each Save As takes its own file and its own answer.
    tc.dialogs.files = {other};
    tc.dialogs.answers = {Dialogs::Yes};
    trigger("mnuFileSaveAs");
    // Yes overwrites B with A's survey, and the survey now goes by B's path.
    EXPECT_EQ(tc.readFile("B.PDB"), tc.readFile("A.PDB"));
    EXPECT_EQ(ctx().currentSurvey->caption(), other);
}

// Export always appends .csv, so out.csv is written as out.csv.csv, both here and in the
// auto-export copy. The written name, not the survey's, enters the recent files.
TEST_F(FileCommands, ExportAppendsCsvEvenToACsvNameAndListsTheWrittenName)
{
    ASSERT_NE(openSurvey(ctx(), surveyFile("A.PDB", {1000001})), nullptr);
    const QString chosen = tc.path("out.csv");
    tc.dialogs.files = {chosen};
    trigger("mnuFileExport");
    EXPECT_EQ(tc.dialogs.fileCaptions, QStringList{text(332)});
    EXPECT_TRUE(QFile::exists(chosen + ".csv"));
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(ctx().settings.recentFiles[0], chosen + ".csv");
    EXPECT_TRUE(QFile::exists(tc.path("Ambulator/AutoExport/out.csv.csv")));
    // The written file must contain language text 500 to count as being in export form.
    EXPECT_TRUE(tc.readFile("out.csv.csv").contains(text(500).toUtf8())) << "written in export form";
    // An export changes neither the survey's saved state nor its caption.
    EXPECT_FALSE(ctx().currentSurvey->neverBeenSaved);
    EXPECT_EQ(ctx().currentSurvey->caption(), tc.path("A.PDB")) << "an export leaves the survey's own file alone";
}

// An export lands in recent entry 1, with its path as the action's data. Choosing that entry opens
// a second window, showing no message, that holds both loggers.
TEST_F(FileCommands, AnExportListedInTheRecentFilesOpensFromThere)
{
    ASSERT_NE(openSurvey(ctx(), surveyFile("A.PDB", {1000001, 1000002})), nullptr);
    tc.dialogs.files = {tc.path("Export1")};
    trigger("mnuFileExport");
    EXPECT_EQ(ctx().settings.recentFiles[0], tc.path("Export1.csv"));
    EXPECT_EQ(window->action("mnuFileMRU1")->data().toString(), tc.path("Export1.csv"));

    trigger("mnuFileMRU1");
    // On failure, the recorded prompts are joined with | to show what was said.
    EXPECT_TRUE(tc.dialogs.messages.isEmpty()) << prompts().join("|").toStdString();
    ASSERT_EQ(surveyWindows().size(), 2);
    EXPECT_EQ(surveyWindows()[1]->document()->caption(), tc.path("Export1.csv"));
    EXPECT_EQ(surveyWindows()[1]->document()->recordCount(), 2);
}

TEST_F(FileCommands, AFailedWriteIsReportedAndTheSurveyStaysUnsaved)
{
    trigger("mnuFileNew");
    SurveyDocument *survey = ctx().currentSurvey;
    ASSERT_TRUE(survey->createNewRecord(1000001, 0, QString()));
    // The chooser hands back a path in a folder that does not exist, so the write fails.
    tc.dialogs.files = {tc.path("no-such-folder/X.PDB")};
    trigger("mnuFileSave");
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    // Only the first ten characters of the write-failure text are compared; the rest of the shown
    // message is not checked.
    EXPECT_TRUE(tc.dialogs.messages[0].prompt.startsWith(surveyFileErrorText(ctx(), SurveyFileWriteFailure, true).left(10)));
    // A failed save leaves both flags set and the recent files unchanged.
    EXPECT_TRUE(survey->askForSave);
    EXPECT_TRUE(survey->neverBeenSaved);
    EXPECT_TRUE(ctx().settings.recentFiles[0].isEmpty());
}

// With no survey open, each of the five commands shows the same message. With an empty survey
// open, Export and New from window each give a message of their own.
TEST_F(FileCommands, CommandsWithoutASurveySayWhatIsMissing)
{
    for (const char *command : {"mnuFileSave", "mnuFileSaveAs", "mnuFileExport", "mnuFileClose", "mnuFileNewFromWindow"})
        trigger(command);
    EXPECT_EQ(prompts(), QStringList(5, text(129)));
    trigger("mnuFileNew");
    // Cleared, so only the two commands below are checked.
    tc.dialogs.messages.clear();
    trigger("mnuFileExport");
    trigger("mnuFileNewFromWindow");
    EXPECT_EQ(prompts(), (QStringList{text(331), text(150)}));
}

// The close question is Yes/No/Cancel with No as the default, and it names the survey's file.
TEST_F(FileCommands, CloseQuestionCancelKeepsEverythingNoDiscards)
{
    SurveyDocument *survey = openSurvey(ctx(), surveyFile("A.PDB", {1000001, 1000002, 1000003}));
    ASSERT_NE(survey, nullptr);
    // A fourth logger makes the survey unsaved, so Close has to ask.
    ASSERT_TRUE(survey->createNewRecord(1000004, 0, QString()));
    survey->selectLines({2, 3});
    survey->setSelLine(2);

    tc.dialogs.answers = {Dialogs::Cancel};
    trigger("mnuFileClose");
    settle();
    ASSERT_EQ(surveyWindows().size(), 1);
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, text(228) + tc.path("A.PDB") + "?");
    EXPECT_EQ(tc.dialogs.messages[0].buttons, Dialogs::YesNoCancel + Dialogs::Exclamation + Dialogs::DefaultButton2);
    EXPECT_EQ(tc.dialogs.messages[0].title, "Noctavox");
    EXPECT_EQ(survey->recordCount(), 4);
    EXPECT_EQ(survey->selectedLines(), (QList<int>{2, 3}));
    EXPECT_EQ(survey->selLine(), 2);

    // No closes without saving: the window goes, no survey is current, and the file still holds
    // three loggers.
    tc.dialogs.answers = {Dialogs::No};
    trigger("mnuFileClose");
    settle();
    EXPECT_TRUE(surveyWindows().isEmpty());
    EXPECT_EQ(ctx().currentSurvey, nullptr);
    ASSERT_EQ(readSurveyFile(ctx(), tc.path("A.PDB")), SurveyFileOk);
    EXPECT_EQ(ctx().table.surveyCount, 3) << "No leaves the file as it was";
}

// Yes starts a save; when its chooser is cancelled, the close is dropped as well.
TEST_F(FileCommands, CloseQuestionYesWhoseSaveIsCancelledKeepsTheWindow)
{
    trigger("mnuFileNew");
    ASSERT_TRUE(ctx().currentSurvey->createNewRecord(1000001, 0, QString()));
    tc.dialogs.answers = {Dialogs::Yes};
    tc.dialogs.files = {}; // the save dialog is cancelled
    trigger("mnuFileClose");
    settle();
    EXPECT_EQ(surveyWindows().size(), 1);
    // A never-saved survey is named in the question without a folder or a suffix.
    EXPECT_EQ(tc.dialogs.messages[0].prompt, text(228) + "Survey0001?");

    // With a file queued, the save succeeds and the close goes through.
    tc.dialogs.answers = {Dialogs::Yes};
    tc.dialogs.files = {tc.path("Saved.PDB")};
    trigger("mnuFileClose");
    settle();
    EXPECT_TRUE(surveyWindows().isEmpty());
    EXPECT_TRUE(QFile::exists(tc.path("Saved.PDB")));
}

// Each Open takes the next queued file. A .pdb suffix in any letter case opens a survey, a text
// file opens a document window titled with its path, and a missing file gives one message.
TEST_F(FileCommands, OpenTakesSurveysByTheirEndingAndAnythingElseAsADocument)
{
    const QString survey = surveyFile("North.pdb", {1000001});
    const QString notes = tc.writeFile("notes.txt", "first line\r\nsecond line\r\n");
    tc.dialogs.files = {survey, notes, tc.path("missing.log")};
    trigger("mnuFileOpen");
    trigger("mnuFileOpen");
    trigger("mnuFileOpen");
    ASSERT_EQ(children().size(), 2);
    EXPECT_EQ(surveyWindows().size(), 1);
    EXPECT_EQ(children()[1]->widget()->objectName(), "frmDocument");
    EXPECT_EQ(children()[1]->windowTitle(), notes);
    EXPECT_EQ(prompts(), QStringList{text(336) + tc.path("missing.log")});
    // Opening, unlike saving, does not add to the recent files.
    EXPECT_TRUE(ctx().settings.recentFiles[0].isEmpty()) << "opening leaves the recent files alone";
}

// A document window's Save proposes the window's caption as the name and writes the window's text
// unchanged; the caption then becomes the chosen path.
TEST_F(FileCommands, DocumentWindowSaveWritesItsTextUnderAChosenName)
{
    window->showDocument("Duplicates North.log", "serial 1000001 twice");
    ASSERT_TRUE(window->activeIsDocument());
    const QString target = tc.path("dupes.log");
    tc.dialogs.files = {target};
    trigger("mnuFileSave");
    EXPECT_EQ(tc.dialogs.proposedPaths, QStringList{"Duplicates North.log"});
    EXPECT_EQ(tc.readFile("dupes.log"), "serial 1000001 twice");
    EXPECT_EQ(window->activeDocumentCaption(), target);

    // Close saves too, asks before replacing the file it names, and leaves the window open.
    tc.dialogs.answers = {Dialogs::No};
    trigger("mnuFileClose");
    settle();
    // The question names target, the path the document window carries after its first save.
    EXPECT_EQ(prompts(), QStringList{text(337) + target + "?"});
    EXPECT_EQ(children().size(), 1);
}

// New from window copies the source's serials into an unsaved survey named like the source. Every
// other field is reset: the grid reference to its blank pattern, the readings to empty and the
// user comment to "comment".
TEST_F(FileCommands, NewFromCurrentWindowKeepsOnlyTheSerials)
{
    SurveyDocument *source = openSurvey(ctx(), surveyFile("North.PDB", {1000001, 1000002}));
    ASSERT_NE(source, nullptr);
    trigger("mnuFileNewFromWindow");
    ASSERT_EQ(surveyWindows().size(), 2);
    SurveyDocument *copy = surveyWindows()[1]->document();
    EXPECT_EQ(copy->caption(), "North.PDB");
    EXPECT_EQ(copy->dmaName, "North.PDB");
    EXPECT_TRUE(copy->askForSave);
    EXPECT_TRUE(copy->neverBeenSaved);
    ASSERT_EQ(copy->recordCount(), 2);
    const LoggerRecord &r = copy->record(2);
    EXPECT_EQ(r.serial, 1000002);
    EXPECT_EQ(r.gridRef, "__ ____ ____");
    EXPECT_TRUE(r.comment1.isEmpty() && r.comment2.isEmpty() && r.deployed.isEmpty() && r.received.isEmpty());
    EXPECT_EQ(r.reading(1), Reading());
    EXPECT_EQ(r.userComments, "comment");
    // The copy is independent: the source's second record keeps its own comment.
    EXPECT_EQ(source->record(2).comment1, "Logger 2") << "the source survey is untouched";
}

// Only filled recent entries show in the menu. Opening one stores its folder, with a trailing
// slash, as the default path. clearMRU hides every entry.
TEST_F(FileCommands, RecentFileEntryOpensTheSurveyAndRemembersItsFolder)
{
    const QString path = surveyFile("North.PDB", {1000001});
    ctx().settings.recentFiles = {path, "", "", ""};
    // The menu is rebuilt from the settings only when it is told they changed.
    window->recentFilesChanged();
    EXPECT_TRUE(window->action("mnuFileMRU1")->isVisible());
    EXPECT_FALSE(window->action("mnuFileMRU2")->isVisible());
    trigger("mnuFileMRU1");
    EXPECT_EQ(surveyWindows().size(), 1);
    EXPECT_EQ(ctx().settings.defaultPath, tc.dir.path() + "/");
    window->clearMRU();
    EXPECT_FALSE(window->action("mnuFileMRU1")->isVisible());
}

// ---- Start-up arguments and the hub ---------------------------------------------------

TEST_F(FileCommands, ArgumentsOpenInOrderAndAPathWithABlankIsOnePath)
{
    // A path that holds a blank is one argument. Arguments open in the order given, each in a
    // window of its own.
    QDir().mkpath(tc.path("my surveys"));
    const QString first = surveyFile("my surveys/North side.PDB", {1000001});
    const QString second = surveyFile("South.PDB", {1000002});
    processCommandLine(ctx(), {first, second});
    ASSERT_EQ(surveyWindows().size(), 2);
    EXPECT_EQ(surveyWindows()[0]->document()->caption(), first);
    EXPECT_EQ(surveyWindows()[1]->document()->caption(), second);
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
}

// /s= searches the hub folder for a serial. 01234567 matches the line written as 1234567, and the
// survey found opens with that logger selected.
TEST_F(FileCommands, HubSearchFindsASerialWrittenWithoutItsLeadingZero)
{
    QDir().mkpath(tc.path("archive/NoctaHub"));
    // An empty sibling folder that the search has to pass over.
    QDir().mkpath(tc.path("archive/aaa"));
    surveyFile("archive/NoctaHub/East.PDB", {1000001, 1234567});
    // Confirms that the file writes the serial without its leading zero, which the search must
    // still match.
    ASSERT_TRUE(tc.readFile("archive/NoctaHub/East.PDB").contains("\r\n1234567,"));

    processCommandLine(ctx(), {"/s=01234567"});
    ASSERT_EQ(surveyWindows().size(), 1);
    SurveyDocument *survey = ctx().currentSurvey;
    EXPECT_EQ(survey->dmaName, "East.PDB");
    EXPECT_EQ(survey->lineSerial(survey->selLine()), 1234567);

    // The survey is current already: it is not opened a second time.
    processCommandLine(ctx(), {"/s=01234567"});
    EXPECT_EQ(surveyWindows().size(), 1);
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());

    // An unknown serial is reported with the serial as it was typed.
    processCommandLine(ctx(), {"/s=07654321"});
    EXPECT_EQ(prompts(), QStringList{"Unable to find file with serial number 07654321"});
}

TEST_F(FileCommands, HubSearchSelectsTheLoggerByItsSerialNotByText)
{
    // Each serial's digits also stand inside another line's serial, before it in the list.
    QDir().mkpath(tc.path("Noctahub"));
    // 10000070 contains 1000007, and 21000007 contains both 1000007 and 2100000. A search by text
    // would therefore stop on an earlier line.
    surveyFile("Noctahub/East.PDB", {10000070, 21000007, 1000007, 2100000});
    const struct
    {
        const char *argument;
        qint32 selected;
    } cases[] = {
        {"/s=1000007", 1000007},
        {"/s=01000007", 1000007},
        {"/s=2100000", 2100000},
        {"/s=10000070", 10000070},
    };
    for (const auto &c : cases) {
        processCommandLine(ctx(), {c.argument});
        ASSERT_NE(ctx().currentSurvey, nullptr);
        SurveyDocument *survey = ctx().currentSurvey;
        EXPECT_EQ(survey->lineSerial(survey->selLine()), c.selected) << c.argument;
    }
    // All four searches land in the one survey that the first search opened.
    EXPECT_EQ(surveyWindows().size(), 1);
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());

    // View > Logger goes the same way.
    tc.dialogs.inputs = {QString("1000007")};
    viewLoggerCommand(ctx());
    EXPECT_EQ(ctx().currentSurvey->lineSerial(ctx().currentSurvey->selLine()), 1000007);
}

TEST_F(FileCommands, HubSearchWithoutAHubSaysWhereItLookedAndWhatToCreate)
{
    // With no hub folder, the search fails with one message that names the data folder in native
    // separators.
    EXPECT_FALSE(showLoggerFromHub(ctx(), "01234567"));
    ASSERT_EQ(prompts().size(), 1);
    const QString prompt = prompts()[0];
    EXPECT_TRUE(prompt.startsWith("Unable to find Noctahub directory")) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(text(710) + QDir::toNativeSeparators(ctx().dataFolder))) << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(text(711))) << prompt.toStdString();
    // A non-empty text 711 keeps the endsWith check from passing on an empty string.
    EXPECT_FALSE(text(711).isEmpty());
}

// SerialNumberToView holds seconds:serial. A value under 12 seconds old is used without asking;
// one 12 or more seconds old brings up the input box; one 3 seconds in the future is still used.
TEST_F(FileCommands, ViewLoggerTakesAFreshSerialFromTheSettingsOrAsks)
{
    QDir().mkpath(tc.path("Noctahub"));
    surveyFile("Noctahub/West.pdb", {1000001});
    const qint64 now = 1'800'000'000;
    // A UTC time has no offset, so its seconds are the local seconds the rule compares.
    ctx().setClock(std::make_shared<ManualClock>(QDateTime::fromSecsSinceEpoch(now, Qt::UTC)));
    struct Case
    {
        qint64 age;
        bool asks;
    };
    // Worked example: with now = 1,800,000,000, age 11 stores 1799999989:01000001 and shows that
    // serial, while age 12 stores 1799999988 and asks.
    for (const Case c : {Case{11, false}, Case{12, true}, Case{-3, false}}) {
        // Prompts are counted by difference, since earlier passes leave theirs in the list.
        const QStringList before = tc.dialogs.inputPrompts;
        // A cancelled input box means a pass that asks opens nothing.
        tc.dialogs.inputs = {std::optional<QString>()}; // the input box is cancelled
        ctx().store.writeString("SerialNumberToView", QString::number(now - c.age) + ":01000001");
        viewLoggerCommand(ctx());
        EXPECT_EQ(tc.dialogs.inputPrompts.size() - before.size(), c.asks ? 1 : 0) << "age " << c.age;
    }
    EXPECT_EQ(surveyWindows().size(), 1) << "the hub survey opened once";
    EXPECT_EQ(tc.dialogs.inputPrompts, QStringList{"Enter Serial Number"});
    EXPECT_TRUE(tc.dialogs.messages.isEmpty());
}

} // namespace

// The walk from root finds nothing through two upward links, then finds the hub folder under z
// once that folder exists.
TEST(HubFolder, LinksPointingUpTheTreeEndTheSearch)
{
    QTemporaryDir root;
    QDir().mkpath(root.filePath("a/b"));
    // Two links upwards: without a memory of the folders searched, the walk never ends.
    ASSERT_TRUE(QFile::link(root.path(), root.filePath("a/b/up")));
    ASSERT_TRUE(QFile::link(root.filePath("a"), root.filePath("a/b/back")));
    EXPECT_EQ(findHubFolder(root.path()), QString());

    QDir().mkpath(root.filePath("z/Noctahub"));
    EXPECT_EQ(findHubFolder(root.path()), root.filePath("z/Noctahub"));
}

// A named pipe and a link to /dev/zero both carry a document suffix. openDocument refuses each of
// them with the same message a missing file gets.
TEST_F(FileCommands, APipeOrADeviceIsNotOpenedAsADocument)
{
    const QString fifo = tc.path("notes.txt");
    // POSIX mkfifo; reading a pipe with no writer would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString zero = tc.path("zero.txt");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    for (const QString &path : {fifo, zero}) {
        tc.dialogs.messages.clear();
        EXPECT_FALSE(openDocument(ctx(), path));
        ASSERT_EQ(tc.dialogs.messages.size(), 1);
        EXPECT_EQ(tc.dialogs.messages[0].prompt, ctx().langText(336) + path);
    }
}
