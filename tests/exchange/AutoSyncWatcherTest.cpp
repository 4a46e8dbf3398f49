// The watched import folder on a real folder, with the test standing in for the timers.

#include "WindowFixture.h"

#include "exchange/AutoSyncWatcherWindow.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Builds the watcher window over the fixture's main window and creates both the import and target
// folders before each test. Moves therefore succeed unless a test removes a folder itself.
class AutoSyncWatcherTest : public WindowFixture
{
protected:
    AutoSyncWatcherTest()
        : watcherWindow(ctx(), window.get())
    {
        QDir().mkpath(importFolder());
        QDir().mkpath(targetFolder());
    }

    AutoSyncWatcher &watcher() { return watcherWindow.watcher(); }
    QString importFolder() { return watcher().importFolder(); }
    QString targetFolder() { return watcher().targetFolder(); }

    // A survey file arriving in the import folder.
    void arrive(const QString &name, qint32 serial = 1000001)
    {
        const QString path = surveyFile(QStringLiteral("arriving.pdb"), {serial});
        ASSERT_TRUE(QFile::rename(path, QDir(importFolder()).filePath(name)));
    }

    QStringList listed()
    {
        QStringList names;
        // Returns the names as the list widget shows them, so order checks see the display order.
        auto *list = watcherWindow.findChild<QListWidget *>(QStringLiteral("lstImportFiles"));
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
    }

    // Only checks whether the timer is running; the tests call the watcher's slots themselves
    // instead of waiting for the timer to fire.
    bool timerActive(const char *name)
    {
        return watcherWindow.findChild<QTimer *>(QLatin1String(name))->isActive();
    }

    bool showing() { return watcherWindow.isVisible(); }

    void click(const char *button)
    {
        watcherWindow.findChild<QPushButton *>(QLatin1String(button))->click();
    }

    bool inImport(const QString &name) { return QFile::exists(QDir(importFolder()).filePath(name)); }
    bool inTarget(const QString &name) { return QFile::exists(QDir(targetFolder()).filePath(name)); }

    AutoSyncWatcherWindow watcherWindow;
};

} // namespace

TEST_F(AutoSyncWatcherTest, ShowsTheUpperAndLowerCaseSurveysThatArrive)
{
    // Before any check, the folder timer runs and the listing timer does not.
    EXPECT_FALSE(showing());
    EXPECT_TRUE(timerActive("tmrCheckFolder"));
    EXPECT_FALSE(timerActive("tmrListFiles"));
    watcher().checkFolder();
    EXPECT_FALSE(showing()) << "an empty folder shows nothing";

    // Only names ending in .csv, in either case, count. The .txt file and the directory named
    // d.csv are left out, and the two surveys are listed in name order.
    arrive(QStringLiteral("b.csv"));
    arrive(QStringLiteral("a.CSV"));
    arrive(QStringLiteral("c.txt"));
    QDir(importFolder()).mkdir(QStringLiteral("d.csv"));
    watcher().checkFolder();
    ASSERT_TRUE(showing());
    EXPECT_EQ(watcherWindow.windowTitle(), QStringLiteral("Noctavox Auto-Sync"));
    EXPECT_EQ(listed(), (QStringList{"a.CSV", "b.csv"}));
    // Once the window shows, the watcher swaps timers: folder checking stops and periodic listing
    // starts.
    EXPECT_FALSE(timerActive("tmrCheckFolder"));
    EXPECT_TRUE(timerActive("tmrListFiles"));
}

TEST_F(AutoSyncWatcherTest, WaitsForTheMainWindowAnOpenDialogAndALongOperation)
{
    arrive(QStringLiteral("a.csv"));
    // A minimised main window holds the announcement back.
    window->showMinimized();
    QApplication::processEvents();
    watcher().checkFolder();
    EXPECT_FALSE(showing()) << "announced while the main window is minimised";
    window->showNormal();
    QApplication::processEvents();

    // An application-modal dialog also holds it back. Each condition is cleared before the next
    // one, so only one is in force at each check.
    QDialog question(window.get());
    question.setWindowModality(Qt::ApplicationModal);
    question.show();
    QApplication::processEvents();
    watcher().checkFolder();
    EXPECT_FALSE(showing()) << "announced over an open dialog";
    question.hide();
    QApplication::processEvents();

    // A busy context is the third condition that holds it back.
    ctx().setBusy(true);
    watcher().checkFolder();
    EXPECT_FALSE(showing()) << "announced during a long operation";
    ctx().setBusy(false);

    // With none of the three in force, the same check shows the window.
    watcher().checkFolder();
    EXPECT_TRUE(showing());
}

