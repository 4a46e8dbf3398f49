/*
 * Turns a logger record into the editor's box texts and back, checks those texts, and writes them
 * into the context's current survey. The window sets boxes, numHistories, selectedRow and
 * rememberedSerial before each call. showRecord and clearRecord refill the boxes, and validate
 * leaves its report in boxes.errors. update runs validate before it creates or modifies the logger
 * of the box's serial. Readings travel as four texts per row and become numbers only in
 * editedRecord, while graphBars derives the history graph's bar geometry from one reading's level
 * and spread.
 */
#include "survey/RecordEditorLogic.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/StatusLetters.h"
#include "core/SurveyTable.h"
#include "data/FieldChecks.h"
#include "data/Location.h"
#include "survey/SurveyCommands.h"
#include "survey/SurveyDocument.h"

namespace {

// The line break between report lines and between the parts of a message text.
const QLatin1String crlf("\r\n");

// In update, the level and spread texts have already passed isValidLevel in validate before
// editedRecord brings them here.
qint16 readingValue(const QString &text)
{
    return qint16(leadingInteger(text));
}

// The grid-reference box as it shows a record. A record without a grid reference must not
// keep the previous logger's in the box: Update would write it into this one.
QString boxGridRef(const LoggerRecord &record)
{
    return shownGridRef(record.gridRef.isEmpty() ? emptyStoredGridRef() : record.gridRef);
}

} // namespace

ReadingTexts EditorBoxes::row(int r) const
{
    // Rows are 1-based. An r of 0, a negative r or one past the list gives an all-empty reading,
    // so callers may ask for more rows than are held: with numHistories 50 and 10 rows, rows 11 to
    // 50 read as empty.
    return r >= 1 && r <= int(rows.size()) ? rows[size_t(r - 1)] : ReadingTexts();
}

LoggerRecord editedRecord(const EditorBoxes &boxes, int numHistories)
{
    LoggerRecord r;
    r.serial = serialFromText(boxes.serial);
    r.gridRef = storedGridRef(boxes.gridRef);
    r.comment1 = boxes.comment1;
    r.comment2 = boxes.comment2;
    r.userComments = boxes.userComments;
    // Capped at the record's capacity, so a numHistories above NumHistories never asks setReading
    // for a slot beyond it.
    const int count = std::min(numHistories, int(LoggerRecord::NumHistories));
    for (int k = 1; k <= count; ++k) {
        const ReadingTexts row = boxes.row(k);
        // A blank is how the history list shows a reading without a date; it is no date.
        const QString date = row.date.trimmed().isEmpty() ? QString() : row.date;
        r.setReading(k, {date, row.status, readingValue(row.level), readingValue(row.spread)});
    }
    return r;
}

bool isValidStatus(AppContext &ctx, const QString &status)
{
    // Leading and trailing spaces and the letter case of the typed status are ignored; the
    // language texts are compared as they are returned.
    const QString s = status.trimmed().toUpper();
    return s.isEmpty() || s == ctx.langText(WarningText) || s == ctx.langText(LeakText)
        || s == ctx.langText(NoLeakText);
}

int checkReading(AppContext &ctx, ReadingTexts &row)
{
    // The row is cleaned in place before any check, so it stays trimmed and upper-cased even when
    // a check refuses it.
    row.date = row.date.trimmed();
    row.status = row.status.trimmed().toUpper();
    row.level = row.level.trimmed();
    row.spread = row.spread.trimmed();
    // The checks run in this order and the first failure returns its language text number, so a
    // row with both a bad date and a bad level reports only the date.
    if (!isValidDate(row.date))
        return 385;
    if (!isValidStatus(ctx, row.status))
        return 386;
    if (!isValidLevel(row.level))
        return 387;
    if (!isValidLevel(row.spread))
        return 388;
    // The history list shows a reading without a date as a single space.
    if (row.date.isEmpty())
        row.date = QStringLiteral(" ");
    return 0;
}

GraphBars graphBars(const GraphLines &lines, qint16 level, qint16 spread)
{
    // Both spans come out positive because y grows downwards: levelMin lies below levelMax, and
    // spreadMax below spreadMin.
    const int levelSpan = lines.levelMin - lines.levelMax;
    const int spreadSpan = lines.spreadMax - lines.spreadMin;
    // Maps 0..99 onto the span with integer division: a span of 198 and a level of 50 give
    // 198*50/99 = 100 pixels. A negative value clamps to a height of 0.
    const int levelHeight = std::max(0, levelSpan * level / 99);
    const int spreadHeight = std::max(0, spreadSpan * spread / 99);
    // Green while the level exceeds the spread by less than 15, red from 15 up: level 50 with
    // spread 30 differs by 20, so the pair is red.
    const quint32 colour = level - spread < 15 ? GraphGreen : GraphRed;
    // The level bar's last row lies on the axis row itself: a height of 100 on axis 220 starts at
    // 121 and ends at 220. The spread bar starts at the spread minimum line and hangs downwards.
    return {lines.levelAxis - levelHeight + 1, levelHeight, lines.spreadMin, spreadHeight, colour};
}

