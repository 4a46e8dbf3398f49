// The catalogue window offscreen, opened from the Search menu, over survey files in the
// test's own folders.

#include "WindowFixture.h"

#include "exchange/CatalogueWindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class CatalogueWindowTest : public WindowFixture
{
protected:
    // Each test searches a surveys folder under the context's path. Surveys are written elsewhere
    // and renamed into it.
    CatalogueWindowTest()
    {
        folder = tc.path(QStringLiteral("surveys"));
        QDir().mkpath(folder);
    }

    // A survey in the searched folder.
    void survey(const QString &name, const QList<qint32> &serials)
    {
        const QString path = surveyFile(QStringLiteral("written.pdb"), serials);
        ASSERT_TRUE(QFile::rename(path, QDir(folder).filePath(name)));
    }

    // Opens the window through the Search menu item and finds it under the main window by its
    // object name.
    CatalogueWindow *open()
    {
        trigger("mnuSearchCatalogue");
        auto *w = window->findChild<CatalogueWindow *>(QStringLiteral("frmCatalogue"));
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Opens the window and chooses the folder through its chooser.
    CatalogueWindow *openOn(const QString &chosen)
    {
        CatalogueWindow *w = open();
        tc.dialogs.folders = {chosen};
        button(w, "cmdBrowse")->click();
        return w;
    }

    // A missing child is reported as a test failure and returned as null.
    template <class W = QPushButton>
    static W *child(CatalogueWindow *w, const char *name)
    {
        W *c = w->findChild<W *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QPushButton *button(CatalogueWindow *w, const char *name) { return child(w, name); }

    static QStringList items(CatalogueWindow *w, const char *list)
    {
        QStringList out;
        auto *l = child<QListWidget>(w, list);
        for (int i = 0; i < l->count(); ++i)
            out.append(l->item(i)->text());
        return out;
    }

    // Selecting all first makes the typing replace the box's text. An empty value is typed as
    // Delete on that selection, which leaves the box empty.
    static void type(CatalogueWindow *w, const QString &serial)
    {
        auto *box = child<QLineEdit>(w, "TxtSerial");
        box->selectAll();
        if (serial.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, serial);
    }

    // Clicks Find and lets the search run its course.
    static void find(CatalogueWindow *w)
    {
        // The click starts a search that advances through the event loop. Spinning at most 1000
        // turns makes a stuck search fail the check instead of hanging.
        button(w, "cmdFind")->click();
        for (int turns = 0; w->catalogue().searching() && turns < 1000; ++turns)
            QApplication::processEvents();
        EXPECT_FALSE(w->catalogue().searching());
    }

    static bool serialButtonsEnabled(CatalogueWindow *w)
    {
        return button(w, "cmdAddSerial")->isEnabled() && button(w, "cmdRemoveSer")->isEnabled()
            && button(w, "cmdClearSer")->isEnabled();
    }

    // Found entries are shown with native separators, so the expected paths are built the same
    // way.
    QString inFolder(const QString &name) { return QDir::toNativeSeparators(QDir(folder).filePath(name)); }

    QString folder;
};

} // namespace

TEST_F(CatalogueWindowTest, FindsTheFilesThatHoldTheSerialsOnceEach)
{
    survey("north.pdb", {1000001, 1000100});
    survey("east.csv", {1000100});
    survey("south.PDB", {1000200});
    // surveyCount is zeroed so the test can check afterwards that searching left the program's
    // table alone.
    ctx().table.surveyCount = 0;

    CatalogueWindow *w = openOn(folder);
    EXPECT_EQ(w->windowTitle(), QDir::toNativeSeparators(folder));
    EXPECT_EQ(ctx().settings.cataloguePath, folder);
    EXPECT_EQ(items(w, "File1"), (QStringList{"east.csv", "north.pdb", "south.PDB"}));
    EXPECT_FALSE(button(w, "CmdOpen")->isEnabled());

    // Typed with leading zeros; the files hold the plain number.
    type(w, "01000100");
    button(w, "cmdAddSerial")->click();
    type(w, "1000100");
    button(w, "cmdAddSerial")->click();
    EXPECT_EQ(items(w, "ListSer"), QStringList{"01000100"}) << "the same serial twice";

    find(w);
    const QStringList both{inFolder("east.csv"), inFolder("north.pdb")};
    EXPECT_EQ(items(w, "List_found"), both);
    EXPECT_EQ(child<QLabel>(w, "Label1")->text(), text(491) + text(493));
    EXPECT_TRUE(button(w, "CmdOpen")->isEnabled());
    EXPECT_TRUE(serialButtonsEnabled(w));
    EXPECT_EQ(ctx().table.surveyCount, 0) << "the search used the program's survey table";

    // A second Find replaces the results rather than appending to them.
    find(w);
    EXPECT_EQ(items(w, "List_found"), both) << "a second search listed the files again";

    // Opening the two found files.
    auto *found = child<QListWidget>(w, "List_found");
    // Open, with both found files selected, opens them in list order and hides the catalogue
    // window.
    found->selectAll();
    button(w, "CmdOpen")->click();
    EXPECT_FALSE(w->isVisible());
    const QList<SurveyWindow *> opened = surveyWindows();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QDir::toNativeSeparators(opened[0]->document()->caption()), both[0]);
    EXPECT_EQ(QDir::toNativeSeparators(opened[1]->document()->caption()), both[1]);

    // Clear Results empties the found list.
    open();
    button(w, "Command1")->click();
    EXPECT_TRUE(items(w, "List_found").isEmpty());
    EXPECT_FALSE(button(w, "CmdOpen")->isEnabled());
}

