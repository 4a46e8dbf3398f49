/*
 * The program's main window: a multiple-document area holding survey and text-document windows, a
 * menu bar, a toolbar and a status panel. The constructor builds the menus and toolbar and
 * restores the stored placement, then installs itself as ctx.workspace along with the hooks that
 * let other code reach the map, the status text, document windows and the busy cursor. The
 * destructor takes those hooks back in the reverse order. Commands mostly go to the free functions
 * of the File and survey modules through the shared context. Window placement is stored in twips,
 * at 15 to a pixel, both on close and at start-up.
 */
#include "app/MainWindow.h"

#include "app/FileCommands.h"
#include "app/HubSearch.h"
#include "app/Options.h"
#include "app/SplashWindow.h"
#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/RecordEditor.h"
#include "core/WindowPlacement.h"
#include "exchange/CatalogueWindow.h"
#include "exchange/FolderPdaSupport.h"
#include "exchange/PdaExchange.h"
#include "exchange/ReceiverExchange.h"
#include "link/CowlSetupWindow.h"
#include "map/GpsWindow.h"
#include "report/DocumentWindow.h"
#include "report/ReportDialog.h"
#include "report/ReportPrinter.h"
#include "survey/BulkEdits.h"
#include "survey/PatrolMerge.h"
#include "survey/RecordEditorWindow.h"
#include "survey/RoamsteadImport.h"
#include "survey/SurveyCommands.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLoader.h"
#include "survey/SurveyWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QUrl>

namespace {

// Placement and dialog positions are kept in twips; 9600 twips are 640 pixels.
constexpr int twipsPerPixel = 15;

// A toolbar picture drawn from a symbol, for commands the style has no picture for.
QIcon symbolIcon(const QString &symbol, const QColor &colour)
{
    // A transparent 24 by 24 picture. Two-character symbols such as the PDA arrows are drawn small
    // and bold so both characters fit, and single ones large.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(symbol.size() > 1 ? 11 : 19);
    font.setBold(symbol.size() > 1);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, symbol);
    return QIcon(pixmap);
}

} // namespace

// The PDA exchange gets two factories: one making the folder-based support and one registering the
// support library, each bound to the same context.
MainWindow::MainWindow(AppContext &ctx, QWidget *parent)
    : QMainWindow(parent)
    , openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
    , m_ctx(ctx)
    , m_mdi(new QMdiArea(this))
    , m_statusPanel(new QLabel(this))
    , m_pda(std::make_unique<PdaExchange>(
          ctx, [&ctx] { return std::make_unique<FolderPdaSupport>(ctx); }, [&ctx] { registerPdaSupportLibrary(ctx); }))
{
    // The handheld's dialogs open in the upper left part of this window.
    m_pda->dialogPosition = [this] {
        // A point one third across and one third down the window, in twips: at x 100 and width
        // 1200 the left is (100 + 400) * 15 = 7500.
        const QRect g = geometry();
        return QPointF((g.x() + g.width() / 3.0) * twipsPerPixel, (g.y() + g.height() / 3.0) * twipsPerPixel);
    };
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ctx.langText(256));
    setAcceptDrops(true);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    m_statusPanel->setObjectName(QStringLiteral("sbStatusBar"));
    m_statusPanel->setText(ctx.langText(256));
    statusBar()->addWidget(m_statusPanel, 1);

    // Menus come before the toolbar and the placement, and recentFilesChanged needs the
    // recent-file actions buildMenus creates.
    buildMenus();
    buildToolBar();
    restorePlacement();
    recentFilesChanged();

    // From here on the commands reach this window through the context; the destructor undoes each
    // of these hooks.
    ctx.workspace = this;
    // The map hooks do nothing while no map window is open.
    ctx.mapWindowOpen = [this] { return !m_map.isNull(); };
    ctx.mapSerialChanged = [this](qint32 oldSerial, qint32 newSerial) {
        if (m_map)
            m_map->frmGPS_UpdateSerial(oldSerial, newSerial);
    };
    ctx.mapRefreshLoggers = [this] {
        if (m_map)
            m_map->frmGPS_refreshLoggers();
    };
    ctx.statusTextSink = [this](const QString &text) { m_statusPanel->setText(text); };
    ctx.showDocument = [this](const QString &caption, const QString &text) { showDocument(caption, text); };
    // Every setBusy(true) pushes a wait cursor and every setBusy(false) pops one, so calls must
    // pair up.
    ctx.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::subWindowActivated);
}

MainWindow::~MainWindow()
{
    // The map goes first, and its hooks are cleared before the survey windows close, so closing
    // surveys cannot reach a deleted map.
    delete m_map;
    m_ctx.mapWindowOpen = nullptr;
    m_ctx.mapSerialChanged = nullptr;
    m_ctx.mapRefreshLoggers = nullptr;
    // The survey windows go first, while the hooks they report through still work.
    m_mdi->closeAllSubWindows();
    // Any window that refused to close or is still listed is deleted here, before the workspace
    // hook is taken back.
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        delete w;
    // Cleared only if no other window has taken the workspace since.
    if (m_ctx.workspace == this)
        m_ctx.workspace = nullptr;
    m_ctx.statusTextSink = nullptr;
    m_ctx.showDocument = nullptr;
    m_ctx.busy = nullptr;
}