TEST_F(AutoSyncWatcherTest, TheListFollowsTheFolderAndAnEmptyFolderHidesIt)
{
    arrive(QStringLiteral("a.csv"));
    arrive(QStringLiteral("b.csv"));
    watcher().checkFolder();
    auto *list = watcherWindow.findChild<QListWidget *>(QStringLiteral("lstImportFiles"));
    // Selecting row 1 lets the test tell whether listFiles rebuilt the list, because the selection
    // must survive when the folder is unchanged.
    list->setCurrentRow(1);

    watcher().listFiles();
    EXPECT_EQ(list->currentRow(), 1) << "an unchanged folder redrew the list";

    // The rename changes the folder's contents, so this listing must show b.csv and c.csv.
    ASSERT_TRUE(QFile::rename(QDir(importFolder()).filePath("a.csv"), QDir(importFolder()).filePath("c.csv")));
    watcher().listFiles();
    EXPECT_EQ(listed(), (QStringList{"b.csv", "c.csv"}));

    // Emptying the folder hides the window and hands control back to the folder timer.
    QFile::remove(QDir(importFolder()).filePath("b.csv"));
    QFile::remove(QDir(importFolder()).filePath("c.csv"));
    watcher().listFiles();
    EXPECT_FALSE(showing());
    EXPECT_TRUE(timerActive("tmrCheckFolder"));
    EXPECT_FALSE(timerActive("tmrListFiles"));
}

TEST_F(AutoSyncWatcherTest, ImportMovesTheFilesAndOpensThemWhenAsked)
{
    arrive(QStringLiteral("a.csv"), 1000001);
    arrive(QStringLiteral("b.CSV"), 1000002);
    watcher().checkFolder();
    // The single Yes answers the question asked after the move, text(670), and leads to both files
    // being opened.
    tc.dialogs.answers = {Dialogs::Yes};
    click("cmdImport");

    EXPECT_EQ(prompts(), QStringList{text(670)});
    EXPECT_FALSE(showing());
    EXPECT_EQ(watcher().mode(), AutoSyncWatcher::Mode::Watching);
    // Files with the lower- and upper-case extension both leave the import folder for the target
    // folder.
    for (const char *name : {"a.csv", "b.CSV"}) {
        EXPECT_FALSE(inImport(name)) << name;
        EXPECT_TRUE(inTarget(name)) << name;
    }
    // The opened windows follow the listed order and are captioned with their target paths.
    const QList<SurveyWindow *> opened = surveyWindows();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0]->document()->caption(), QDir(targetFolder()).filePath("a.csv"));
    EXPECT_EQ(opened[1]->document()->caption(), QDir(targetFolder()).filePath("b.CSV"));
}

TEST_F(AutoSyncWatcherTest, ANameClashBlocksTheImportUntilResolved)
{
    arrive(QStringLiteral("a.csv"));
    arrive(QStringLiteral("b.csv"));
    // A different survey, copied into the target folder as b.csv, creates the name clash.
    surveyFile(QStringLiteral("old.pdb"), {1000009});
    ASSERT_TRUE(QFile::copy(tc.path("old.pdb"), QDir(targetFolder()).filePath("b.csv")));
    watcher().checkFolder();

    // Cancel on the clash message moves no file, not even a.csv, which has no clash, and the
    // window stays showing.
    tc.dialogs.answers = {Dialogs::Cancel};
    click("cmdImport");
    const QString clash =
        "Files exist in the target folder with the same file names as the imported files.  "
        "Please resolve this by removing or archiving existing files before importing new files.\n\n"
        "Target folder: \n   " + QDir::toNativeSeparators(targetFolder()) + "\n\nFiles with existing target:\n   b.csv";
    EXPECT_EQ(prompts(), QStringList{clash});
    EXPECT_TRUE(showing());
    EXPECT_TRUE(inImport("a.csv"));
    EXPECT_TRUE(inImport("b.csv"));
    EXPECT_FALSE(inTarget("a.csv"));

    // The user archives the old file while the question is open, then retries.
    tc.dialogs.messages.clear();
    // The callback runs while the clash question is open and renames the old target file away, so
    // Retry then finds no clash.
    tc.dialogs.whileMessageOpen = [this](const QString &prompt) {
        if (prompt.startsWith("Files exist"))
            QFile::rename(QDir(targetFolder()).filePath("b.csv"), QDir(targetFolder()).filePath("b.old"));
    };
    // Retry checks the folder again. No, given to the question after the move, leaves the moved
    // files unopened.
    tc.dialogs.answers = {Dialogs::Retry, Dialogs::No};
    click("cmdImport");
    EXPECT_EQ(prompts(), (QStringList{clash, text(670)}));
    EXPECT_TRUE(inTarget("a.csv"));
    EXPECT_TRUE(inTarget("b.csv"));
    EXPECT_TRUE(surveyWindows().isEmpty()) << "No opened the files";
}

