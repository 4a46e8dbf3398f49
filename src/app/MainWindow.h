#pragma once

#include "core/Workspace.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class AppContext;
class CatalogueWindow;
class GpsWindow;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QUrl;
class RecordEditorWindow;
class SurveyWindow;

// The program's one top-level window: the survey, document and map windows inside it, the
// menus, toolbar and status bar. Commands are forwarded to the subsystems that own them.
class PdaExchange;

class MainWindow : public QMainWindow, public Workspace
{
    Q_OBJECT
public:
    explicit MainWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Enables or disables the user's input while a long operation runs.
    void interact(bool enabled) override;
    void clearMRU();
    // The toolbar's buttons by their keys; a key not on the toolbar does nothing.
    void toolbarButtonClick(const QString &key);
    // The View column commands on the current survey.
    void sizeSurveyColumns(int option, bool show);
    void helpContents();
    void showAbout();
    // Help opens the manual through this; tests replace it.
    std::function<bool(const QUrl &)> openUrl;

    // Search > For serial number in files: the catalogue window, made on first use.
    CatalogueWindow *showCatalogue();

    QAction *action(const QString &name) const;
    QMdiArea *mdiArea() const { return m_mdi; }
    QString statusText() const;
    SurveyWindow *surveyWindowOf(const SurveyDocument *survey) const;
    // The record editor: placed by this window, and the way to this window's shortcuts
    // while it has the focus.
    void attachEditor(RecordEditorWindow *editor);
    // Shows a text in a new document window.
    void showDocument(const QString &caption, const QString &text);
    // File > Print: the report dialog over the current survey or the active document.
    void printCommand();

    // The map: the command refuses a survey with a line whose location is no
    // latitude/longitude text; the window, when open, takes the focus whenever this window
    // is activated.
    void startMapCommand();
    void focusMapWindow();
    GpsWindow *mapWindow() const;
    // Runs on a new map window before it loads (tests make its load fail).
    std::function<void(GpsWindow &)> beforeMapLoad;

    // Workspace
    SurveyDocument *createSurveyWindow() override;
    void showSurveyWindow(SurveyDocument *survey) override;
    void closeSurveyWindow(SurveyDocument *survey) override;
    bool activeIsDocument() const override;
    QString activeDocumentCaption() const override;
    QString activeDocumentText() const override;
    void setActiveDocumentCaption(const QString &caption) override;
    void bringDocumentToFront(const QString &caption) override;
    void recentFilesChanged() override;
    QList<SurveyDocument *> surveyDocuments() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    QAction *addItem(QMenu *menu, int text, const QString &name, std::function<void()> run);
    QAction *addPlaceholder(QMenu *menu, int text, const QString &name);
    void restorePlacement();
    void tileWindows(bool horizontal);
    void arrangeIcons();
    void fillWindowMenu();
    void subWindowActivated(QMdiSubWindow *window);
    QMdiSubWindow *addChild(QWidget *widget);
    // A new survey window: maximised when it is the only window, cascaded otherwise.
    void placeNewWindow(QMdiSubWindow *sub, const std::optional<QSize> &storedInnerSize);

    AppContext &m_ctx;
    QMdiArea *m_mdi;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_statusPanel;
    QMenu *m_windowMenu = nullptr;
    QList<QMenu *> m_interactMenus;
    QList<QAction *> m_recentActions;
    QAction *m_windowListSeparator = nullptr;
    CatalogueWindow *m_catalogue = nullptr;
    // The handheld commands and their support component, kept for this window's life.
    std::unique_ptr<PdaExchange> m_pda;
    QPointer<GpsWindow> m_map;
    void setInputForMap(bool enabled);
};