// ---- Menus and toolbar --------------------------------------------------------------

QAction *MainWindow::addItem(QMenu *menu, int text, const QString &name, std::function<void()> run)
{
    QAction *a = menu->addAction(m_ctx.langText(text));
    a->setObjectName(name);
    // The command is moved into the connection, which lives as long as the action.
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
}

QAction *MainWindow::addPlaceholder(QMenu *menu, int text, const QString &name)
{
    // Commands of parts of the program still to come: in their place, but not yet usable.
    QAction *a = menu->addAction(m_ctx.langText(text));
    a->setObjectName(name);
    a->setEnabled(false);
    return a;
}

// Parented to this window, so it is deleted with it.
CatalogueWindow *MainWindow::showCatalogue()
{
    // Made on first use and kept: its serials, folder and found files last for the run.
    if (!m_catalogue)
        m_catalogue = new CatalogueWindow(m_ctx, this);
    m_catalogue->show();
    m_catalogue->raise();
    m_catalogue->activateWindow();
    return m_catalogue;
}

QAction *MainWindow::action(const QString &name) const
{
    // Finds a menu or toolbar action by object name, such as "mnuViewAutoSize"; null when no child
    // has that name.
    return findChild<QAction *>(name);
}

void MainWindow::buildMenus()
{
    AppContext &ctx = m_ctx;
    auto menu = [this](int text, const QString &name) {
        QMenu *m = menuBar()->addMenu(m_ctx.langText(text));
        m->setObjectName(name);
        return m;
    };

    QMenu *file = menu(258, QStringLiteral("mnuFile"));
    addItem(file, 259, QStringLiteral("mnuFileNew"), [&ctx] { newSurvey(ctx); })->setShortcut(QKeySequence::New);
    addItem(file, 260, QStringLiteral("mnuFileNewFromWindow"), [&ctx] { newWindowCommand(ctx); });
    file->addSeparator();
    addItem(file, 262, QStringLiteral("mnuFileOpen"), [&ctx] { openCommand(ctx); })->setShortcut(QKeySequence::Open);
    addItem(file, 263, QStringLiteral("mnuFileMerge"), [&ctx] { mergePatrolCommand(ctx); });
    addItem(file, 661, QStringLiteral("mnuFileMergeByCoordinate"), [&ctx] { mergeByCoordinateCommand(ctx); });
    file->addSeparator();
    addItem(file, 264, QStringLiteral("mnuFileSave"), [&ctx] { saveCommand(ctx); })->setShortcut(QKeySequence::Save);
    addItem(file, 265, QStringLiteral("mnuFileSaveAs"), [&ctx] { saveAsCommand(ctx); });
    addItem(file, 518, QStringLiteral("mnuFileImportRoamstead"), [&ctx] { importRoamsteadFile(ctx); });
    addItem(file, 266, QStringLiteral("mnuFileExport"), [&ctx] { exportCommand(ctx); });
    file->addSeparator();
    addItem(file, 267, QStringLiteral("mnuFileClose"), [&ctx] { closeCommand(ctx); })->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
    file->addSeparator();
    addItem(file, 268, QStringLiteral("mnuFilePageSetup"), [&ctx] {
        ctx.setStatusText(QString());
        showPageSetupDialog(ctx);
    });
    addItem(file, 269, QStringLiteral("mnuFilePrint"), [this] { printCommand(); })->setShortcut(QKeySequence::Print);
    file->addSeparator();
    // Four recent-file entries with empty text; recentFilesChanged gives them their paths and
    // hides the empty ones.
    for (int i = 0; i < 4; ++i) {
        QAction *a = file->addAction(QString());
        a->setObjectName(QStringLiteral("mnuFileMRU%1").arg(i + 1));
        // The entry number is bound, not the path, so a click opens whatever the list holds at
        // that place when it is clicked.
        connect(a, &QAction::triggered, this, [&ctx, i] { openRecentFile(ctx, i); });
        m_recentActions.append(a);
    }
    file->addSeparator();
    addItem(file, 270, QStringLiteral("mnuFileExit"), [this] { close(); })->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));

    // Wraps a survey member function so it runs on whichever survey is current when the item is
    // triggered, and does nothing when none is.
    auto onSurvey = [&ctx](void (SurveyDocument::*op)()) {
        return [&ctx, op] {
            if (ctx.currentSurvey)
                (ctx.currentSurvey->*op)();
        };
    };
    QMenu *edit = menu(271, QStringLiteral("mnuEdit"));
    addItem(edit, 272, QStringLiteral("mnuEditCut"), onSurvey(&SurveyDocument::cutRecords))->setShortcut(QKeySequence::Cut);
    addItem(edit, 273, QStringLiteral("mnuEditCopy"), onSurvey(&SurveyDocument::copyRecords))->setShortcut(QKeySequence::Copy);
    addItem(edit, 274, QStringLiteral("mnuEditPaste"), onSurvey(&SurveyDocument::pasteRecords))->setShortcut(QKeySequence::Paste);

    QMenu *search = menu(275, QStringLiteral("mnuSearch"));
    addItem(search, 276, QStringLiteral("mnuSearchFind"), [&ctx] { findCommand(ctx); })->setShortcut(QKeySequence::Find);
    addItem(search, 277, QStringLiteral("mnuSearchFindNext"), [&ctx] { findNextCommand(ctx); })->setShortcut(QKeySequence::FindNext);
    search->addSeparator();
    addItem(search, 278, QStringLiteral("mnuSearchCatalogue"), [this] { showCatalogue(); });

    QMenu *logger = menu(279, QStringLiteral("mnuLogger"));
    addItem(logger, 280, QStringLiteral("mnuLoggerAdd"), [&ctx] { addLoggerCommand(ctx); })->setShortcut(QKeySequence(QStringLiteral("Ctrl+Ins")));
    addItem(logger, 281, QStringLiteral("mnuLoggerRemove"), [&ctx] { removeLoggerCommand(ctx); })->setShortcut(QKeySequence(QStringLiteral("Ctrl+Del")));
    addItem(logger, 282, QStringLiteral("mnuLoggerChangeSerial"), [&ctx] { changeSerialCommand(ctx); });
    addItem(logger, 283, QStringLiteral("mnuLoggerChangeDeployDate"), [&ctx] { changeDeployDateCommand(ctx); });
    logger->addSeparator();
    addItem(logger, 284, QStringLiteral("mnuLoggerFill"), [&ctx] { fillCommand(ctx); });
    addItem(logger, 648, QStringLiteral("mnuLoggerUpdateAllInfo"), [&ctx] { updateAllAdditionalInfoCommand(ctx); });

    QMenu *ambulator = menu(285, QStringLiteral("mnuAmbulator"));
    QMenu *receive = ambulator->addMenu(ctx.langText(286));
    receive->setObjectName(QStringLiteral("mnuAmbulatorReceive"));
    addItem(receive, 287, QStringLiteral("mnuAmbulatorReceiveSelection"), [&ctx] { receiveSome(ctx); });
    addItem(receive, 288, QStringLiteral("mnuAmbulatorReceiveAll"), [&ctx] { receiveAll(ctx); });
    QMenu *send = ambulator->addMenu(ctx.langText(289));
    send->setObjectName(QStringLiteral("mnuAmbulatorSend"));
    addItem(send, 287, QStringLiteral("mnuAmbulatorSendSelection"), [&ctx] { sendSome(ctx); });
    addItem(send, 288, QStringLiteral("mnuAmbulatorSendAll"), [&ctx] { sendAll(ctx); });
    ambulator->addSeparator();
    addItem(ambulator, 290, QStringLiteral("mnuAmbulatorOptions"), [&ctx] { optionsCommand(ctx); });
    ambulator->addSeparator();
    QMenu *pda = ambulator->addMenu(ctx.langText(637));
    pda->setObjectName(QStringLiteral("mnuAmbulatorPDA"));
    addItem(pda, 617, QStringLiteral("mnuPDAExport"), [this] { m_pda->pcToPda(); });
    addItem(pda, 618, QStringLiteral("mnuPDADownload"), [this] { m_pda->pdaToPc(); });
    addItem(pda, 668, QStringLiteral("mnuPDASynchronise"), [this] { m_pda->synchronisePda(); });

    QMenu *view = menu(291, QStringLiteral("mnuView"));
    addItem(view, 292, QStringLiteral("mnuViewEditor"), [&ctx] { ctx.editor->showEditor(); });
    QAction *viewLogger = view->addAction(QStringLiteral("&Logger"));
    viewLogger->setObjectName(QStringLiteral("mnuViewLogger"));
    connect(viewLogger, &QAction::triggered, this, [&ctx] { viewLoggerCommand(ctx); });
    // An item whose work is done by its toggled connection; the triggered command is empty.
    QAction *toolbar = addItem(view, 293, QStringLiteral("mnuViewToolbar"), [] {});
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    connect(toolbar, &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });
    QAction *statusBarItem = addItem(view, 294, QStringLiteral("mnuViewStatusBar"), [] {});
    statusBarItem->setCheckable(true);
    statusBarItem->setChecked(true);
    connect(statusBarItem, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    view->addSeparator();
    addItem(view, 295, QStringLiteral("mnuViewRefresh"), [&ctx] {
        ctx.setStatusText(QString());
        if (ctx.currentSurvey)
            ctx.currentSurvey->reLoad();
    })->setShortcut(QKeySequence::Refresh);
    QAction *autoSize = addItem(view, 296, QStringLiteral("mnuViewAutoSize"), [] {});
    autoSize->setCheckable(true);
    // Auto size belongs to each survey; with no current survey the tick is taken off at once and
    // nothing else changes.
    connect(autoSize, &QAction::triggered, this, [this, autoSize] {
        SurveyDocument *survey = m_ctx.currentSurvey;
        if (!survey) {
            autoSize->setChecked(false);
            return;
        }
        survey->autoSize = !survey->autoSize;
        autoSize->setChecked(survey->autoSize);
        // Only turning it on resizes the columns now; turning it off leaves their widths alone.
        if (survey->autoSize)
            sizeSurveyColumns(-1, true);
    });
    view->addSeparator();
    // Pairs of text number and column option 0 to 7; each pair makes one item in both the Show and
    // the Hide submenus, named like "mnuViewShow3" and "mnuViewHide3".
    const QList<QPair<int, int>> columnItems = {{288, 0}, {158, 1}, {298, 2}, {162, 3}, {163, 4}, {299, 5}, {300, 6}, {164, 7}};
    for (bool show : {true, false}) {
        QMenu *sub = view->addMenu(ctx.langText(show ? 297 : 301));
        sub->setObjectName(show ? QStringLiteral("mnuViewShow") : QStringLiteral("mnuViewHide"));
        for (const auto &[text, option] : columnItems) {
            addItem(sub, text, QStringLiteral("%1%2").arg(sub->objectName()).arg(option),
                    [this, option, show] { sizeSurveyColumns(option, show); });
        }
    }

    QMenu *cowl = menu(588, QStringLiteral("mnuCowl"));
    addItem(cowl, 589, QStringLiteral("mnuCowlSetup"), [this, &ctx] {
        // Modal, and destroyed when the item's command returns.
        CowlSetupWindow setup(ctx, this);
        setup.exec();
    });

    m_windowMenu = menu(302, QStringLiteral("mnuWindow"));
    addItem(m_windowMenu, 303, QStringLiteral("mnuWindowCascade"), [this] { m_mdi->cascadeSubWindows(); });
    addItem(m_windowMenu, 304, QStringLiteral("mnuWindowTileHorizontal"), [this] { tileWindows(true); });
    addItem(m_windowMenu, 305, QStringLiteral("mnuWindowTileVertical"), [this] { tileWindows(false); });
    addItem(m_windowMenu, 306, QStringLiteral("mnuWindowArrangeIcons"), [this] { arrangeIcons(); });
    m_windowMenu->addSeparator();
    QAction *follow = addItem(m_windowMenu, 498, QStringLiteral("mnuWindowFollowMouse"), [] {});
    follow->setCheckable(true);
    follow->setChecked(ctx.settings.windowFollowMouse);
    // The setting follows the tick at once, not only when the settings are saved.
    connect(follow, &QAction::toggled, this, [&ctx](bool on) { ctx.settings.windowFollowMouse = on; });
    // Everything after this separator is the list of open windows, rebuilt by fillWindowMenu each
    // time the menu opens.
    m_windowListSeparator = m_windowMenu->addSeparator();
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);

    QMenu *help = menu(307, QStringLiteral("mnuHelp"));
    addItem(help, 308, QStringLiteral("mnuHelpContents"), [this] { helpContents(); })->setShortcut(QKeySequence::HelpContents);
    help->addSeparator();
    addItem(help, 309, QStringLiteral("mnuHelpAbout"), [this] { showAbout(); });

    // The menus interact turns on and off; the Cowl menu is not among them and stays usable.
    m_interactMenus = {file, edit, search, logger, ambulator, view, m_windowMenu, help};
}

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setMovable(false);
    struct Button
    {
        const char *key;
        int tooltip;
        // SP_CustomBase stands for no style picture: the symbol is drawn instead.
        QStyle::StandardPixmap icon;
        const char *symbol; // drawn when the style has no picture
        bool separatorBefore;
        bool built; // false: the command's part of the program is still to come
    };
    // Each button's key is what toolbarButtonClick dispatches on and the action's data.
    const Button buttons[] = {
        {"New", 317, QStyle::SP_FileIcon, "", false, true},
        {"Open", 318, QStyle::SP_DialogOpenButton, "", false, true},
        {"Save", 319, QStyle::SP_DialogSaveButton, "", false, true},
        {"Print", 320, QStyle::SP_CustomBase, "\u25A6", true, true},
        {"Cut", 321, QStyle::SP_CustomBase, "\u2702", true, true},
        {"Copy", 322, QStyle::SP_CustomBase, "\u2750", false, true},
        {"Paste", 323, QStyle::SP_CustomBase, "\u25A4", false, true},
        {"Back", 326, QStyle::SP_ArrowUp, "", true, true},
        {"Forward", 327, QStyle::SP_ArrowDown, "", false, true},
        {"from_ambulator", 324, QStyle::SP_ArrowLeft, "", true, true},
        {"to_ambulator", 325, QStyle::SP_ArrowRight, "", false, true},
        {"From PDA", 618, QStyle::SP_CustomBase, "\u21E9P", true, true},
        {"To PDA", 617, QStyle::SP_CustomBase, "\u21E7P", false, true},
        {"Synchronise PDA", 668, QStyle::SP_BrowserReload, "", false, true},
        {"AddNoctavox", 499, QStyle::SP_CustomBase, "+", true, true},
        {"gps", 660, QStyle::SP_CustomBase, "\u25CE", false, true},
    };
    for (const Button &b : buttons) {
        if (b.separatorBefore)
            m_toolBar->addSeparator();
        const QString key = QString::fromLatin1(b.key);
        QAction *a = m_toolBar->addAction(m_ctx.langText(b.tooltip));
        a->setIcon(b.icon != QStyle::SP_CustomBase ? style()->standardIcon(b.icon)
                                                   : symbolIcon(QString::fromUtf8(b.symbol), palette().color(QPalette::WindowText)));
        // Spaces are dropped from the key, so "From PDA" becomes the object name "tbFromPDA".
        a->setObjectName(QStringLiteral("tb") + QString(key).remove(u' '));
        a->setToolTip(m_ctx.langText(b.tooltip));
        a->setData(key);
        a->setEnabled(b.built);
        connect(a, &QAction::triggered, this, [this, key] { toolbarButtonClick(key); });
    }
}

