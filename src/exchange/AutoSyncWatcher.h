#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class AppContext;

// The watched import folder: survey files that another program drops into AutoImport are
// offered to the user, who moves them into the receive folder (and may open them) or
// deletes them. No widget: the window forwards its timers and buttons here and shows what
// this tells it.
class AutoSyncWatcher
{
public:
    enum class Mode { Watching, Showing };

    // What the watcher needs of the windows around it.
    struct View
    {
        // The window is shown (over the main window, taking the input) or hidden.
        std::function<void(bool shown)> setShown;
        // The names the list box shows, in order.
        std::function<void(const QStringList &names)> showNames;
        // While the main window is minimised or another modal dialog is open, files wait.
        std::function<bool()> mayShow;
    };

    AutoSyncWatcher(AppContext &ctx, View view);

    QString importFolder() const { return m_importFolder; }
    QString targetFolder() const { return m_targetFolder; }
    Mode mode() const { return m_mode; }
    const QStringList &listedNames() const { return m_lastNames; }

    // The import folder's survey files, by name.
    QStringList watchedFiles() const;

    void setMode(Mode mode);
    // The two timers' work: while watching, shows the window when files are waiting; while
    // showing, keeps the list up to date and hides the window once the folder is empty.
    void checkFolder();
    void listFiles();
    // The buttons and the close box.
    void importFiles();
    void closeAndDelete();
    void closeBox();

private:
    bool conflictsCancelled(const QStringList &names);
    QStringList moveFiles(const QStringList &names);

    AppContext &m_ctx;
    View m_view;
    QString m_importFolder;
    QString m_targetFolder;
    Mode m_mode = Mode::Watching;
    QStringList m_lastNames;
    // An Import or Close is asking the user: the timers leave the list alone meanwhile.
    bool m_busy = false;
};
