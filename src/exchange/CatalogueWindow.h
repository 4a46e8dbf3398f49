#pragma once

#include "exchange/Catalogue.h"

#include <QDialog>

class AppContext;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// The catalogue window: a list of serials, a folder, and the survey files of that folder
// that hold any of them. Made on first use and hidden, not destroyed, so its lists last
// for the run. A search runs a file per turn of the event loop: the window keeps painting
// and Cancel or the close box stop it.
class CatalogueWindow : public QDialog
{
    Q_OBJECT
public:
    CatalogueWindow(AppContext &ctx, QWidget *parent);

    Catalogue &catalogue() { return m_catalogue; }

signals:
    // After each file the search has read, for whoever watches its progress.
    void fileSearched();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void refresh();
    void chooseFolder();
    void folderTyped();
    void find();
    void searchStep();
    void openSelected();
    void cancel();

    AppContext &m_ctx;
    Catalogue m_catalogue;
    QLineEdit *m_serial;
    QListWidget *m_serials;
    QPushButton *m_add;
    QPushButton *m_remove;
    QPushButton *m_clear;
    QLineEdit *m_folder;
    QPushButton *m_browse;
    QListWidget *m_files;
    QPushButton *m_find;
    QLabel *m_progress;
    QListWidget *m_found;
    QPushButton *m_open;
    QPushButton *m_clearFound;
    QPushButton *m_cancel;
    QTimer *m_stepTimer;
    QStringList m_shownFiles;
};