void MainWindow::toolbarButtonClick(const QString &key)
{
    AppContext &ctx = m_ctx;
    // Back and Forward act on the survey in the active child window, which may differ from the
    // current survey when a text document is active.
    auto activeSurvey = [this]() -> SurveyDocument * {
        QMdiSubWindow *active = m_mdi->activeSubWindow();
        auto *window = active ? qobject_cast<SurveyWindow *>(active->widget()) : nullptr;
        return window ? window->document() : nullptr;
    };
    // Cut, Copy and Paste do nothing without a current survey; an unknown key does nothing.
    if (key == QLatin1String("New"))
        newSurvey(ctx);
    else if (key == QLatin1String("Open"))
        openCommand(ctx);
    else if (key == QLatin1String("Save"))
        saveCommand(ctx);
    else if (key == QLatin1String("Print"))
        printCommand();
    else if (key == QLatin1String("Cut") && ctx.currentSurvey)
        ctx.currentSurvey->cutRecords();
    else if (key == QLatin1String("Copy") && ctx.currentSurvey)
        ctx.currentSurvey->copyRecords();
    else if (key == QLatin1String("Paste") && ctx.currentSurvey)
        ctx.currentSurvey->pasteRecords();
    else if (key == QLatin1String("Back")) {
        if (SurveyDocument *survey = activeSurvey())
            survey->nextLine();
    } else if (key == QLatin1String("Forward")) {
        if (SurveyDocument *survey = activeSurvey())
            survey->prevLine();
    } else if (key == QLatin1String("AddNoctavox"))
        addLoggerCommand(ctx);
    else if (key == QLatin1String("from_ambulator"))
        receiveAll(ctx);
    else if (key == QLatin1String("to_ambulator"))
        sendAll(ctx);
    else if (key == QLatin1String("From PDA"))
        m_pda->pdaToPc();
    else if (key == QLatin1String("To PDA"))
        m_pda->pcToPda();
    else if (key == QLatin1String("Synchronise PDA"))
        m_pda->synchronisePda();
    else if (key == QLatin1String("gps"))
        startMapCommand();
}

