// The operations that change which records a survey holds.
#include "survey/SurveyDocument.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/RecordEditor.h"
#include "core/SurveyTable.h"
#include "data/FieldChecks.h"
#include "data/Location.h"

#include <QItemSelectionModel>
#include <algorithm>

// A record with no serial yet, an empty stored grid reference and the standard first comment;
// every caller sets the serial itself.
LoggerRecord SurveyDocument::blankRecord() const
{
    LoggerRecord r;
    r.serial = SurveyTable::NoSerial;
    r.gridRef = emptyStoredGridRef();
    r.comment1 = m_ctx.langText(354);
    return r;
}

void SurveyDocument::insertLine(int line, const Line &entry)
{
    const int row = (line >= 1 && line <= lineCount()) ? line - 1 : lineCount();
    beginInsertRows(QModelIndex(), row, row);
    m_lines.insert(m_lines.begin() + row, entry);
    endInsertRows();
}

// The message is shown here, so callers only stop when this returns true.
bool SurveyDocument::refusedAtCapacity()
{
    // Past the table's size a survey could no longer be saved whole.
    if (recordCount() < SurveyTable::Capacity)
        return false;
    m_ctx.showMessage(m_ctx.langText(701));
    return true;
}

bool SurveyDocument::createNewRecord(qint32 serial, int line, const QString &gridRef)
{
    std::optional<LoggerRecord> r = newRecordFor(serial);
    if (!r)
        return false;
    // Only an 8-character reference is stored; any other length keeps the empty grid reference
    // from blankRecord().
    if (gridRef.size() == 8)
        r->gridRef = storedGridRef(gridRef);
    return addCreatedRecord(std::move(*r), line);
}

bool SurveyDocument::createNewGPSRecord(qint32 serial, int line, const QString &location)
{
    std::optional<LoggerRecord> r = newRecordFor(serial);
    if (!r)
        return false;
    r->comment2 = location;
    return addCreatedRecord(std::move(*r), line);
}

std::optional<LoggerRecord> SurveyDocument::newRecordFor(qint32 serial)
{
    // A serial already in the survey gives no record: the status text is cleared and no message is
    // shown, so the caller's false is the only sign.
    if (getRecFromSerial(serial) != 0) {
        m_ctx.setStatusText(QString());
        return std::nullopt;
    }
    LoggerRecord r = blankRecord();
    r.serial = serial;
    return r;
}

bool SurveyDocument::addCreatedRecord(LoggerRecord record, int line)
{
    // This runs after the duplicate check in newRecordFor(), so a duplicate serial never brings up
    // the capacity message.
    if (refusedAtCapacity())
        return false;
    const qint32 serial = record.serial;
    m_records.push_back(std::move(record));
    // The key is recordCount() read after the push, which is the index the new record is found by;
    // read before push_back it would name the previous record.
    insertLine(line, {recordCount(), serial, false});
    m_ctx.setStatusText(m_ctx.langText(191) + formatSerial(serial) + m_ctx.langText(353));
    makeVisibleListLine(firstLineOf(serial));
    listFocused();
    askForSave = true;
    return true;
}

// Unlike createNewRecord(), no duplicate serial is checked and the line is marked partial; the
// list is not scrolled or focused, only the selection moves.
bool SurveyDocument::createNewRecord2(qint32 serial, int line)
{
    if (refusedAtCapacity())
        return false;
    LoggerRecord r = blankRecord();
    r.serial = serial;
    m_records.push_back(std::move(r));
    const int row = (line >= 1 && line <= lineCount()) ? line : lineCount() + 1;
    insertLine(line, {recordCount(), serial, true});
    m_ctx.setStatusText(m_ctx.langText(191) + formatSerial(serial) + m_ctx.langText(353));
    m_selLine = row;
    askForSave = true;
    return true;
}

bool SurveyDocument::modifyRecordBySerialNo(const LoggerRecord &edited)
{
    if (recordCount() <= 0) {
        m_ctx.showMessage(m_ctx.langText(342));
        return false;
    }
    const QString serialText = formatSerial(edited.serial);
    const int index = getRecFromSerial(edited.serial);
    const int line = getLineFromSerial(edited.serial);
    QString problems;
    // A missing record and a missing line are collected into one message, one problem per
    // carriage-return-separated row.
    if (index == 0)
        problems += serialText + m_ctx.langText(343) + u'\r';
    if (line == 0)
        problems += serialText + m_ctx.langText(346) + u'\r';
    if (!problems.isEmpty()) {
        m_ctx.showMessage(problems);
        return false;
    }
    LoggerRecord &r = m_records[size_t(index)];
    // The editor's record replaces the stored one, but the deployed and received values are kept
    // from what the survey held.
    LoggerRecord updated = edited;
    updated.deployed = r.deployed;
    updated.received = r.received;
    r = std::move(updated);
    Line &l = m_lines[size_t(line - 1)];
    l.serial = edited.serial;
    l.partial = false;
    emit dataChanged(this->index(line - 1, 0), this->index(line - 1, ColumnCount - 1));
    askForSave = true;
    makeVisibleListLine(line);
    emit focusRequested();
    m_ctx.setStatusText(m_ctx.langText(191) + serialText + m_ctx.langText(348));
    return true;
}

