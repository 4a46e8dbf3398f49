/*
 * Drives the File menu's merge commands through the main window fixture. Each test builds survey
 * files with surveyFile, opens one as the current survey and queues the file chooser's answers in
 * tc.dialogs.files. It then fires a menu action by name with trigger and checks the recorded
 * prompts, the survey windows, the report window and the menu state. The scripted dialogs record
 * every message, caption and start folder, so tests clear them between triggers when only the
 * later ones matter. One test changes the process working folder and restores it before its final
 * checks.
 */
#include "WindowFixture.h"

#include "app/FileCommands.h"
#include "data/SurveyFile.h"
#include "survey/SurveyLoader.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextEdit>

using MergeCommands = WindowFixture;

namespace {

// Returns false at the first disabled top-level action of the menu bar, so every merge outcome,
// refused or done, must leave the whole menu bar usable; an empty menu bar counts as enabled.
bool menusEnabled(MainWindow &window)
{
    for (QAction *a : window.menuBar()->actions())
        if (!a->isEnabled())
            return false;
    return true;
}

} // namespace

// DMA_North.pdb is the current survey and North.pdb the destination; they share serial 1000002, so
// the merged destination holds three loggers, 1000001 to 1000003.
TEST_F(MergeCommands, PatrolMergeOpensTheDestinationBesideThePatrol)
{
    const QString north = surveyFile("North.pdb", {1000001, 1000002});
    const QString patrolPath = surveyFile("DMA_North.pdb", {1000002, 1000003});
    ASSERT_NE(openSurvey(ctx(), patrolPath), nullptr);
    // The patrol's newest reading differs from the destination's.
    SurveyDocument *patrol = ctx().currentSurvey;
    // Record 1 is the logger both files hold; it is copied out through table slot 0, its first
    // reading date changed, and written back so the merge has a differing reading to carry over.
    ctx().table.slot[0] = patrol->record(1);
    ctx().table.slot[0].setReadingDate(1, "2026/12/01");
    patrol->putLocalRecByIndex(0, 1);

    // The first merge takes notes.txt from the chooser and is refused with text(316); only the
    // second merge gets North.pdb.
    tc.dialogs.files = {tc.path("notes.txt"), north};
    trigger("mnuFileMerge");
    EXPECT_EQ(prompts(), QStringList{text(316)});
    // Both checks belong to the first trigger: the refusal prompt and the chooser's caption.
    EXPECT_EQ(tc.dialogs.fileCaptions.value(0), text(314));

    // Cleared so prompts() holds only the second merge's messages.
    tc.dialogs.messages.clear();
    trigger("mnuFileMerge");
    // The single prompt is text(225) followed by the destination path with .000 appended.
    EXPECT_EQ(prompts(), QStringList{text(225) + north + ".000"});
    // The destination opens as a second survey window, captioned with its path and holding the
    // union of both serial lists.
    ASSERT_EQ(surveyWindows().size(), 2);
    EXPECT_EQ(surveyWindows()[1]->document()->caption(), north);
    EXPECT_EQ(surveyWindows()[1]->document()->recordCount(), 3);
    EXPECT_TRUE(menusEnabled(*window));
    // The merge log opens as an MDI child titled after the patrol file's name.
    bool reportShown = false;
    for (QMdiSubWindow *w : children())
        reportShown = reportShown || w->windowTitle() == "Merge DMA_North.pdb.log";
    EXPECT_TRUE(reportShown);
}