TEST_F(AutoSyncWatcherTest, CancelAfterAFailedMoveKeepsTheFile)
{
    arrive(QStringLiteral("a.csv"));
    watcher().checkFolder();
    // Without the receive folder the move fails.
    ASSERT_TRUE(QDir(targetFolder()).removeRecursively());
    tc.dialogs.answers = {Dialogs::Cancel};
    click("cmdImport");

    // The expected text is built from text(666): its literal \n sequences become line breaks, and
    // both placeholders become native-separator paths.
    QString failed = text(666).replace("\\n", "\n");
    failed.replace("<SourceFileName>", QDir::toNativeSeparators(QDir(importFolder()).filePath("a.csv")));
    failed.replace("<TargetFileName>", QDir::toNativeSeparators(QDir(targetFolder()).filePath("a.csv")));
    // Cancel on the failure message brings text(667) and hides the window, while the unmoved file
    // stays in the import folder.
    EXPECT_EQ(prompts(), (QStringList{failed, text(667)}));
    EXPECT_TRUE(inImport("a.csv")) << "the file that was not imported is gone";
    EXPECT_FALSE(showing());

    // Retry after the folder is back moves it.
    watcher().checkFolder();
    ASSERT_TRUE(showing());
    tc.dialogs.messages.clear();
    // The opening of text(666) identifies the failure message. The callback recreates the target
    // folder while it is open, so Retry succeeds.
    tc.dialogs.whileMessageOpen = [this](const QString &prompt) {
        if (prompt.startsWith(text(666).left(10)))
            QDir().mkpath(targetFolder());
    };
    tc.dialogs.answers = {Dialogs::Retry, Dialogs::No};
    click("cmdImport");
    // There are two prompts: the move failure, then the question after the move, answered No.
    EXPECT_EQ(prompts().size(), 2);
    EXPECT_EQ(prompts().value(1), text(670));
    EXPECT_FALSE(inImport("a.csv"));
    EXPECT_TRUE(inTarget("a.csv"));
}

TEST_F(AutoSyncWatcherTest, CloseDeletesOnlyWhenAnsweredYes)
{
    arrive(QStringLiteral("a.csv"));
    arrive(QStringLiteral("b.csv"));
    watcher().checkFolder();

    // No to the close question, text(669) with its line breaks restored, keeps the window and both
    // files.
    tc.dialogs.answers = {Dialogs::No};
    click("cmdClose");
    EXPECT_EQ(prompts(), QStringList{text(669).replace("\\n", "\n")});
    EXPECT_TRUE(showing());
    EXPECT_TRUE(inImport("a.csv"));
    EXPECT_TRUE(inImport("b.csv"));

    // Yes deletes the import files rather than moving them, so nothing reaches the target folder.
    tc.dialogs.answers = {Dialogs::Yes};
    click("cmdClose");
    EXPECT_FALSE(showing());
    EXPECT_FALSE(inImport("a.csv"));
    EXPECT_FALSE(inImport("b.csv"));
    EXPECT_FALSE(inTarget("a.csv"));
}

TEST_F(AutoSyncWatcherTest, EscapeHidesTheWindowAndKeepsTheFiles)
{
    arrive(QStringLiteral("a.csv"));
    watcher().checkFolder();
    // Escape hides the window without asking anything, folder checking resumes, and the file
    // stays.
    QTest::keyClick(&watcherWindow, Qt::Key_Escape);
    EXPECT_FALSE(showing());
    EXPECT_TRUE(timerActive("tmrCheckFolder"));
    EXPECT_TRUE(inImport("a.csv"));
    EXPECT_TRUE(prompts().isEmpty());
}