void SurveyDocument::deleteLocalRecord(int index)
{
    // The lines are not touched, yet every later record shifts down one index, so callers must
    // rebuild the lines with reLoad() before using them again.
    m_records.erase(m_records.begin() + index);
    // The table's count follows the window's while the survey is edited; it never goes
    // below an empty table.
    m_ctx.table.surveyCount = std::max(0, m_ctx.table.surveyCount - 1);
}

QString SurveyDocument::removeQuestion(const LoggerRecord &record) const
{
    return m_ctx.langText(355) + formatSerial(record.serial) + QLatin1String(" ?\n(") + record.comment1 + u')';
}

void SurveyDocument::afterRemoval()
{
    reLoad();
    m_selLine = 0;
    m_selection->clearSelection();
    showRecordInEditor(0);
    makeCurrentSurvey();
    askForSave = true;
}

bool SurveyDocument::removeRecord()
{
    if (recordCount() <= 0 || m_selLine <= 0 || m_selLine > lineCount())
        return false;
    const int index = lineRecord(m_selLine);
    emit lineMadeVisible(m_selLine);
    // Showing the record first lets the user see what the question refers to.
    showRecordInEditor(index);
    const int answer = m_ctx.showMessage(removeQuestion(m_records[size_t(index)]),
                                         Dialogs::YesNo + Dialogs::Critical + Dialogs::DefaultButton2, m_caption);
    // The second button is the default, so pressing Enter keeps the record.
    if (answer == Dialogs::No) {
        emit focusRequested();
        return false;
    }
    // A copy of the record is left in the table's transfer slot before it is erased.
    m_ctx.table.slot[SurveyTable::TransferSlot] = m_records[size_t(index)];
    deleteLocalRecord(index);
    afterRemoval();
    return true;
}

void SurveyDocument::deleteRecordByIndex(int index)
{
    // Indices run from 1 to recordCount(); anything else is ignored, and unlike removeRecord()
    // nothing is asked and the selection is left as it is.
    if (index < 1 || index > recordCount())
        return;
    deleteLocalRecord(index);
    reLoad();
}

void SurveyDocument::copyRecords()
{
    const QList<int> lines = selectedLines();
    if (lines.isEmpty())
        return;
    m_ctx.copyBuffer.clear();
    m_ctx.copyBuffer.reserve(size_t(lines.size()));
    for (int line : lines)
        m_ctx.copyBuffer.push_back(m_records[size_t(lineRecord(line))]);
}

void SurveyDocument::cutRecords()
{
    copyRecords();
    // Serials are collected before any deletion because each deletion shifts the indices; each
    // record is looked up again by its serial.
    QList<qint32> serials;
    for (int line : selectedLines())
        serials.append(lineSerial(line));
    for (qint32 serial : serials) {
        const int index = getRecFromSerial(serial);
        if (index == 0)
            continue;
        const int answer = m_ctx.showMessage(removeQuestion(m_records[size_t(index)]),
                                             Dialogs::YesNo + Dialogs::Critical + Dialogs::DefaultButton2,
                                             m_caption);
        // A declined record stays in the survey and in the copy buffer; afterRemoval() runs even
        // when every answer was No.
        if (answer == Dialogs::Yes)
            deleteLocalRecord(index);
    }
    afterRemoval();
}

void SurveyDocument::pasteRecords()
{
    const std::vector<LoggerRecord> &buffer = m_ctx.copyBuffer;
    for (size_t i = 0; i < buffer.size(); ++i) {
        // A serial already in the survey is not pasted: OK skips it and goes on, Cancel stops the
        // remaining pastes.
        if (getRecFromSerial(buffer[i].serial) != 0) {
            const int answer = m_ctx.showMessage(QString::number(buffer[i].serial) + QLatin1String(": ")
                                                     + m_ctx.langText(143),
                                                 Dialogs::OkCancel);
            if (answer == Dialogs::Cancel)
                break;
            continue;
        }
        if (refusedAtCapacity())
            break;
        pasteRecord(int(i) + 1);
    }
    emit focusRequested();
}

void SurveyDocument::pasteRecord(int bufferIndex)
{
    if (bufferIndex < 1 || bufferIndex > int(m_ctx.copyBuffer.size()))
        return;
    const LoggerRecord &r = m_ctx.copyBuffer[size_t(bufferIndex - 1)];
    const qint32 serial = r.serial;
    m_records.push_back(r);
    // It goes in at the selected line, or at the end when none is selected; the selection then
    // moves to the new line, so the next paste goes in above it.
    insertLine(m_selLine, {recordCount(), serial, false});
    m_ctx.setStatusText(m_ctx.langText(191) + formatSerial(serial) + m_ctx.langText(352));
    m_selLine = firstLineOf(serial);
    askForSave = true;
}