TEST_F(CatalogueWindowTest, AnEmptySerialSearchesForSerialZero)
{
    survey("a.pdb", {0, 5});
    survey("b.pdb", {7});
    CatalogueWindow *w = openOn(folder);
    // With the box empty, Find takes the serial as 0 and adds it as 00000000, so only a.pdb
    // matches.
    type(w, QString());
    find(w);
    EXPECT_EQ(items(w, "ListSer"), QStringList{"00000000"});
    EXPECT_EQ(items(w, "List_found"), QStringList{inFolder("a.pdb")});
}

TEST_F(CatalogueWindowTest, MessagesAndTheSerialButtonsAfterThem)
{
    const QString empty = tc.path(QStringLiteral("empty"));
    QDir().mkpath(empty);
    tc.writeFile(QStringLiteral("empty/notes.txt"), "1000001\n");
    CatalogueWindow *w = openOn(empty);

    // 12x is rejected with text(487) and is not added to the list.
    type(w, "12x");
    button(w, "cmdAddSerial")->click();
    EXPECT_EQ(prompts(), QStringList{text(487)});
    EXPECT_TRUE(items(w, "ListSer").isEmpty());

    tc.dialogs.messages.clear();
    // Find, with the invalid text still in the box and an empty serial list, gives text(487) and
    // then text(488).
    button(w, "cmdFind")->click();
    EXPECT_EQ(prompts(), (QStringList{text(487), text(488)}));

    tc.dialogs.messages.clear();
    // With a valid serial but no survey files in the folder, only text(489) appears, and the
    // serial buttons end up enabled again.
    type(w, "1000001");
    button(w, "cmdFind")->click();
    EXPECT_EQ(prompts(), QStringList{text(489)});
    EXPECT_TRUE(serialButtonsEnabled(w)) << "the serial list was left locked";
    EXPECT_FALSE(button(w, "CmdOpen")->isEnabled());

    // Remove and Clear.
    type(w, "1000002");
    button(w, "cmdAddSerial")->click();
    // Removing row 0 drops the first serial added, which leaves 01000002.
    child<QListWidget>(w, "ListSer")->setCurrentRow(0);
    button(w, "cmdRemoveSer")->click();
    EXPECT_EQ(items(w, "ListSer"), QStringList{"01000002"});
    button(w, "cmdClearSer")->click();
    EXPECT_TRUE(items(w, "ListSer").isEmpty());
}

