/*
 * Wraps an AutoSyncWatcher in an application-modal dialog that lists the files waiting in the
 * import folder and offers Import and Close. The watcher drives the window through three callbacks
 * given at construction: one shows or hides it, one fills the list, and one asks whether popping
 * up now is allowed. Two one-second timers and a folder watcher feed the watcher. While the window
 * is hidden, the check timer runs checkFolder; while it is shown, the list timer runs listFiles.
 * Folder-change signals call the same two methods, chosen by the watcher's mode, and the
 * constructor ends hidden and watching.
 */
#include "exchange/AutoSyncWatcherWindow.h"

#include "core/AppContext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Interval in milliseconds shared by both polling timers.
constexpr int pollMs = 1000;

// The timer is parented, so the dialog deletes it. It gets a name and the shared interval but is
// not started; setShown decides which timer runs.
QTimer *namedTimer(const char *name, QObject *parent)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(pollMs);
    return timer;
}

} // namespace

AutoSyncWatcherWindow::AutoSyncWatcherWindow(AppContext &ctx, QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_list(new QListWidget(this))
    , m_import(new QPushButton(QStringLiteral("&Import"), this))
    , m_close(new QPushButton(QStringLiteral("&Close"), this))
    , m_checkTimer(namedTimer("tmrCheckFolder", this))
    , m_listTimer(namedTimer("tmrListFiles", this))
    , m_folderWatch(new QFileSystemWatcher(this))
    , m_watcher(ctx, {[this](bool shown) { setShown(shown); },
                      [this](const QStringList &names) { showNames(names); },
                      [this] { return mayShow(); }})
{
    setObjectName(QStringLiteral("frmAutoSyncWatcher"));
    setWindowTitle(QStringLiteral("Noctavox Auto-Sync"));
    // While the window is shown, the program's other windows take no input.
    setWindowModality(Qt::ApplicationModal);
    m_list->setObjectName(QStringLiteral("lstImportFiles"));
    m_import->setObjectName(QStringLiteral("cmdImport"));
    m_close->setObjectName(QStringLiteral("cmdClose"));
    // Enter presses Import.
    m_import->setDefault(true);

    auto *label = new QLabel(ctx.langText(751), this);
    label->setBuddy(m_list);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(420, 260);

    // Every button and timer action goes to the watcher, which tells the window what to do next
    // through the callbacks.
    connect(m_import, &QPushButton::clicked, this, [this] { m_watcher.importFiles(); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_watcher.closeAndDelete(); });
    connect(m_checkTimer, &QTimer::timeout, this, [this] { m_watcher.checkFolder(); });
    connect(m_listTimer, &QTimer::timeout, this, [this] { m_watcher.listFiles(); });

    // Arrivals show at once; the timers stay for file systems that report no changes.
    QDir().mkpath(m_watcher.importFolder());
    // The path is added only after mkpath, because QFileSystemWatcher cannot watch a path that
    // does not exist.
    m_folderWatch->addPath(m_watcher.importFolder());
    connect(m_folderWatch, &QFileSystemWatcher::directoryChanged, this, [this] { folderChanged(); });
    // Hides the dialog and starts the check timer, so watching begins as soon as the window is
    // built.
    setShown(false);
}

// Exactly one timer runs at a time. When shown, the list timer keeps the names current; when
// hidden, the check timer polls for arrivals. raise and activateWindow bring the window in front
// of the main window.
void AutoSyncWatcherWindow::setShown(bool shown)
{
    (shown ? m_checkTimer : m_listTimer)->stop();
    (shown ? m_listTimer : m_checkTimer)->start();
    if (shown) {
        show();
        raise();
        activateWindow();
    } else {
        hide();
    }
}

// Replaces the whole list and selects the first name, so a current row exists; an empty list
// leaves none.
void AutoSyncWatcherWindow::showNames(const QStringList &names)
{
    m_list->clear();
    m_list->addItems(names);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

// This answers the watcher's question whether it may pop up now: never while the owner is
// minimised.
bool AutoSyncWatcherWindow::mayShow() const
{
    const QWidget *owner = parentWidget();
    if (owner && owner->isMinimized())
        return false;
    // Another question, or a long operation under the busy pointer, has the user's
    // attention: the files wait for it.
    return QApplication::activeModalWidget() == nullptr && QApplication::overrideCursor() == nullptr;
}

// Takes the same action as the running timer, so a reported change is handled at once instead of
// at the next tick.
void AutoSyncWatcherWindow::folderChanged()
{
    if (m_watcher.mode() == AutoSyncWatcher::Mode::Watching)
        m_watcher.checkFolder();
    else
        m_watcher.listFiles();
}

void AutoSyncWatcherWindow::closeEvent(QCloseEvent *event)
{
    // The close box hides the window and goes back to watching; the program's own exit
    // closes it.
    if (event->spontaneous()) {
        event->ignore();
        // The ignored event keeps the dialog from closing itself; what happens next is left to the
        // watcher.
        m_watcher.closeBox();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape comes here. QDialog::reject is not called, so the dialog hides only through what closeBox
// does.
void AutoSyncWatcherWindow::reject()
{
    m_watcher.closeBox();
}
