#pragma once

#include "core/RecordEditor.h"
#include "survey/RecordEditorLogic.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

class AppContext;
class HistoryGraph;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The record editor: one logger of the current survey in boxes, its history as a list and
// a bar graph. It copies its boxes to and from RecordEditorLogic and forwards the buttons.
class RecordEditorWindow : public QWidget, public RecordEditor
{
    Q_OBJECT
public:
    explicit RecordEditorWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~RecordEditorWindow() override;

    RecordEditorLogic &logic() { return m_logic; }
    int numHistories() const { return m_logic.numHistories; }
    bool graphShown() const;
    // The main window the editor is placed beside (or inside) when it is first shown.
    void setMainWindow(QMainWindow *main) { m_main = main; }
    // Sets bar pair index (0-based) from one reading.
    void setLevelAndSpreadGraphItem(int index, const QString &dateToolTip, qint16 level, qint16 spread);

    // RecordEditor
    void setCaption(const QString &caption) override;
    void setNumHistories(int count) override;
    void showRecord(const LoggerRecord &record) override;
    void clearRecord() override;
    void resetGraph() override;
    void showEditor() override;
    void hideEditor() override;
    bool isEditorVisible() const override;
    void setEditorEnabled(bool enabled) override;
    void setMinimised(bool minimised) override;
    void toggleGraph() override;
    void configureAddress2EditBox() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void readBoxes();
    void writeBoxes();
    void writeHistory();
    void showWhole(QLineEdit *box, const QString &text);
    void showLocation(const QString &text);
    void applyLocationMask();
    bool locationMaskWanted() const;
    void runUpdate();
    void runUpdateSerial();
    void historyDoubleClicked(int row);
    int narrowWidth() const;
    // Where the editor first shows in a run: where the user left it, or by the main window.
    void placeFirstTime();
    void storePlacement();
    void fitHistoryColumns();

    AppContext &m_ctx;
    RecordEditorLogic m_logic;
    QString m_address2Mask; // the location box's mask as the settings name it
    // What each box showed when it was last filled: a box whose text is still that was not
    // edited, and gives back the text the editor holds rather than the box's rendering.
    QHash<const QLineEdit *, QString> m_shown;
    // The longest text a user may type into each free-text box.
    QHash<const QLineEdit *, int> m_typingLimit;
    QLineEdit *m_serial;
    QLineEdit *m_gridRef;
    QLineEdit *m_comments1;
    QLineEdit *m_comments2;
    QLabel *m_comments2Label;
    QLineEdit *m_userComments;
    QTreeWidget *m_history;
    QPlainTextEdit *m_errors;
    QCheckBox *m_autoIncrement;
    QPushButton *m_graphButton;
    HistoryGraph *m_graph;
    QPointer<QMainWindow> m_main;
    bool m_placed = false;
};