RecordEditorLogic::RecordEditorLogic(AppContext &ctx)
    : m_ctx(ctx)
{
}

bool RecordEditorLogic::mapWindowOpen() const
{
    // The callback is optional; when none is set, the map counts as closed.
    return m_ctx.mapWindowOpen && m_ctx.mapWindowOpen();
}

void RecordEditorLogic::showRecord(const LoggerRecord &record)
{
    // Every one of the NumHistories rows is filled, whatever numHistories says.
    boxes.rows.assign(size_t(LoggerRecord::NumHistories), ReadingTexts());
    for (int k = 1; k <= LoggerRecord::NumHistories; ++k) {
        const Reading reading = record.reading(k);
        const QString date = reading.date.trimmed();
        // A stored empty or blank date shows as a single space, the same form checkReading gives
        // to an accepted row with no date.
        boxes.rows[size_t(k - 1)] = {date.isEmpty() ? QStringLiteral(" ") : date, reading.status,
                                     QString::number(reading.level), QString::number(reading.spread)};
    }
    boxes.serial = formatSerial(record.serial);
    boxes.gridRef = boxGridRef(record);
    boxes.comment1 = record.comment1;
    boxes.comment2 = record.comment2;
    boxes.userComments = record.userComments;
}

void RecordEditorLogic::clearRecord()
{
    // Only the single-line boxes are reset, with the serial set to the formatted form of 0. The
    // rows, the Auto Increment tick and the error report keep what they held.
    boxes.serial = formatSerial(0);
    boxes.gridRef = shownGridRef(emptyStoredGridRef());
    boxes.comment1.clear();
    boxes.comment2.clear();
    boxes.userComments.clear();
}

bool RecordEditorLogic::validate()
{
    const qint32 serial = serialFromText(boxes.serial);
    // The serial box is rewritten in its formatted form even when validation then fails.
    boxes.serial = formatSerial(serial);
    QString report;
    // Appends one language text per problem, followed by the row number for a history problem. A
    // bad level in row 3 adds the level text, " 3" and a line break.
    auto line = [&](int text, int row = 0) {
        report += m_ctx.langText(text);
        if (row > 0)
            report += u' ' + QString::number(row);
        report += crlf;
    };
    if (!isValidSerial(serial))
        line(191);
    // The grid reference is checked only for its shown length of 8 characters.
    if (boxes.gridRef.size() != 8)
        line(379);
    // Only rows 1..numHistories are checked; rows past the list read as empty through row().
    for (int r = 1; r <= numHistories; ++r) {
        const ReadingTexts row = boxes.row(r);
        if (!isValidLevel(row.level))
            line(166, r);
        if (!isValidLevel(row.spread))
            line(167, r);
        if (!isValidStatus(m_ctx, row.status))
            line(165, r);
        // Trimmed because a reading without a date is shown as a single space.
        if (!isValidDate(row.date.trimmed()))
            line(164, r);
    }
    boxes.errors = report;
    return report.isEmpty();
}

bool RecordEditorLogic::update()
{
    // Nothing is written when there is no current survey, the serial is invalid, an unselected
    // logger's overwrite is declined, validation fails, or the survey refuses the creation or the
    // modification.
    SurveyDocument *survey = requireCurrentSurvey(m_ctx);
    if (!survey)
        return false;
    const qint32 serial = serialFromText(boxes.serial);
    if (!isValidSerial(serial)) {
        m_ctx.showMessage(formatSerial(serial) + m_ctx.langText(132));
        return false;
    }
    const bool map = mapWindowOpen();
    // A record index of 0 means that no logger has this serial.
    const bool known = survey->getRecFromSerial(serial) != 0;
    if (known) {
        const int line = survey->selLine();
        const bool selected = line >= 1 && line <= survey->lineCount() && survey->lineSerial(line) == serial;
        // Overwriting a known logger that is not on the selected line needs a Yes first; while the
        // map is open, no question is asked.
        if (!selected && !map) {
            const int answer = m_ctx.showMessage(m_ctx.langText(501) + crlf + m_ctx.langText(502) + formatSerial(serial),
                                                 Dialogs::YesNo + Dialogs::Question);
            if (answer != Dialogs::Yes)
                return false;
        }
    } else {
        // A new logger starts without readings.
        const int rows = std::max(numHistories, int(boxes.rows.size()));
        boxes.rows.assign(size_t(rows), ReadingTexts());
    }
    // Checked before a new logger is made, so that a refused update leaves the survey as it was.
    if (!validate())
        return false;
    // The new logger is inserted at the line after the current selection.
    if (!known && !survey->createNewRecord2(serial, survey->selLine() + 1))
        return false;
    LoggerRecord edited = editedRecord(boxes, numHistories);
    if (known) {
        // The box shows only the digits: left as shown, the record keeps its letters and
        // its empty form rather than taking "AA".
        const LoggerRecord &held = survey->record(survey->getRecFromSerial(serial));
        if (boxes.gridRef == boxGridRef(held))
            edited.gridRef = held.gridRef;
    }
    if (!survey->modifyRecordBySerialNo(edited))
        return false;
    // Auto Increment moves the survey's selection down one line, but only while the map is closed.
    if (boxes.autoIncrement && !map)
        survey->stepLine(+1);
    if (map && m_ctx.mapRefreshLoggers)
        m_ctx.mapRefreshLoggers();
    return true;
}