// ---- The map ------------------------------------------------------------------------

void MainWindow::startMapCommand()
{
    // Nothing happens without a current survey holding at least one line.
    SurveyDocument *survey = m_ctx.currentSurvey;
    if (!survey || survey->lineCount() < 1)
        return;
    // A second request only brings the open map to the front.
    if (m_map) {
        focusMapWindow();
        return;
    }
    // Lines are numbered from 1. Each line's second comment must hold a '/' to count as a GPS
    // coordinate; the first line without one stops the map before it is made.
    for (int line = 1; line <= survey->lineCount(); ++line) {
        if (!survey->lineText(line, SurveyDocument::Comment2Column).contains(u'/')) {
            m_ctx.showMessage(QStringLiteral("Not all records have a valid GPS coordinate.  Unable to display map."),
                              Dialogs::Exclamation);
            return;
        }
    }
    // A window of its own, not a child of this one, which it disables while it is open.
    auto *map = new GpsWindow(m_ctx, survey, [this](bool on) { setInputForMap(on); });
    // Closing the map deletes it, and m_map then no longer points at it.
    map->setAttribute(Qt::WA_DeleteOnClose);
    // Set before load, so the map hooks in the context already see the window while it loads.
    m_map = map;
    if (beforeMapLoad)
        beforeMapLoad(*map);
    // A map that fails to load is dropped and deleted here, leaving no map open.
    if (!map->load()) {
        m_map = nullptr;
        delete map;
    }
}

