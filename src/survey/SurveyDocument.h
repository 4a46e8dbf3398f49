#pragma once

#include "core/LoggerRecord.h"

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class AppContext;
class QItemSelectionModel;

// One open survey: its own records (1-based; index 0 unused) and the list lines that show
// them, with everything the survey window does that is not drawing. It is the table model
// the window's list shows, and its selection model is the list's, so the logic here runs
// and is tested without any widget.
//
// Lines are 1-based positions in the list as displayed (after any sort); each line keeps
// the local index of its record (its key) and the serial it shows.
class SurveyDocument : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        SerialColumn,
        GridRefColumn,
        DeployedColumn,
        ReceivedColumn,
        Comment1Column,
        Comment2Column,
        DateColumn,
        StatusColumn,
        LevelColumn,
        SpreadColumn,
        UserCommentsColumn,
        ColumnCount
    };

    explicit SurveyDocument(AppContext &ctx, QObject *parent = nullptr);
    ~SurveyDocument() override;

    AppContext &context() const { return m_ctx; }

    // Properties other windows read and set.
    QString dmaName;
    bool askForSave = false;
    bool neverBeenSaved = false;
    int numHistories = LoggerRecord::NumHistories;
    bool autoSize = false;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int recordCount() const { return int(m_records.size()) - 1; }
    int lineCount() const { return int(m_lines.size()); }
    int selLine() const { return m_selLine; }
    void setSelLine(int line) { m_selLine = line; }
    const LoggerRecord &record(int index) const { return m_records[size_t(index)]; }
    // The local index a line's key names, and the serial its text shows.
    int lineRecord(int line) const { return m_lines[size_t(line - 1)].key; }
    qint32 lineSerial(int line) const { return m_lines[size_t(line - 1)].serial; }
    void setLineSerial(int line, qint32 serial);
    // Selected lines in list order.
    QList<int> selectedLines() const;
    QItemSelectionModel *selectionModel() const { return m_selection; }
    void selectLines(const QList<int> &lines);

    // The text a line shows in a column, as the list draws it and as searching and sorting
    // see it.
    QString lineText(int line, int column) const;
    static QString padReadingValue(qint16 value);

    // Records in and out through the program's survey table.
    void copyFromDMAModule();
    void copyToDMAModule();
    void reLoad();
    void getLocalRec(qint32 serial, int dest);
    void getLocalRecByIndex(int globalIndex, int localIndex);
    void putLocalRecByIndex(int globalIndex, int localIndex);
    bool getLocalRecBySelection();
    int getRecFromSerial(qint32 serial) const;
    int getLineFromSerial(qint32 serial) const;
    void changeSerialByRec(int index, qint32 serial);

    // Navigation and search.
    void makeVisibleListLine(int line);
    // Selects the first line that shows the serial, shows its logger in the editor and gives
    // the list the focus; false when no line shows it.
    bool selectSerial(qint32 serial);
    void find(const QString &text);
    void nextLine(); // one page up
    void prevLine(); // one page down
    // Focuses the list and moves its selection one line up (-1) or down (+1), as the arrow
    // keys do.
    void stepLine(int direction);
    // A click on a column header: sorts by its text, toggling the order.
    void sortByColumn(int column);
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    int sortColumn() const { return m_sortColumn; }

    // What the list reports.
    void lineClicked(int line);
    void listFocused();
    void showEditorRequested();

    // The editor and the current survey.
    void showRecordInEditor(int index);
    void makeCurrentSurvey();
    void clearCurrentSurvey();
    bool isCurrentSurvey() const;

    // Hides the list while a long run adds lines, and shows it again.
    void hideList(bool hidden) { emit listHiddenChanged(hidden); }

    // Headers.
    QString columnHeader(int column) const { return m_headers[size_t(column)]; }
    void updateCommentsColumnHeader();

    // Record operations.
    bool createNewRecord(qint32 serial, int line, const QString &gridRef);
    bool createNewGPSRecord(qint32 serial, int line, const QString &location);
    bool createNewRecord2(qint32 serial, int line);
    // Writes an edited record over the record and line with its serial, keeping the old
    // deployed and received fields; false (with a message) when the survey has no such logger.
    bool modifyRecordBySerialNo(const LoggerRecord &edited);
    bool removeRecord();
    void deleteRecordByIndex(int index);
    void copyRecords();
    void cutRecords();
    void pasteRecords();
    void pasteRecord(int bufferIndex);
    LoggerRecord blankRecord() const;

    // One line of the older program's text export: adds its logger, or updates the deployed
    // date, comments and additional information of the logger with its serial; false when
    // the line was not taken.
    bool importRecord(const QString &textLine, int lineNumber);

    // Closing: the save question (save runs the program's Save command and reports whether
    // the survey was saved); true when the window may close.
    bool queryClose(const std::function<void()> &save);
    // The window is going: a current survey keeps its layout for the next window and leaves
    // the editor empty.
    void closing(int widthTwips, int heightTwips, const std::vector<int> &columnWidthsTwips,
                 const std::vector<int> &columnOrder);

    // Model.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void captionChanged(const QString &caption);
    void lineMadeVisible(int line);
    void focusRequested();
    void pageRequested(int direction); // -1 up, +1 down
    void lineStepRequested(int direction); // -1 up, +1 down
    void listHiddenChanged(bool hidden);

private:
    struct Line
    {
        int key;
        qint32 serial;
        bool partial; // only the serial is shown until the next rebuild
    };

    void fillLines();
    std::vector<int> applySort(); // the old positions in their new order
    void insertLine(int line, const Line &entry);
    void deleteLocalRecord(int index);
    bool addCreatedRecord(LoggerRecord record, int line);
    bool refusedAtCapacity();
    // The blank record for a new logger; none when the survey holds the serial already.
    std::optional<LoggerRecord> newRecordFor(qint32 serial);
    int firstLineOf(qint32 serial) const;
    bool lineMatches(int line, const QString &text) const;
    QString removeQuestion(const LoggerRecord &record) const;
    void afterRemoval();

    AppContext &m_ctx;
    QString m_caption;
    std::vector<LoggerRecord> m_records;
    std::vector<Line> m_lines;
    std::vector<QString> m_headers;
    QItemSelectionModel *m_selection;
    int m_selLine = 0;
    int m_findNext = 1;
    QString m_findText;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Settings keys of the survey list's columns, in column order ("SerialNo" ...).
QString columnKeyName(int column);
