/*
 * Checks the main window through the same fixture. It covers menus against language text numbers,
 * toolbar paging, column hiding, placement from stored settings, disabling during interaction,
 * dropped files, help, exit and the layout of survey windows. Layout tests close a survey window
 * and deliver the deferred deletion before checking what was stored, then reopen the survey and
 * compare sizes, widths and column order. Stored sizes are fifteen times the pixel size, and
 * stored column positions count from one.
 */
#include "WindowFixture.h"

#include "app/FileCommands.h"
#include "core/WindowPlacement.h"
#include "survey/SurveyLayout.h"
#include "survey/SurveyCommands.h"
#include "survey/SurveyLoader.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

using MainWindowTest = WindowFixture;

// Separators are written as | and recent-file entries are left out, since those vary with the
// settings rather than with the layout.
QString menuLayout(const QMenu *menu)
{
    QStringList items;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            items.append("|");
        else if (!a->objectName().startsWith("mnuFileMRU"))
            items.append(a->text());
    }
    return items.join(", ");
}

TEST_F(MainWindowTest, MenusFollowTheLanguageFileInTheirOrder)
{
    QStringList titles;
    for (const QAction *a : window->menuBar()->actions())
        titles.append(a->text());
    QStringList expected;
    // The menu bar must follow these language text numbers, in this order.
    for (int n : {258, 271, 275, 279, 285, 291, 588, 302, 307})
        expected.append(text(n));
    EXPECT_EQ(titles, expected);

    // 0 stands for a separator, written as | just as menuLayout writes it.
    auto t = [this](std::initializer_list<int> numbers) {
        QStringList out;
        for (int n : numbers)
            out.append(n == 0 ? QStringLiteral("|") : text(n));
        return out.join(", ");
    };
    const QMenu *file = window->menuBar()->actions()[0]->menu();
    EXPECT_EQ(menuLayout(file), t({259, 260, 0, 262, 263, 661, 0, 264, 265, 518, 266, 0, 267, 0, 268, 269, 0, 0, 270}));
    EXPECT_EQ(menuLayout(window->menuBar()->actions()[2]->menu()), t({276, 277, 0, 278}));
    EXPECT_EQ(menuLayout(window->menuBar()->actions()[3]->menu()), t({280, 281, 282, 283, 0, 284, 648}));
    EXPECT_EQ(window->action("mnuViewLogger")->text(), "&Logger");
    EXPECT_EQ(window->windowTitle(), text(256));

    // Every command is usable once its window is there.
    for (const char *name : {"mnuFileNew", "mnuFileOpen", "mnuFileMerge", "mnuEditPaste", "mnuLoggerAdd", "mnuLoggerFill", "mnuViewEditor", "mnuViewRefresh", "mnuSearchCatalogue", "mnuFilePrint", "mnuFilePageSetup", "mnuCowlSetup"})
        EXPECT_TRUE(window->action(name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, ToolbarBackAndForwardPageTheListUpAndDown)
{
    QList<qint32> serials;
    for (int i = 0; i < 300; ++i)
        serials.append(1000000 + i);
    SurveyDocument *survey = openSurvey(ctx(), surveyFile("Big.PDB", serials));
    ASSERT_NE(survey, nullptr);
    survey->makeVisibleListLine(150);
    QTableView *list = surveyWindows()[0]->list();
    // Lets the list lay out and scroll before its current row is read.
    QApplication::processEvents();
    const int start = list->currentIndex().row();
    window->toolbarButtonClick("Forward");
    const int down = list->currentIndex().row();
    window->toolbarButtonClick("Back");
    window->toolbarButtonClick("Back");
    const int up = list->currentIndex().row();
    EXPECT_GT(down, start);
    EXPECT_LT(up, start);
    window->toolbarButtonClick("NoSuchKey"); // does nothing
    EXPECT_EQ(list->currentIndex().row(), up);
}

// mnuViewHide0 hides columns 0 to 6 and keeps 7 to 10. mnuViewShow1 then brings back column 0
// alone, and mnuViewShow0 brings back column 1.
TEST_F(MainWindowTest, HideAllLeavesStatusLevelAndSpreadShowing)
{
    ASSERT_NE(openSurvey(ctx(), surveyFile("A.PDB", {1000001})), nullptr);
    QHeaderView *header = surveyWindows()[0]->list()->horizontalHeader();
    trigger("mnuViewHide0");
    for (int c = 0; c < 7; ++c)
        EXPECT_TRUE(header->isSectionHidden(c)) << c;
    for (int c : {7, 8, 9, 10})
        EXPECT_FALSE(header->isSectionHidden(c)) << c;
    trigger("mnuViewShow1");
    EXPECT_FALSE(header->isSectionHidden(0));
    EXPECT_TRUE(header->isSectionHidden(1));

    // Auto size re-sizes only the columns that are showing.
    trigger("mnuViewAutoSize");
    EXPECT_TRUE(ctx().currentSurvey->autoSize);
    EXPECT_TRUE(window->action("mnuViewAutoSize")->isChecked());
    EXPECT_FALSE(header->isSectionHidden(0));
    EXPECT_TRUE(header->isSectionHidden(1));
    trigger("mnuViewShow0");
    EXPECT_FALSE(header->isSectionHidden(1));
}

// Placement needs all four stored values. With one of them empty, the window takes the first-run
// geometry, which is at least 85 percent of the available screen each way.
TEST_F(MainWindowTest, PlacementNeedsAllFourValues)
{
    ctx().store.writeString("MainLeft", "1500");
    ctx().store.writeString("MainTop", "1500");
    ctx().store.writeString("MainWidth", "12000");
    ctx().store.writeString("MainHeight", "");
    MainWindow partial(ctx());
    // As on first run: most of the screen, where 640 by 480 cut the survey list.
    const QRect available = QApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(partial.geometry(), firstRunMainGeometry(available));
    EXPECT_GE(partial.width(), available.width() * 85 / 100);
    EXPECT_GE(partial.height(), available.height() * 85 / 100);

    // Stored values are fifteen times the pixels: 1500/15 = 100 for left and top, 12000/15 = 800
    // wide, 9000/15 = 600 high.
    ctx().store.writeString("MainHeight", "9000");
    MainWindow placed(ctx());
    EXPECT_EQ(placed.size(), QSize(800, 600));
    EXPECT_EQ(placed.pos(), QPoint(100, 100));
    // Points the context at the fixture's window again before the two windows built here go out of
    // scope.
    ctx().workspace = window.get();
}

// Only the menu titled with text 588 stays enabled; the toolbar and the open survey window are
// disabled. interact(true) enables everything again.
TEST_F(MainWindowTest, InteractDisablesEverythingButTheCowlMenu)
{
    ASSERT_NE(openSurvey(ctx(), surveyFile("A.PDB", {1000001})), nullptr);
    window->interact(false);
    for (const QAction *menu : window->menuBar()->actions())
        EXPECT_EQ(menu->isEnabled(), menu->text() == text(588)) << menu->text().toStdString();
    EXPECT_FALSE(window->findChild<QToolBar *>()->isEnabled());
    EXPECT_FALSE(children()[0]->isEnabled());
    window->interact(true);
    for (const QAction *menu : window->menuBar()->actions())
        EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(children()[0]->isEnabled());
}

// A drag of file URLs that offers copy or move is accepted as a copy. The drop opens each file as
// a survey in order, the .csv file included.
TEST_F(MainWindowTest, DroppedFilesOpenAsSurveysInOrder)
{
    const QString a = surveyFile("A.PDB", {1000001});
    const QString b = surveyFile("B.csv", {1000002});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    ASSERT_EQ(surveyWindows().size(), 2);
    EXPECT_EQ(surveyWindows()[0]->document()->caption(), a);
    EXPECT_EQ(surveyWindows()[1]->document()->caption(), b);

    // A drag that carries only plain text is refused.
    QMimeData plain;
    plain.setText("not files");
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// With no manual in the test folder, the help command opens nothing and says so under the window's
// title. Once manual.html exists, it opens that file as a local URL.
TEST_F(MainWindowTest, HelpOpensTheShippedManualOrSaysThereIsNone)
{
    trigger("mnuHelpContents");
    EXPECT_TRUE(openedUrls.isEmpty());
    ASSERT_EQ(tc.dialogs.messages.size(), 1);
    EXPECT_EQ(tc.dialogs.messages[0].prompt, text(328));
    EXPECT_EQ(tc.dialogs.messages[0].title, window->windowTitle());

    tc.writeFile("manual.html", "<html></html>");
    trigger("mnuHelpContents");
    EXPECT_EQ(openedUrls, QList<QUrl>{QUrl::fromLocalFile(tc.path("manual.html"))});
}

// Cancel at the unsaved-survey question keeps the window open and writes no settings. No lets the
// window close, and the recent file and the main width are written.
TEST_F(MainWindowTest, ExitStoresTheSettingsUnlessASurveyKeepsItOpen)
{
    SurveyDocument *survey = openSurvey(ctx(), surveyFile("A.PDB", {1000001}));
    ASSERT_TRUE(survey->createNewRecord(1000002, 0, QString()));
    addToRecentFiles(ctx(), tc.path("A.PDB"));

    tc.dialogs.answers = {Dialogs::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(tc.settings->contains("Settings/MRU1"));
    EXPECT_EQ(surveyWindows().size(), 1);

    tc.dialogs.answers = {Dialogs::No};
    EXPECT_TRUE(window->close());
    // Flushes the stored settings before they are read back through this handle.
    tc.settings->sync();
    EXPECT_EQ(tc.settings->value("Settings/MRU1").toString(), tc.path("A.PDB"));
    EXPECT_EQ(tc.settings->value("Settings/MainWidth").toInt(), window->width() * 15);
}

TEST_F(MainWindowTest, CutAndPasteThroughTheEditMenuBetweenWindows)
{
    SurveyDocument *from = openSurvey(ctx(), surveyFile("A.PDB", {1000001, 1000002, 1000003}));
    SurveyDocument *to = openSurvey(ctx(), surveyFile("B.PDB", {1000009}));
    from->makeCurrentSurvey();
    from->selectLines({1, 3});
    tc.dialogs.answers = {Dialogs::Yes, Dialogs::Yes};
    trigger("mnuEditCut");
    EXPECT_EQ(from->recordCount(), 1);
    to->makeCurrentSurvey();
    trigger("mnuEditPaste");
    EXPECT_EQ(to->recordCount(), 3);
    EXPECT_TRUE(to->askForSave);
}

TEST_F(MainWindowTest, HeaderClickSortsTheListThenFindNextFollowsTheSortedOrder)
{
    // Comments chosen so that the descending order of comment 1 reverses the file order.
    for (int i = 1; i <= 4; ++i)
        ctx().table.slot[size_t(i)] = logger(1000000 + i, QStringLiteral("Valve %1").arg(i));
    ctx().table.surveyCount = 4;
    ASSERT_EQ(writeSurveyFile(ctx(), tc.path("V.PDB"), false, false), SurveyFileOk);
    SurveyDocument *survey = openSurvey(ctx(), tc.path("V.PDB"));
    QHeaderView *header = surveyWindows()[0]->list()->horizontalHeader();
    const int x = header->sectionViewportPosition(SurveyDocument::Comment1Column) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    EXPECT_EQ(survey->lineSerial(1), 1000004);
    // The status bar names the sorted column.
    EXPECT_EQ(window->statusText(), survey->columnHeader(SurveyDocument::Comment1Column) + text(366));

    tc.dialogs.inputs = {QString("Valve")};
    trigger("mnuSearchFind");
    EXPECT_EQ(survey->selLine(), 1);
    trigger("mnuSearchFindNext");
    EXPECT_EQ(survey->selLine(), 2);
    EXPECT_EQ(survey->lineSerial(survey->selLine()), 1000003);
    EXPECT_EQ(window->statusText(), text(360) + "Valve" + text(361) + "2");
}

// Closing the last current survey stores its window size and column layout, and the next window of
// that survey takes them over.
TEST_F(MainWindowTest, TheLastCurrentSurveyHandsItsLayoutToTheNextWindow)
{
    window->resize(1200, 900);
    const QString path = surveyFile("A.PDB", {1000001});
    // Beside another survey the window opens cascaded, in a size of its own.
    ASSERT_NE(openSurvey(ctx(), surveyFile("B.PDB", {1000002})), nullptr);
    ASSERT_NE(openSurvey(ctx(), path), nullptr);
    SurveyWindow *first = surveyWindows()[1];
    QWidget *frame = first->parentWidget();
    // Adds the frame's extra size to 700 by 400, so the survey widget inside comes out exactly
    // that size.
    frame->resize(frame->size() - first->size() + QSize(700, 400));
    QApplication::processEvents();
    ASSERT_EQ(first->size(), QSize(700, 400));
    QHeaderView *header = first->list()->horizontalHeader();
    // Moves the user-comments column to the first place and sets its width to 123.
    header->moveSection(header->visualIndex(SurveyDocument::UserCommentsColumn), 0);
    header->resizeSection(SurveyDocument::UserCommentsColumn, 123);
    first->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stored as 700 * 15, and as position 1, which is the first place counted from one.
    EXPECT_EQ(tc.settings->value("Settings/DMAForm_Width").toInt(), 700 * 15);
    EXPECT_EQ(tc.settings->value("Settings/UserComments_ColPosition").toInt(), 1);

    ASSERT_NE(openSurvey(ctx(), path), nullptr);
    SurveyWindow *next = surveyWindows()[1];
    EXPECT_EQ(next->size(), QSize(700, 400)) << "the same size, not grown by its frame";
    EXPECT_EQ(next->list()->horizontalHeader()->visualIndex(SurveyDocument::UserCommentsColumn), 0);
    EXPECT_EQ(next->list()->horizontalHeader()->sectionSize(SurveyDocument::UserCommentsColumn), 123);
}

// A survey window on its own is maximised over the whole MDI viewport. With three open, all are
// cascaded by the same step down and right, each inside the area and more than half its size.
TEST_F(MainWindowTest, ASurveyWindowAloneIsMaximisedAndBesideOthersCascaded)
{
    window->resize(1200, 900);
    QApplication::processEvents();
    const QRect area = window->mdiArea()->viewport()->rect();
    ASSERT_NE(openSurvey(ctx(), surveyFile("A.PDB", {1000001})), nullptr);
    QMdiSubWindow *a = children()[0];
    EXPECT_TRUE(a->isMaximized());
    EXPECT_EQ(a->geometry(), area);

    ASSERT_NE(openSurvey(ctx(), surveyFile("B.PDB", {1000002})), nullptr);
    ASSERT_NE(openSurvey(ctx(), surveyFile("C.PDB", {1000003})), nullptr);
    QMdiSubWindow *b = children()[1];
    QMdiSubWindow *c = children()[2];
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), c);
    // step is the offset between the first two windows.
    const int step = b->geometry().top() - a->geometry().top();
    EXPECT_GT(step, 10) << "each title bar shows";
    for (QMdiSubWindow *w : {a, b, c}) {
        EXPECT_FALSE(w->isMaximized());
        EXPECT_TRUE(area.contains(w->geometry()));
        EXPECT_GT(w->width(), area.width() / 2) << "room for a survey list";
        EXPECT_GT(w->height(), area.height() / 2);
    }
    EXPECT_EQ(b->pos() - a->pos(), QPoint(step, step));
    EXPECT_EQ(c->pos() - b->pos(), QPoint(step, step));
    // Each default layout fills its own list, without scrolling sideways.
    for (SurveyWindow *w : surveyWindows())
        EXPECT_EQ(w->list()->horizontalHeader()->length(), w->list()->viewport()->width());

    // A maximised window has no size of its own to hand on.
    for (QMdiSubWindow *w : children())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Removes the width stored by the cascaded windows, so the check below sees only what closing
    // a maximised window stores.
    tc.settings->remove("Settings/DMAForm_Width");
    ASSERT_NE(openSurvey(ctx(), tc.path("A.PDB")), nullptr);
    EXPECT_TRUE(children()[0]->isMaximized());
    children()[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tc.settings->contains("Settings/DMAForm_Width"));
}

// Every value of a fixed form and every title whole: a cell's text fits between the margins
// the list draws it in, a title in what its header section asks for.
void expectNothingCut(SurveyWindow *w, const char *when)
{
    const QTableView *list = w->list();
    const QHeaderView *header = list->horizontalHeader();
    const SurveyDocument *survey = w->document();
    // margin is the focus frame margin plus one pixel, taken on each side of a cell. Columns that
    // isSharedColumn accepts are left out of the value check.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c) {
        EXPECT_FALSE(header->isSectionHidden(c)) << when << " column " << c;
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << when << " title of column " << c;
        if (isSharedColumn(c))
            continue;
        for (int line = 1; line <= survey->lineCount(); ++line) {
            const QString value = survey->lineText(line, c);
            EXPECT_GE(header->sectionSize(c) - 2 * margin, list->fontMetrics().horizontalAdvance(value))
                << when << " column " << c << " value " << value.toStdString();
        }
    }
}

TEST_F(MainWindowTest, TheDefaultLayoutCutsNoValueNorTitle)
{
    // Three loggers with long comments and one reading each, checked maximised, then sorted, then
    // narrow.
    window->resize(1280, 770);
    QApplication::processEvents();
    for (int i = 1; i <= 3; ++i) {
        LoggerRecord r = logger(88888880 + i, QStringLiteral("Hydrant at the corner of Mill Lane %1").arg(i), qint16(98 + i));
        r.setReading(1, {QStringLiteral("2028/08/28"), QStringLiteral("W"), qint16(98 + i), 100});
        ctx().table.slot[size_t(i)] = r;
    }
    ctx().table.surveyCount = 3;
    ASSERT_EQ(writeSurveyFile(ctx(), tc.path("Wide.PDB"), false, false), SurveyFileOk);
    ASSERT_NE(openSurvey(ctx(), tc.path("Wide.PDB")), nullptr);
    QApplication::processEvents();
    SurveyWindow *w = surveyWindows()[0];
    expectNothingCut(w, "maximised");

    // The free-text columns share what the others leave, and the list needs no scrolling.
    const QHeaderView *header = w->list()->horizontalHeader();
    // The three free-text columns share the space, each within a pixel of the others, as rounding
    // allows.
    const int comment = header->sectionSize(SurveyDocument::Comment1Column);
    EXPECT_NEAR(header->sectionSize(SurveyDocument::Comment2Column), comment, 1);
    EXPECT_NEAR(header->sectionSize(SurveyDocument::UserCommentsColumn), comment, 1);
    EXPECT_EQ(header->length(), w->list()->viewport()->width());

    // A sorted column shows its arrow beside a whole title.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(SurveyDocument::DateColumn) + 5, header->height() / 2));
    ASSERT_TRUE(header->isSortIndicatorShown());
    expectNothingCut(w, "sorted");

    // Narrower than its columns, the list scrolls rather than cut a value.
    window->resize(640, 480);
    QApplication::processEvents();
    expectNothingCut(w, "narrow");
    EXPECT_GT(w->list()->horizontalScrollBar()->maximum(), 0);
}

// Widths the user drags survive both a window resize and a close and reopen. Afterwards the
// columns no longer follow the window's width.
TEST_F(MainWindowTest, WidthsTheUserSetsAreKeptWithTheLayout)
{
    window->resize(1200, 900);
    QApplication::processEvents();
    const QString path = surveyFile("A.PDB", {1000001});
    ASSERT_NE(openSurvey(ctx(), path), nullptr);
    QHeaderView *header = surveyWindows()[0]->list()->horizontalHeader();
    EXPECT_TRUE(surveyWindows()[0]->columnsFollowWidth());
    header->resizeSection(SurveyDocument::DateColumn, 150);
    header->resizeSection(SurveyDocument::Comment1Column, 90);
    // Records every width after the two changes, to compare against the reopened window.
    std::vector<int> widths;
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c)
        widths.push_back(header->sectionSize(c));

    window->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(header->sectionSize(SurveyDocument::DateColumn), 150) << "a resize keeps them";
    EXPECT_EQ(header->sectionSize(SurveyDocument::Comment1Column), 90);

    surveyWindows()[0]->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(openSurvey(ctx(), path), nullptr);
    QApplication::processEvents();
    header = surveyWindows()[0]->list()->horizontalHeader();
    for (int c = 0; c < SurveyDocument::ColumnCount; ++c)
        EXPECT_EQ(header->sectionSize(c), widths[size_t(c)]) << "column " << c;
    EXPECT_FALSE(surveyWindows()[0]->columnsFollowWidth());
}