GpsWindow *MainWindow::mapWindow() const
{
    return m_map;
}

void MainWindow::focusMapWindow()
{
    if (!m_map)
        return;
    m_map->raise();
    m_map->activateWindow();
}

void MainWindow::setInputForMap(bool enabled)
{
    // The window itself stays enabled: the questions the map asks are its children.
    m_toolBar->setEnabled(enabled);
    // The menus, toolbar and child windows are shut off one by one instead.
    menuBar()->setEnabled(enabled);
    m_mdi->setEnabled(enabled);
}

// ---- Placement, status, interaction -------------------------------------------------

void MainWindow::restorePlacement()
{
    QStringList values;
    // Four stored values: left, top, width and height, in twips.
    for (const char *key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
        values.append(m_ctx.store.readString(QString::fromLatin1(key), QString()));
    bool all = true;
    QList<int> twips;
    for (const QString &v : values) {
        bool ok = false;
        twips.append(v.toInt(&ok));
        // All four must be present and whole numbers; one missing or unreadable value falls back
        // to the first-run size.
        all = all && !v.isEmpty() && ok;
    }
    if (all) {
        // The same geometry that is stored at exit, so the window never creeps.
        setGeometry(twips[0] / twipsPerPixel, twips[1] / twipsPerPixel, twips[2] / twipsPerPixel,
                    twips[3] / twipsPerPixel);
        return;
    }
    // First run: most of the screen, not the 640 by 480 of old, which cuts the survey list.
    if (const QScreen *screen = QApplication::primaryScreen())
        setGeometry(firstRunMainGeometry(screen->availableGeometry()));
    else
        resize(9600 / twipsPerPixel, 7200 / twipsPerPixel);
}

QString MainWindow::statusText() const
{
    return m_statusPanel->text();
}

void MainWindow::interact(bool enabled)
{
    m_toolBar->setEnabled(enabled);
    for (QMenu *menu : m_interactMenus)
        menu->menuAction()->setEnabled(enabled);
    // The record editor is its own window, so it is switched along with this one.
    m_ctx.editor->setEditorEnabled(enabled);
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        w->setEnabled(enabled);
}

void MainWindow::clearMRU()
{
    // The entries are emptied, not removed, so the list keeps its four places.
    for (QString &entry : m_ctx.settings.recentFiles)
        entry.clear();
    recentFilesChanged();
}

void MainWindow::recentFilesChanged()
{
    for (int i = 0; i < m_recentActions.size(); ++i) {
        // A list shorter than the actions shows the missing entries as empty and hides them.
        const QString path = i < m_ctx.settings.recentFiles.size() ? m_ctx.settings.recentFiles[i] : QString();
        // Shown as "&1 path" to "&4 path", so the digit is the entry's key.
        m_recentActions[i]->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        m_recentActions[i]->setData(path);
        m_recentActions[i]->setVisible(!path.isEmpty());
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The map gives back the survey's positions and the location system before anything
    // is saved.
    if (m_map)
        m_map->close();
    // Every survey is asked first: a survey whose user cancels keeps the program running.
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        // The first window that refuses stops the whole close; those closed before it stay closed.
        if (!w->close()) {
            event->ignore();
            return;
        }
    }
    std::optional<QRect> placement;
    // A minimised window stores no placement, so its minimised geometry is never restored at the
    // next start.
    if (!isMinimized()) {
        // The normal geometry is stored while maximised, so the next start restores the size the
        // window had before it was maximised.
        const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
        placement = QRect(g.x() * twipsPerPixel, g.y() * twipsPerPixel, g.width() * twipsPerPixel,
                          g.height() * twipsPerPixel);
    }
    // The settings are saved only once every window has closed.
    saveSettings(m_ctx, placement);
    event->accept();
}

void MainWindow::changeEvent(QEvent *event)
{
    // The editor window follows this window into and out of the minimised state.
    if (event->type() == QEvent::WindowStateChange)
        m_ctx.editor->setMinimised(isMinimized());
    // While the map is open, activating this window hands the focus straight back to the map.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_map)
        focusMapWindow();
    QMainWindow::changeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        // Any drag carrying URLs is taken as a copy; the files are checked only when dropped.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Each local file dropped is opened as a survey whatever its ending; other URLs are skipped.
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            openSurvey(m_ctx, url.toLocalFile());
    }
}