TEST_F(CatalogueWindowTest, CancelDuringASearchKeepsWhatWasFound)
{
    survey("a.pdb", {1000001});
    survey("b.pdb", {1000001});
    survey("c.pdb", {1000001});
    CatalogueWindow *w = openOn(folder);
    type(w, "1000001");

    QStringList progress;
    // The handler runs after each file. While the search is on, it records the label, checks that
    // the serial buttons are disabled and clicks Cancel.
    QObject::connect(w, &CatalogueWindow::fileSearched, w, [&] {
        if (w->catalogue().searching()) {
            progress.append(child<QLabel>(w, "Label1")->text());
            EXPECT_FALSE(serialButtonsEnabled(w));
            button(w, "cmdCancel")->click();
        }
    });
    button(w, "cmdFind")->click();
    // The click returns after the first file, with the label naming a.pdb.
    EXPECT_EQ(child<QLabel>(w, "Label1")->text(), text(490) + QDir(folder).filePath("a.pdb"));
    // Spinning the loop lets the search reach b.pdb, where the handler cancels. c.pdb is never
    // searched, and b.pdb is not added to the results although it holds the serial.
    for (int turns = 0; turns < 20; ++turns)
        QApplication::processEvents();

    EXPECT_EQ(progress, QStringList{text(490) + QDir(folder).filePath("b.pdb")});
    EXPECT_FALSE(w->catalogue().searching());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(items(w, "List_found"), QStringList{inFolder("a.pdb")});
    // After the cancel, the label shows text(750) followed by text(493), and both the serial
    // buttons and Open are enabled.
    EXPECT_EQ(child<QLabel>(w, "Label1")->text(), text(750) + text(493));
    EXPECT_TRUE(serialButtonsEnabled(w));
    EXPECT_TRUE(button(w, "CmdOpen")->isEnabled());

    // The window comes back as it was left.
    EXPECT_EQ(open(), w);
    EXPECT_EQ(items(w, "ListSer"), QStringList{"01000001"});
    EXPECT_EQ(items(w, "List_found"), QStringList{inFolder("a.pdb")});
}

TEST_F(CatalogueWindowTest, TheTypedSerialAndTheFolderAreRemembered)
{
    // Values stored beforehand preload the window: the typed serial comes back padded to eight
    // digits, and the folder with native separators.
    ctx().settings.cataloguePath = folder;
    ctx().store.writeString(QStringLiteral("TxtSerial_FIF"), QStringLiteral("4321"));
    CatalogueWindow *w = open();
    EXPECT_EQ(child<QLineEdit>(w, "TxtSerial")->text(), QStringLiteral("00004321"));
    EXPECT_EQ(child<QLineEdit>(w, "Dir1")->text(), QDir::toNativeSeparators(folder));
    EXPECT_EQ(child<QLabel>(w, "LblSerial")->text(), text(481));
    EXPECT_EQ(button(w, "cmdFind")->text(), text(485));

    // Each edit to the serial box is stored at once, unpadded.
    type(w, "77");
    EXPECT_EQ(ctx().store.readString(QStringLiteral("TxtSerial_FIF"), QString()), QStringLiteral("77"));

    // A folder typed into the path box counts once the box is left.
    const QString other = tc.path(QStringLiteral("other"));
    QDir().mkpath(other);
    auto *box = child<QLineEdit>(w, "Dir1");
    // Setting the text alone does not take effect. The editingFinished signal applies it, updating
    // both the setting and the window title.
    box->setText(other);
    emit box->editingFinished();
    EXPECT_EQ(ctx().settings.cataloguePath, other);
    EXPECT_EQ(w->windowTitle(), QDir::toNativeSeparators(other));
}