// Merge by coordinate from West.pdb: the patrol file's one logger has serial 1000007, yet
// afterwards the survey's only logger is still 1000001 and carries the patrol's reading date.
TEST_F(MergeCommands, MergeByLocationReopensTheSurvey)
{
    const QString west = surveyFile("West.pdb", {1000001});
    ASSERT_NE(openSurvey(ctx(), west), nullptr);
    ctx().table.slot[1] = logger(1000007);
    ctx().table.slot[1].setReadingDate(1, "2026/12/01");
    ctx().table.surveyCount = 1;
    ASSERT_EQ(writeSurveyFile(ctx(), tc.path("DMA_West.pdb"), false, false), SurveyFileOk);

    tc.dialogs.files = {tc.path("DMA_West.pdb")};
    trigger("mnuFileMergeByCoordinate");
    EXPECT_EQ(prompts(), QStringList{text(225) + west + ".000"});
    // The survey reopens in place, so there is still one survey window.
    ASSERT_EQ(surveyWindows().size(), 1);
    SurveyDocument *reopened = surveyWindows()[0]->document();
    EXPECT_EQ(reopened->caption(), west);
    ASSERT_EQ(reopened->recordCount(), 1);
    EXPECT_EQ(reopened->record(1).serial, 1000001);
    EXPECT_EQ(reopened->record(1).readingDate(1), "2026/12/01");
    EXPECT_TRUE(menusEnabled(*window));
}

// Two never-saved windows, one made from West.pdb's window and one new with logger 1000009, are
// each made current and sent a merge by coordinate; each is refused with text(704) before any
// chooser opens.
TEST_F(MergeCommands, MergeByLocationIntoANeverSavedSurveyIsRefusedAtOnce)
{
    const QString west = surveyFile("West.pdb", {1000001});
    ctx().table.slot[1].setReadingDate(1, "2026/12/01");
    ASSERT_EQ(writeSurveyFile(ctx(), tc.path("DMA_West.pdb"), false, false), SurveyFileOk);
    ASSERT_NE(openSurvey(ctx(), west), nullptr);
    // The destination's bytes, compared at the end to show neither refusal touched it.
    const QByteArray before = tc.readFile("West.pdb");
    // A window made from another takes its bare file title as caption; in the working
    // folder that title names the other survey's file.
    const QString workingFolder = QDir::currentPath();
    // In the test folder the caption of the window made from West.pdb names a real file, so the
    // refusal has to rest on the window never having been saved rather than on its caption.
    QDir::setCurrent(tc.dir.path());

    trigger("mnuFileNewFromWindow");
    trigger("mnuFileNew");
    ASSERT_TRUE(ctx().currentSurvey->createNewRecord(1000009, 0, QString()));
    // The first window is West.pdb's own; mid(1) visits only the two made here.
    for (SurveyWindow *made : surveyWindows().mid(1)) {
        SurveyDocument *survey = made->document();
        SCOPED_TRACE(survey->caption().toStdString());
        survey->makeCurrentSurvey();
        tc.dialogs.messages.clear();
        tc.dialogs.fileCaptions.clear();
        tc.dialogs.files = {tc.path("DMA_West.pdb")};

        trigger("mnuFileMergeByCoordinate");

        EXPECT_EQ(prompts(), QStringList{text(704)});
        EXPECT_TRUE(tc.dialogs.fileCaptions.isEmpty()) << "no patrol file is asked for";
        EXPECT_EQ(surveyWindows().size(), 3);
        // The refused merge leaves both the unsaved and never-saved flags set.
        EXPECT_TRUE(survey->askForSave);
        EXPECT_TRUE(survey->neverBeenSaved);
        EXPECT_TRUE(menusEnabled(*window));
    }
    // The working folder is restored before the file checks.
    QDir::setCurrent(workingFolder);
    EXPECT_EQ(tc.readFile("West.pdb"), before);
    // No file matching *.0* (the form of the .000 name in a merge prompt) or Survey* may appear in
    // the test folder.
    EXPECT_EQ(QDir(tc.dir.path()).entryList({"*.0*", "Survey*"}), QStringList());
}