void MainWindow::attachEditor(RecordEditorWindow *editor)
{
    // The editor learns its main window before the shortcuts are shared with it.
    editor->setMainWindow(this);
    // The editor is a window of its own: these keys reach the commands from it too.
    for (const char *name : {"mnuFileSave", "mnuFileOpen", "mnuSearchFind", "mnuSearchFindNext"})
        editor->addAction(action(QString::fromLatin1(name)));
}

// ---- Help ---------------------------------------------------------------------------

void MainWindow::helpContents()
{
    m_ctx.setStatusText(QString());
    // The manual lives in the resource folder; a missing file gets its own message instead of an
    // attempt to open it.
    const QString manual = QDir(m_ctx.resourceFolder()).filePath(QStringLiteral("manual.html"));
    if (!QFileInfo::exists(manual)) {
        m_ctx.showMessage(m_ctx.langText(328), Dialogs::Information, windowTitle());
        return;
    }
    // openUrl is a replaceable member, set in the constructor to the desktop's default handler.
    if (!openUrl(QUrl::fromLocalFile(manual)))
        m_ctx.showMessage(m_ctx.langText(336) + manual, Dialogs::Exclamation, windowTitle());
}

void MainWindow::showAbout()
{
    showSplash(m_ctx, 32767, this);
}