void RecordEditorLogic::updateSerialNumber()
{
    // A No is answered with its own message, and nothing changes.
    const int answer = m_ctx.showMessage(m_ctx.langText(511), Dialogs::YesNo + Dialogs::Question);
    if (answer != Dialogs::Yes) {
        m_ctx.showMessage(m_ctx.langText(513));
        return;
    }
    SurveyDocument *survey = requireCurrentSurvey(m_ctx);
    if (!survey)
        return;
    const qint32 newSerial = serialFromText(boxes.serial);
    // Two loggers with one serial would make one of them unreachable, so the survey's own
    // records count as well as the survey table.
    if (serialInSurveyTable(m_ctx.table, newSerial) || survey->getRecFromSerial(newSerial) != 0) {
        m_ctx.showMessage(m_ctx.langText(686).replace(QLatin1String("\\n"), crlf), Dialogs::Exclamation);
        return;
    }
    // Validity is checked only after the duplicate check, so an invalid serial that is already in
    // use gets the duplicate message.
    if (!isValidSerial(newSerial)) {
        m_ctx.showMessage(m_ctx.langText(512));
        return;
    }
    // The serial box's text when it last took the focus, that is, the serial before the user typed
    // the new one.
    const qint32 oldSerial = serialFromText(rememberedSerial);
    // The logger shown is the selected line's; of two loggers sharing a serial, its own
    // record is renamed, so the list and the records keep saying the same.
    int line = survey->selLine();
    if (line < 1 || line > survey->lineCount() || survey->lineSerial(line) != oldSerial)
        line = survey->getLineFromSerial(oldSerial);
    // With a matching line, that line's record index is used; without one, the record the survey
    // finds for the old serial is used.
    const int index = line > 0 ? survey->lineRecord(line) : survey->getRecFromSerial(oldSerial);
    // An index of 0 means that no logger has the old serial.
    if (index == 0) {
        m_ctx.showMessage(formatSerial(oldSerial) + m_ctx.langText(343));
        return;
    }
    survey->changeSerialByRec(index, newSerial);
    m_ctx.showMessage(formatSerial(oldSerial) + m_ctx.langText(141) + formatSerial(newSerial));
    if (line > 0)
        survey->setLineSerial(line, newSerial);
    survey->askForSave = true;
    // From now on, the remembered serial names the renamed logger, so pressing again without
    // refocusing starts from the new serial.
    rememberedSerial = formatSerial(newSerial);
    if (mapWindowOpen() && m_ctx.mapSerialChanged)
        m_ctx.mapSerialChanged(oldSerial, newSerial);
}

bool RecordEditorLogic::mayEditReading() const
{
    // Needs a current survey with at least one record, history editing enabled in the settings,
    // and a selected row within 1..NumHistories.
    return m_ctx.currentSurvey && m_ctx.currentSurvey->recordCount() >= 1 && m_ctx.settings.enHistEdit
        && selectedRow >= 1 && selectedRow <= LoggerRecord::NumHistories;
}

bool RecordEditorLogic::editReading()
{
    if (!mayEditReading())
        return false;
    ReadingTexts row = boxes.row(selectedRow);
    // Trimmed so that the single space standing for no date reaches the dialog as an empty date.
    row.date = row.date.trimmed();
    // The captions in the struct's field order: title, date, status, level, spread, OK, cancel.
    const ReadingDialogCaptions captions{m_ctx.langText(384), m_ctx.langText(164), m_ctx.langText(165),
                                         m_ctx.langText(166), m_ctx.langText(167), m_ctx.langText(474),
                                         m_ctx.langText(246)};
    // The dialog passes the typed row to this test on OK; the test cleans the row and names its
    // first problem.
    const auto accept = [this](ReadingTexts &typed) {
        const int problem = checkReading(m_ctx, typed);
        if (problem == 0)
            return true;
        // Straight to the dialogs: the program's message procedure would hide the editor
        // under the open reading dialog.
        m_ctx.dialogs.message(m_ctx.langText(problem), Dialogs::OkOnly, QString());
        return false;
    };
    if (!m_ctx.dialogs.editReading(captions, row, accept))
        return false;
    // Grows the list when the selected row lies beyond it: row 12 with 10 rows makes 12 rows, and
    // row 11 is empty.
    if (int(boxes.rows.size()) < selectedRow)
        boxes.rows.resize(size_t(selectedRow));
    boxes.rows[size_t(selectedRow - 1)] = row;
    return true;
}

void RecordEditorLogic::stepLogger(int direction)
{
    // Does nothing without a current survey, or while the map is open.
    if (!m_ctx.currentSurvey || mapWindowOpen())
        return;
    m_ctx.currentSurvey->stepLine(direction);
}
