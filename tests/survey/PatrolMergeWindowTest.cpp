#include "WindowFixture.h"

#include "app/FileCommands.h"
#include "data/SurveyFile.h"
#include "survey/SurveyLoader.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>

using MergeCommands = WindowFixture;

namespace {

bool menusEnabled(MainWindow &window)
{
    for (QAction *a : window.menuBar()->actions())
        if (!a->isEnabled())
            return false;
    return true;
}

} // namespace

TEST_F(MergeCommands, PatrolMergeOpensTheDestinationBesideThePatrol)
{
    const QString north = surveyFile("North.pdb", {1000001, 1000002});
    const QString patrolPath = surveyFile("DMA_North.pdb", {1000002, 1000003});
    ASSERT_NE(openSurvey(ctx(), patrolPath), nullptr);
    // The patrol's newest reading differs from the destination's.
    SurveyDocument *patrol = ctx().currentSurvey;
    ctx().table.slot[0] = patrol->record(1);
    ctx().table.slot[0].setReadingDate(1, "2026/12/01");
    patrol->putLocalRecByIndex(0, 1);

    tc.dialogs.files = {tc.path("notes.txt"), north};
    trigger("mnuFileMerge");
    EXPECT_EQ(prompts(), QStringList{text(316)});
    EXPECT_EQ(tc.dialogs.fileCaptions.value(0), text(314));

    tc.dialogs.messages.clear();
    trigger("mnuFileMerge");
    EXPECT_EQ(prompts(), QStringList{text(225) + north + ".000"});
    ASSERT_EQ(surveyWindows().size(), 2);
    EXPECT_EQ(surveyWindows()[1]->document()->caption(), north);
    EXPECT_EQ(surveyWindows()[1]->document()->recordCount(), 3);
    EXPECT_TRUE(menusEnabled(*window));
    bool reportShown = false;
    for (QMdiSubWindow *w : children())
        reportShown = reportShown || w->windowTitle() == "Merge DMA_North.pdb.log";
    EXPECT_TRUE(reportShown);
}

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
    ASSERT_EQ(surveyWindows().size(), 1);
    SurveyDocument *reopened = surveyWindows()[0]->document();
    EXPECT_EQ(reopened->caption(), west);
    ASSERT_EQ(reopened->recordCount(), 1);
    EXPECT_EQ(reopened->record(1).serial, 1000001);
    EXPECT_EQ(reopened->record(1).readingDate(1), "2026/12/01");
    EXPECT_TRUE(menusEnabled(*window));
}

TEST_F(MergeCommands, MergeByLocationIntoANeverSavedSurveyIsRefusedAtOnce)
{
    const QString west = surveyFile("West.pdb", {1000001});
    ctx().table.slot[1].setReadingDate(1, "2026/12/01");
    ASSERT_EQ(writeSurveyFile(ctx(), tc.path("DMA_West.pdb"), false, false), SurveyFileOk);
    ASSERT_NE(openSurvey(ctx(), west), nullptr);
    const QByteArray before = tc.readFile("West.pdb");
    // A window made from another takes its bare file title as caption; in the working
    // folder that title names the other survey's file.
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(tc.dir.path());

    trigger("mnuFileNewFromWindow");
    trigger("mnuFileNew");
    ASSERT_TRUE(ctx().currentSurvey->createNewRecord(1000009, 0, QString()));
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
        EXPECT_TRUE(survey->askForSave);
        EXPECT_TRUE(survey->neverBeenSaved);
        EXPECT_TRUE(menusEnabled(*window));
    }
    QDir::setCurrent(workingFolder);
    EXPECT_EQ(tc.readFile("West.pdb"), before);
    EXPECT_EQ(QDir(tc.dir.path()).entryList({"*.0*", "Survey*"}), QStringList());
}

TEST_F(MergeCommands, NeedACurrentSurveyWithLoggers)
{
    trigger("mnuFileMerge");
    trigger("mnuFileMergeByCoordinate");
    trigger("mnuFileImportRoamstead");
    EXPECT_EQ(prompts(), (QStringList{text(129), text(129), text(129)}));
    EXPECT_TRUE(tc.dialogs.fileCaptions.isEmpty());
}