// ---- Child windows ------------------------------------------------------------------

QMdiSubWindow *MainWindow::addChild(QWidget *widget)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(widget);
    // Closing a child window deletes it with its widget.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(widget->windowTitle());
    // The frame's title follows any later change to the widget's title.
    connect(widget, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    return sub;
}

SurveyDocument *MainWindow::createSurveyWindow()
{
    // The window's own save request saves the current survey, which is this survey once it is
    // current.
    auto *window = new SurveyWindow(m_ctx, [this] { saveSurveyCommand(m_ctx); });
    // Added but not yet shown; showSurveyWindow places and shows it.
    addChild(window);
    return window->document();
}

SurveyWindow *MainWindow::surveyWindowOf(const SurveyDocument *survey) const
{
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        // Child windows that hold text documents are skipped.
        auto *window = qobject_cast<SurveyWindow *>(w->widget());
        if (window && window->document() == survey)
            return window;
    }
    return nullptr;
}

QList<SurveyDocument *> MainWindow::surveyDocuments() const
{
    QList<SurveyDocument *> out;
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        if (auto *window = qobject_cast<SurveyWindow *>(w->widget()))
            out.append(window->document());
    }
    return out;
}

void MainWindow::showSurveyWindow(SurveyDocument *survey)
{
    SurveyWindow *window = surveyWindowOf(survey);
    if (!window)
        return;
    QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    // Only a window not yet shown is placed; one already shown keeps where it is.
    if (!sub->isVisible())
        placeNewWindow(sub, window->storedSize());
    m_mdi->setActiveSubWindow(sub);
    window->list()->setFocus();
}

void MainWindow::placeNewWindow(QMdiSubWindow *sub, const std::optional<QSize> &storedInnerSize)
{
    QList<QMdiSubWindow *> others;
    // Others are the visible, not minimised windows in stacking order, so the last one is the
    // topmost.
    for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::StackingOrder)) {
        if (w != sub && w->isVisible() && !w->isMinimized())
            others.append(w);
    }
    const QRect area = m_mdi->viewport()->rect();
    const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    // A size of its own is the list's; the frame around it comes on top. Without one the
    // window leaves room for a few more below it.
    const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    // A stored list size gets the frame on both sides and the title bar plus the bottom frame
    // added: 800 by 500 with a frame of 4 and a title bar of 22 gives 808 by 526.
    const QSize preferred = storedInnerSize ? *storedInnerSize + QSize(2 * frame, step + frame)
                                            : area.size() - QSize(4 * step, 4 * step);
    if (others.isEmpty()) {
        // Alone, it takes the whole work area; its cascade place is where it goes back to.
        sub->setGeometry(cascadeGeometry(area, std::nullopt, preferred, step));
        sub->showMaximized();
        return;
    }
    // Beside others, every window shows its title bar in a cascade.
    for (QMdiSubWindow *w : others) {
        if (w->isMaximized())
            w->showNormal();
    }
    // Placed one step from the topmost of the others.
    sub->setGeometry(cascadeGeometry(area, others.last()->geometry(), preferred, step));
    sub->showNormal();
}

void MainWindow::closeSurveyWindow(SurveyDocument *survey)
{
    if (SurveyWindow *window = surveyWindowOf(survey))
        window->parentWidget()->close();
}

void MainWindow::showDocument(const QString &caption, const QString &text)
{
    auto *window = new DocumentWindow(m_ctx, caption, text);
    QMdiSubWindow *sub = addChild(window);
    // The close question's Yes saves this window, whichever was active.
    window->save = [this, sub] {
        // saveActiveDocumentCommand works on the active window, so this one is made active first.
        m_mdi->setActiveSubWindow(sub);
        return saveActiveDocumentCommand(m_ctx);
    };
    sub->show();
    m_mdi->setActiveSubWindow(sub);
}

