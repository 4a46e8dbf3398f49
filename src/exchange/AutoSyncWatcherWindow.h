#pragma once

#include "exchange/AutoSyncWatcher.h"

#include <QDialog>

class AppContext;
class QFileSystemWatcher;
class QListWidget;
class QPushButton;
class QTimer;

// The window that pops up over the main window when survey files arrive in the import
// folder. Made hidden at start-up; it lives until the program ends.
class AutoSyncWatcherWindow : public QDialog
{
    Q_OBJECT
public:
    // mainWindow: the owner, whose being minimised holds the announcement back.
    AutoSyncWatcherWindow(AppContext &ctx, QWidget *mainWindow);

    AutoSyncWatcher &watcher() { return m_watcher; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setShown(bool shown);
    void showNames(const QStringList &names);
    bool mayShow() const;
    void folderChanged();

    QListWidget *m_list;
    QPushButton *m_import;
    QPushButton *m_close;
    QTimer *m_checkTimer;
    QTimer *m_listTimer;
    QFileSystemWatcher *m_folderWatch;
    AutoSyncWatcher m_watcher;
};
