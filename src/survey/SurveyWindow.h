#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AppContext;
class QTableView;
class SurveyDocument;

// The window of one survey: a list over the survey's model. It draws and forwards; what
// the survey does lives in SurveyDocument.
class SurveyWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TwipsPerPixel = 15;

    SurveyWindow(AppContext &ctx, std::function<void()> saveCommand, QWidget *parent = nullptr);
    ~SurveyWindow() override;

    SurveyDocument *document() const { return m_document; }
    QTableView *list() const { return m_list; }

    // The View column commands: option 1..7 one column, 0 all, -1 auto size.
    void sizeColumns(int option, bool show);
    std::vector<int> columnWidthsTwips() const;
    // The size the last current survey window was given, when one was stored.
    std::optional<QSize> storedSize() const { return m_storedSize; }
    // True while the columns follow the list's width: the default layout, until the user
    // sets a column's width.
    bool columnsFollowWidth() const { return m_followWidth; }
    QSize sizeHint() const override;
    // Whether the window may close; asks about unsaved changes.
    bool mayClose();
    // The window is going: the current survey keeps its layout.
    void closing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int listWidth() const;
    void sizeColumnsTo(int option, bool show, int listWidth);
    // The least width that shows a column's title and every value it can hold.
    int neededWidth(int column) const;
    void takeFocus();

    AppContext &m_ctx;
    std::function<void()> m_saveCommand;
    SurveyDocument *m_document;
    QTableView *m_list;
    bool m_followFocus = false; // focus taken because the mouse moved over the window
    bool m_closed = false;
    bool m_followWidth = false;
    bool m_sizing = false; // the window sizes the columns itself, not the user
    std::optional<QSize> m_storedSize;
};