bool MainWindow::activeIsDocument() const
{
    const QMdiSubWindow *active = m_mdi->activeSubWindow();
    // Document windows are told apart by the object name "frmDocument"; the static casts below
    // rely on that test.
    return active && active->widget() && active->widget()->objectName() == QLatin1String("frmDocument");
}

QString MainWindow::activeDocumentCaption() const
{
    return activeIsDocument() ? m_mdi->activeSubWindow()->widget()->windowTitle() : QString();
}

QString MainWindow::activeDocumentText() const
{
    if (!activeIsDocument())
        return QString();
    return static_cast<DocumentWindow *>(m_mdi->activeSubWindow()->widget())->text();
}

void MainWindow::setActiveDocumentCaption(const QString &caption)
{
    if (!activeIsDocument())
        return;
    auto *document = static_cast<DocumentWindow *>(m_mdi->activeSubWindow()->widget());
    document->setWindowTitle(caption);
    // A new caption means the text was just written, so the window stops asking to be saved.
    document->setAskForSave(false);
}

void MainWindow::printCommand()
{
    m_ctx.setStatusText(QString());
    DocumentWindow *document = activeIsDocument() ? static_cast<DocumentWindow *>(m_mdi->activeSubWindow()->widget()) : nullptr;
    // Printing needs an active text document or a current survey; the dialog gets the document, or
    // null for the survey.
    if (!document && !m_ctx.currentSurvey) {
        m_ctx.showMessage(m_ctx.langText(129));
        return;
    }
    ReportDialog dialog(m_ctx, document, this);
    dialog.exec();
}

void MainWindow::bringDocumentToFront(const QString &caption)
{
    QMdiSubWindow *found = nullptr;
    // Windows are searched in creation order and every match replaces the last, so the newest
    // window with the caption is chosen.
    for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (w->widget() && w->widget()->objectName() == QLatin1String("frmDocument") && w->windowTitle() == caption)
            found = w;
    }
    if (!found)
        return;
    if (found->isMaximized() || found->isMinimized())
        found->showNormal();
    const auto *document = static_cast<DocumentWindow *>(found->widget());
    const QRect area = m_mdi->viewport()->rect();
    // The text's own size plus the frame around it, cut down to the area; that keeps each clamp's
    // upper bound at or above its lower one.
    const QSize size = (document->textSize() + found->size() - document->size()).boundedTo(area.size());
    // Where it stands, moved in only as far as it takes to be seen whole.
    const QPoint at(std::clamp(found->x(), area.left(), area.right() + 1 - size.width()),
                    std::clamp(found->y(), area.top(), area.bottom() + 1 - size.height()));
    // Scroll bars the window needed at its old size stay while they take room; at the whole
    // area's size they go, and the text's own size then needs none.
    found->setGeometry(area);
    found->setGeometry(QRect(at, size));
    m_mdi->setActiveSubWindow(found);
    found->raise();
}

void MainWindow::subWindowActivated(QMdiSubWindow *window)
{
    // Only survey windows update the auto-size tick and tell their survey that its list has the
    // focus.
    auto *survey = window ? qobject_cast<SurveyWindow *>(window->widget()) : nullptr;
    if (!survey)
        return;
    action(QStringLiteral("mnuViewAutoSize"))->setChecked(survey->document()->autoSize);
    survey->document()->listFocused();
}

void MainWindow::sizeSurveyColumns(int option, bool show)
{
    m_ctx.setStatusText(QString());
    // Acts on the current survey's window, whichever child window is active.
    if (SurveyWindow *window = m_ctx.currentSurvey ? surveyWindowOf(m_ctx.currentSurvey) : nullptr)
        window->sizeColumns(option, show);
}

void MainWindow::tileWindows(bool horizontal)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    }
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(windows.size());
    // Each window is restored before it is sized. The area is shared equally by whole pixels, so 4
    // windows in 603 pixels get 150 each and the last 3 pixels stay empty.
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (horizontal) {
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void MainWindow::arrangeIcons()
{
    // Minimised windows in a row along the foot of the area.
    int x = 0;
    const int bottom = m_mdi->viewport()->height();
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        if (!w->isMinimized())
            continue;
        // Each minimised window sits on the bottom edge, just right of the one before it.
        w->move(x, bottom - w->height());
        x += w->width();
    }
}

void MainWindow::fillWindowMenu()
{
    const QList<QAction *> actions = m_windowMenu->actions();
    // Everything after the separator is the old window list and is deleted; the commands before it
    // stay.
    const qsizetype start = actions.indexOf(m_windowListSeparator);
    for (qsizetype i = start + 1; i < actions.size(); ++i)
        delete actions[i];
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    m_windowListSeparator->setVisible(!windows.isEmpty());
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *w = windows[i];
        QAction *a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->windowTitle()));
        a->setCheckable(true);
        // The active child window is ticked; choosing an entry makes that window active.
        a->setChecked(w == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
    }
}