// For both merge commands the report must end up as the topmost, active MDI child, show every line
// without scrolling, lie inside the MDI viewport, and leave a survey current.
TEST_F(MergeCommands, TheReportComesToTheFrontShowingEveryLine)
{
    // A fixed window size gives the report room; processEvents lets the resize settle before any
    // child is placed.
    window->resize(1200, 900);
    QApplication::processEvents();
    const struct
    {
        const char *command;
        const char *report;
        int leastLines; // the patrol merge lists the 40 loggers the destination lacks
    } cases[] = {{"mnuFileMerge", "Merge DMA_North.pdb.log", 40}, {"mnuFileMergeByCoordinate", "Merge North.pdb.log", 5}};
    for (const auto &c : cases) {
        // Every child of the previous case is closed and its deferred deletion run, so the
        // stacking order starts from this case's windows only.
        for (QMdiSubWindow *w : children())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Loggers the destination lacks make the report longer than a new window shows.
        QList<qint32> patrolSerials;
        // Serials 1000100 to 1000139, none shared with North.pdb, so each one adds a report line.
        for (int i = 0; i < 40; ++i)
            patrolSerials.append(1000100 + i);
        const QString north = surveyFile("North.pdb", {1000001, 1000002});
        const QString patrolPath = surveyFile("DMA_North.pdb", patrolSerials);
        // The patrol merge runs with the patrol file current and North.pdb chosen; the merge by
        // coordinate runs the other way round.
        ASSERT_NE(openSurvey(ctx(), std::string(c.command) == "mnuFileMerge" ? patrolPath : north), nullptr);
        tc.dialogs.files = {std::string(c.command) == "mnuFileMerge" ? north : patrolPath};
        trigger(c.command);

        // StackingOrder lists children back to front, so last() is the topmost.
        QMdiSubWindow *front = window->mdiArea()->subWindowList(QMdiArea::StackingOrder).last();
        EXPECT_EQ(front->windowTitle(), QString(c.report)) << c.command;
        EXPECT_EQ(window->mdiArea()->activeSubWindow(), front) << c.command;
        auto *text = front->findChild<QTextEdit *>();
        ASSERT_NE(text, nullptr) << c.command;
        EXPECT_GT(text->document()->lineCount(), c.leastLines) << c.command;
        // A scroll bar maximum of 0 means it has no range, so no line is out of view.
        EXPECT_EQ(text->verticalScrollBar()->maximum(), 0) << c.command << ": every line in sight";
        EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0) << c.command;
        EXPECT_TRUE(window->mdiArea()->viewport()->rect().contains(front->geometry())) << c.command;
        EXPECT_NE(ctx().currentSurvey, nullptr) << "the merged survey is still the one the commands act on";
    }
}

TEST_F(MergeCommands, TheChooserStartsInTheDefaultFolderNotTheProgramFolder)
{
#ifdef Q_OS_WIN
    const QString home = QStringLiteral("C:\\");
#else
    const QString home = QDir::homePath();
#endif
    ASSERT_NE(openSurvey(ctx(), surveyFile("North.pdb", {1000001})), nullptr);
    const struct
    {
        const char *name;
        bool force;
        QString forcePath;
        QString lastUsed;
        QString start;
    } cases[] = {
        {"the folder last used", false, "C:\\", tc.path("surveys/"), tc.path("surveys/")},
        {"nothing used yet: the default folder", false, "C:\\", "", home},
        {"the folder the options fix", true, tc.path("fixed"), tc.path("surveys/"), tc.path("fixed")},
    };
    for (const auto &c : cases) {
        ctx().settings.forceNewPath = c.force;
        ctx().settings.forcePath = c.forcePath;
        ctx().settings.defaultPath = c.lastUsed;
        tc.dialogs.startFolders.clear();
        trigger("mnuFileMerge"); // cancelled
        trigger("mnuFileMergeByCoordinate");
        // Each trigger records one start folder, so the list holds two equal entries.
        EXPECT_EQ(tc.dialogs.startFolders, QStringList(2, c.start)) << c.name;
    }
}

// With no survey open, all three commands stop at text(129) and none opens a chooser.
TEST_F(MergeCommands, NeedACurrentSurveyWithLoggers)
{
    trigger("mnuFileMerge");
    trigger("mnuFileMergeByCoordinate");
    trigger("mnuFileImportRoamstead");
    EXPECT_EQ(prompts(), (QStringList{text(129), text(129), text(129)}));
    EXPECT_TRUE(tc.dialogs.fileCaptions.isEmpty());
}
