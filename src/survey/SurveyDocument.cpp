/*
 * Keeps one survey's loggers as 1-based records plus a list of lines over them, and serves that
 * list to Qt views as a table model. Records come in from the shared survey table
 * (copyFromDMAModule) and go back to it (copyToDMAModule), while single records pass through table
 * slots by the get/put methods. Every displayed cell, search match and sort key comes from
 * lineText, which reads the record a line's key names, so a sort reorders only the lines. Showing
 * a record in the editor makes this document the context's current survey; clearing the editor or
 * destroying the document unsets it.
 */
#include "survey/SurveyDocument.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/RecordEditor.h"
#include "core/SurveyTable.h"
#include "data/FieldChecks.h"
#include "data/Location.h"
#include "survey/SurveyLayout.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace {

// With 250, a survey of 600 records reports progress at 250, 500 and 600.
constexpr int progressEvery = 250; // status-bar updates while a survey enters or leaves

// Language text numbers for the column headers, one per Column value in enum order.
const int headerTexts[SurveyDocument::ColumnCount] = {191, 363, 162, 163, 160, 161, 164, 165, 166, 167, 500};

} // namespace

QString columnKeyName(int column)
{
    // Indexed by Column without a bounds check, so the column must lie in 0..ColumnCount-1.
    static const char *const names[SurveyDocument::ColumnCount] = {
        "SerialNo", "GridRef", "Deployed", "Received", "Comment1", "Comment2",
        "Date", "Status", "Level", "Spread", "UserComments"};
    return QString::fromLatin1(names[column]);
}

// Slot 0 of the records exists from the start, so recordCount() reads 0 and local indices begin at
// 1. The Comment2 header may then be replaced by the configured address header.
SurveyDocument::SurveyDocument(AppContext &ctx, QObject *parent)
    : QAbstractTableModel(parent)
    , m_ctx(ctx)
    , m_records(1)
    , m_selection(new QItemSelectionModel(this, this))
{
    m_headers.reserve(ColumnCount);
    for (int n : headerTexts)
        m_headers.push_back(ctx.langText(n));
    updateCommentsColumnHeader();
}

SurveyDocument::~SurveyDocument()
{
    // Leaves no dangling current survey behind for the menu commands to act on.
    if (m_ctx.currentSurvey == this)
        m_ctx.currentSurvey = nullptr;
}

void SurveyDocument::setCaption(const QString &caption)
{
    m_caption = caption;
    emit captionChanged(caption);
}

void SurveyDocument::setLineSerial(int line, qint32 serial)
{
    // Only the line's shown serial changes; the record's own serial is set separately through
    // changeSerialByRec.
    m_lines[size_t(line - 1)].serial = serial;
    emit dataChanged(index(line - 1, SerialColumn), index(line - 1, SerialColumn));
}