// The order of the list's columns as the user sees them: the logical column at each place.
std::vector<int> columnOrder(const QHeaderView *header)
{
    std::vector<int> order;
    // logicalIndex maps a visual place to the column shown there; with user comments dragged
    // first, place 0 gives UserCommentsColumn.
    for (int place = 0; place < header->count(); ++place)
        order.push_back(header->logicalIndex(place));
    return order;
}

TEST_F(MainWindowTest, AColumnOrderMadeByDragsComesBackTheSame)
{
    using Drag = std::pair<int, int>; // from place, to place
    // Each case is a series of drags from one visual place to another. The last case moves place 0
    // to 10, then 9, and so on down to 1, which reverses the order.
    const std::vector<std::vector<Drag>> cases = {
        {},
        {{10, 0}},
        {{6, 0}, {6, 2}},
        {{10, 1}, {7, 2}},
        {{4, 2}, {9, 0}},
        {{7, 3}, {7, 5}},
        {{5, 3}, {8, 2}},
        {{2, 0}, {3, 1}},
        {{0, 10}, {0, 9}, {0, 8}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}, // reversed
    };
    const QString path = surveyFile("A.PDB", {1000001});
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_NE(openSurvey(ctx(), path), nullptr);
        QHeaderView *header = surveyWindows()[0]->list()->horizontalHeader();
        for (const Drag &d : cases[i])
            header->moveSection(d.first, d.second);
        const std::vector<int> made = columnOrder(header);
        // Closing stores the layout; the deferred deletion finishes the close before the reopen.
        surveyWindows()[0]->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_NE(openSurvey(ctx(), path), nullptr);
        EXPECT_EQ(columnOrder(surveyWindows()[0]->list()->horizontalHeader()), made) << "case " << i;
        surveyWindows()[0]->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Stored positions count from one, 1 to 11. A repeated place, a 12 or a 0 means the set is no
// permutation, and the window falls back to the default order.
TEST_F(MainWindowTest, StoredPositionsThatAreNoOrderGiveTheDefaultOrder)
{
    const QString path = surveyFile("A.PDB", {1000001});
    const std::vector<int> defaultOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const struct
    {
        const char *name;
        std::vector<int> positions; // by column
    } cases[] = {
        {"twice the same place", {2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"a place past the end", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
        {"a place before the start", {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto &c : cases) {
        // columnKeyName(col) followed by _ColPosition is the key that a close writes for that
        // column.
        for (int col = 0; col < SurveyDocument::ColumnCount; ++col)
            ctx().store.writeInt(columnKeyName(col) + "_ColPosition", c.positions[size_t(col)]);
        ASSERT_NE(openSurvey(ctx(), path), nullptr);
        EXPECT_EQ(columnOrder(surveyWindows()[0]->list()->horizontalHeader()), defaultOrder) << c.name;
        // Closing stores a proper order again; the next case writes its own.
        surveyWindows()[0]->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