QList<int> SurveyDocument::selectedLines() const
{
    QList<int> lines;
    for (const QItemSelectionRange &range : m_selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            lines.append(row + 1);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

void SurveyDocument::selectLines(const QList<int> &lines)
{
    QItemSelection selection;
    // Each line is selected across every column, as a whole row.
    for (int line : lines)
        selection.select(index(line - 1, 0), index(line - 1, ColumnCount - 1));
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
}

// So 7 becomes " 7" while 12 stays "12"; any value of 9 or less, zero and negatives included, gets
// the blank.
QString SurveyDocument::padReadingValue(qint16 value)
{
    // A leading blank makes one-digit values sort before two-digit ones as text.
    return value > 9 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

QString SurveyDocument::lineText(int line, int column) const
{
    const Line &l = m_lines[size_t(line - 1)];
    if (column == SerialColumn)
        return formatSerial(l.serial);
    // A partial line, or one whose key names no record, shows its serial and blanks in every other
    // column.
    if (l.partial || l.key < 1 || l.key > recordCount())
        return QString();
    const LoggerRecord &r = m_records[size_t(l.key)];
    switch (column) {
    case GridRefColumn: return r.gridRef.isEmpty() ? QString() : shownGridRef(r.gridRef);
    case DeployedColumn: return r.deployed;
    case ReceivedColumn: return r.received;
    case Comment1Column: return r.comment1;
    case Comment2Column: return r.comment2;
    // Date, status, level and spread come from the first reading history only.
    case DateColumn: return r.readingDate(1);
    case StatusColumn: return r.readingStatus(1);
    case LevelColumn: return padReadingValue(r.readingLevel(1));
    case SpreadColumn: return padReadingValue(r.readingSpread(1));
    case UserCommentsColumn: return r.userComments;
    default: return QString();
    }
}

// ---- Records in and out -------------------------------------------------------------

void SurveyDocument::fillLines()
{
    // One line per record in record order, none partial, then any sort chosen by a header click is
    // applied again.
    m_lines.clear();
    m_lines.reserve(size_t(recordCount()));
    for (int i = 1; i <= recordCount(); ++i)
        m_lines.push_back({i, m_records[size_t(i)].serial, false});
    if (m_sortColumn >= 0)
        applySort();
}

void SurveyDocument::copyFromDMAModule()
{
    const SurveyTable &table = m_ctx.table;
    // An empty table leaves this survey's records and lines untouched and only reports it.
    if (table.surveyCount == 0) {
        m_ctx.setStatusText(m_ctx.langText(338));
        return;
    }
    beginResetModel();
    // Records share their texts with the table's, so the copy costs only their packed part.
    m_records.resize(size_t(table.surveyCount) + 1);
    // Slot 0 is reset to a blank record so that local indices stay 1-based.
    m_records[0] = LoggerRecord();
    for (int i = 1; i <= table.surveyCount; ++i)
        m_records[size_t(i)] = table.slot[i];
    m_lines.clear();
    m_lines.reserve(size_t(table.surveyCount));
    const QString adding = m_ctx.langText(339), toList = m_ctx.langText(340);
    for (int i = 1; i <= table.surveyCount; ++i) {
        m_lines.push_back({i, m_records[size_t(i)].serial, false});
        if (i % progressEvery == 0 || i == table.surveyCount)
            m_ctx.setStatusText(adding + QString::number(i) + toList);
    }
    if (m_sortColumn >= 0)
        applySort();
    endResetModel();

    m_selLine = 1;
    makeVisibleListLine(1);
    makeCurrentSurvey();
    showRecordInEditor(1);
    m_ctx.setStatusText(QString());
}

void SurveyDocument::copyToDMAModule()
{
    SurveyTable &table = m_ctx.table;
    // The table holds at most SurveyTable::Capacity records; any beyond that are not copied, and
    // surveyCount says how many were.
    const int count = std::min(recordCount(), SurveyTable::Capacity);
    // Only the histories this survey uses, and no more than a record holds, are tidied.
    const int histories = std::min(numHistories, int(LoggerRecord::NumHistories));
    const QString preparing = m_ctx.langText(341);
    table.surveyCount = count;
    for (int i = 1; i <= count; ++i) {
        // A copy: the tidying changes what the table receives but not this survey's own records.
        LoggerRecord r = m_records[size_t(i)];
        for (int k = 1; k <= histories; ++k) {
            if (r.plainReadingDate(k) < 0) // a plain date has nothing to trim
                r.setReadingDate(k, r.readingDate(k).trimmed());
            // Trimmed and upper-cased, and written back only when that changes it, so " ok "
            // becomes "OK".
            const QString status = r.readingStatus(k);
            const QString tidy = status.trimmed().toUpper();
            if (tidy != status)
                r.setReadingStatus(k, tidy);
        }
        table.slot[size_t(i)] = std::move(r);
        if (i % progressEvery == 0 || i == count)
            m_ctx.setStatusText(preparing + QString::number(i));
    }
}

void SurveyDocument::reLoad()
{
    beginResetModel();
    fillLines();
    endResetModel();
    // An empty survey stops after the reset, leaving the selection, editor and current survey as
    // they were.
    if (recordCount() <= 0)
        return;
    m_selLine = 1;
    makeVisibleListLine(1);
    makeCurrentSurvey();
    // The map edits its loggers through the editor itself; a reload leaves it alone then.
    if (!(m_ctx.mapWindowOpen && m_ctx.mapWindowOpen()))
        showRecordInEditor(1);
    m_ctx.setStatusText(m_ctx.langText(349));
}

void SurveyDocument::getLocalRec(qint32 serial, int dest)
{
    const int i = getRecFromSerial(serial);
    // An unknown serial (a search result of 0) puts a blank record into the slot instead of
    // leaving the old one there.
    m_ctx.table.slot[size_t(dest)] = i ? m_records[size_t(i)] : blankRecord();
}

void SurveyDocument::getLocalRecByIndex(int globalIndex, int localIndex)
{
    // No bounds check: both indices must already be valid for the table and for this survey.
    m_ctx.table.slot[size_t(globalIndex)] = m_records[size_t(localIndex)];
}

void SurveyDocument::putLocalRecByIndex(int globalIndex, int localIndex)
{
    m_records[size_t(localIndex)] = m_ctx.table.slot[size_t(globalIndex)];
    // Every cell is refreshed, since nothing here finds which line shows the replaced record.
    if (lineCount() > 0)
        emit dataChanged(index(0, 0), index(lineCount() - 1, ColumnCount - 1));
}

bool SurveyDocument::getLocalRecBySelection()
{
    // Fails when the survey is empty or no valid line is selected.
    if (recordCount() <= 0 || m_selLine <= 0 || m_selLine > lineCount())
        return false;
    emit lineMadeVisible(m_selLine);
    emit focusRequested();
    // The record is found by the line's serial, so with a serial held twice the lower-numbered
    // record holding it is taken.
    getLocalRec(lineSerial(m_selLine), SurveyTable::TransferSlot);
    return true;
}

int SurveyDocument::getRecFromSerial(qint32 serial) const
{
    // Linear search from record 1; the first match wins, and 0 means none, as index 0 holds no
    // logger.
    for (int i = 1; i <= recordCount(); ++i) {
        if (m_records[size_t(i)].serial == serial)
            return i;
    }
    return 0;
}

int SurveyDocument::getLineFromSerial(qint32 serial) const
{
    return firstLineOf(serial);
}

int SurveyDocument::firstLineOf(qint32 serial) const
{
    // Searches in displayed order, so after a sort the topmost line showing the serial is
    // returned.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].serial == serial)
            return int(i) + 1;
    }
    return 0;
}

void SurveyDocument::changeSerialByRec(int index, qint32 serial)
{
    // Only the record changes; the caller relabels any line that shows it.
    m_records[size_t(index)].serial = serial;
}

// ---- Navigation and search ----------------------------------------------------------

void SurveyDocument::makeVisibleListLine(int line)
{
    if (line < 1 || line > lineCount())
        return;
    m_selLine = line;
    const QModelIndex at = index(line - 1, 0);
    // ClearAndSelect with Rows drops any multi-line selection and leaves this one whole row
    // selected.
    m_selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit lineMadeVisible(line);
}

bool SurveyDocument::selectSerial(qint32 serial)
{
    const int line = getLineFromSerial(serial);
    if (line == 0)
        return false;
    makeVisibleListLine(line);
    showRecordInEditor(lineRecord(line));
    emit focusRequested();
    return true;
}

bool SurveyDocument::lineMatches(int line, const QString &text) const
{
    // Every column but the additional information, case-sensitive.
    for (int column = SerialColumn; column <= SpreadColumn; ++column) {
        // An empty text is contained in every cell, so it matches the first line tried.
        if (lineText(line, column).contains(text))
            return true;
    }
    return false;
}

void SurveyDocument::find(const QString &text)
{
    if (recordCount() < 1)
        return;
    if (!text.isEmpty()) {
        m_findNext = 1;
        m_findText = text;
    }
    if (m_findNext > lineCount())
        m_findNext = 1;
    m_ctx.setStatusText(m_ctx.langText(359));
    for (int line = m_findNext; line <= lineCount(); ++line) {
        if (!lineMatches(line, m_findText))
            continue;
        // The next search resumes just below this hit.
        m_findNext = line + 1;
        makeVisibleListLine(line);
        showRecordInEditor(lineRecord(line));
        m_ctx.setStatusText(m_ctx.langText(360) + m_findText + m_ctx.langText(361) + QString::number(line));
        emit focusRequested();
        return;
    }
    m_ctx.showMessage(m_ctx.langText(362));
    m_ctx.setStatusText(QString());
}

void SurveyDocument::nextLine()
{
    emit focusRequested();
    emit pageRequested(-1);
}

void SurveyDocument::prevLine()
{
    emit focusRequested();
    emit pageRequested(+1);
}

void SurveyDocument::stepLine(int direction)
{
    emit focusRequested();
    emit lineStepRequested(direction);
}

// Texts "c", "a", "b" on rows 0-2 sort ascending to order 1, 2, 0; only the lines move, never the
// records.
std::vector<int> SurveyDocument::applySort()
{
    // Each line's text is made once; the comparisons then only compare.
    std::vector<QString> texts;
    texts.reserve(m_lines.size());
    for (int line = 1; line <= lineCount(); ++line)
        texts.push_back(lineText(line, m_sortColumn));
    std::vector<int> order(m_lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // stable_sort keeps equal texts, blanks included, in their previous relative order. Case is
    // ignored, and the comparison is textual, so the padded " 9" sorts before "10".
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = texts[size_t(a)].compare(texts[size_t(b)], Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
    std::vector<Line> sorted;
    sorted.reserve(m_lines.size());
    for (int from : order)
        sorted.push_back(m_lines[size_t(from)]);
    m_lines = std::move(sorted);
    return order;
}

void SurveyDocument::sortByColumn(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // Every click flips the order, even on a different column; the first click on a new document
    // gives descending, since the order starts ascending.
    const bool toAscending = m_sortOrder == Qt::DescendingOrder;
    m_sortOrder = toAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_sortColumn = column;

    // The lines move; selected lines stay selected wherever they go.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    const std::vector<int> order = applySort();
    // The inverse of order: order 1, 2, 0 gives newRowOfOld 2, 0, 1, because old row 0 now sits at
    // row 2.
    std::vector<int> newRowOfOld(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newRowOfOld[size_t(order[i])] = int(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newRowOfOld[size_t(i.row())], i.column()));
    // Persistent indexes, the selection model's among them, move to the rows their lines went to.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);

    m_ctx.setStatusText(m_headers[size_t(column)] + m_ctx.langText(toAscending ? 367 : 366));
}

// ---- What the list reports ----------------------------------------------------------

void SurveyDocument::lineClicked(int line)
{
    if (line < 1 || line > lineCount())
        return;
    // Only m_selLine changes here; the selection model is left as the list set it.
    m_selLine = line;
    showRecordInEditor(lineRecord(line));
    m_ctx.setStatusText(m_ctx.langText(364) + QString::number(m_selLine) + m_ctx.langText(365)
                        + QString::number(recordCount()));
}

void SurveyDocument::listFocused()
{
    // Focus makes this survey current even when no line is selected.
    makeCurrentSurvey();
    if (m_selLine > 0 && m_selLine <= lineCount()) {
        // Scrolled into view only: the user's selection of several lines stays as it is.
        emit lineMadeVisible(m_selLine);
        showRecordInEditor(lineRecord(m_selLine));
    }
}

void SurveyDocument::showEditorRequested()
{
    m_ctx.editor->showEditor();
}

// ---- The editor and the current survey ----------------------------------------------

void SurveyDocument::showRecordInEditor(int index)
{
    // Index 0 clears the editor only while this survey is current, so one survey cannot clear the
    // record another is showing; any other index out of range does nothing.
    if (index > 0 && index <= recordCount()) {
        m_ctx.editor->showRecord(m_records[size_t(index)]);
        makeCurrentSurvey();
    } else if (index == 0 && isCurrentSurvey()) {
        m_ctx.editor->clearRecord();
        clearCurrentSurvey();
    }
}

void SurveyDocument::makeCurrentSurvey()
{
    // The editor takes this survey's name and history count together with the current-survey
    // pointer.
    m_ctx.editor->setCaption(dmaName);
    m_ctx.editor->setNumHistories(numHistories);
    m_ctx.currentSurvey = this;
}

void SurveyDocument::clearCurrentSurvey()
{
    m_ctx.editor->setCaption(QString());
    m_ctx.editor->setNumHistories(0);
    m_ctx.currentSurvey = nullptr;
}

bool SurveyDocument::isCurrentSurvey() const
{
    return m_ctx.currentSurvey == this;
}

void SurveyDocument::updateCommentsColumnHeader()
{
    // With no header for the address setting, Comment2 keeps its language text.
    if (const auto header = address2Header(m_ctx, m_ctx.settings.address2)) {
        m_headers[Comment2Column] = *header;
        emit headerDataChanged(Qt::Horizontal, Comment2Column, Comment2Column);
    }
}

// ---- Closing ------------------------------------------------------------------------

bool SurveyDocument::queryClose(const std::function<void()> &save)
{
    if (!askForSave)
        return true;
    // A never-saved survey is named by its dmaName, a saved one by its caption.
    const QString name = neverBeenSaved ? dmaName : m_caption;
    const int answer = m_ctx.showMessage(m_ctx.langText(228) + name + u'?',
                                         Dialogs::YesNoCancel + Dialogs::Exclamation + Dialogs::DefaultButton2,
                                         AppContext::programTitle());
    if (answer == Dialogs::Cancel)
        return false;
    if (answer == Dialogs::Yes) {
        // Made current first, so whatever save reads as the current survey is this one.
        makeCurrentSurvey();
        save();
        // A save that was cancelled or failed must not cost the user the survey.
        return !askForSave;
    }
    // No closes without saving.
    return true;
}

void SurveyDocument::closing(int widthTwips, int heightTwips, const std::vector<int> &columnWidthsTwips,
                             const std::vector<int> &columnOrder)
{
    // A survey that is not current keeps its lines and writes no layout.
    if (!isCurrentSurvey())
        return;
    SurveyLayout layout;
    layout.widthTwips = widthTwips;
    layout.heightTwips = heightTwips;
    layout.columnWidths = columnWidthsTwips;
    layout.columnPositions = columnOrder;
    saveSurveyLayout(m_ctx, layout);
    // Index 0 clears the editor and unsets the current survey, which the check above makes this
    // one.
    showRecordInEditor(0);
    beginResetModel();
    m_lines.clear();
    endResetModel();
    m_ctx.editor->resetGraph();
}

// ---- Model --------------------------------------------------------------------------

int SurveyDocument::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invalid root index has rows or columns.
    return parent.isValid() ? 0 : lineCount();
}

int SurveyDocument::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SurveyDocument::data(const QModelIndex &index, int role) const
{
    // Only display text is served, and rows past the last line give nothing.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lineCount())
        return QVariant();
    return lineText(index.row() + 1, index.column());
}

QVariant SurveyDocument::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class, which gives row numbers for
    // vertical display.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_headers[size_t(section)];
}
