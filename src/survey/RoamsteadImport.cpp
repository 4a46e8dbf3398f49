/*
 * Imports loggers into the current survey from the text export of an external helper program.
 * importRoamsteadFile() starts the helper, keeps a message box open while the user exports, closes
 * the helper, then takes the first .txt file by name in the export folder, reads it as Latin-1 and
 * passes each line to SurveyDocument::importRecord(). That method checks a line against the layout
 * of its record type, cleans its text fields, and either updates the record with that serial or
 * appends a new one. The file is afterwards renamed to .bak.
 */
#include "survey/RoamsteadImport.h"

#include "core/AppContext.h"
#include "core/ExternalProgram.h"
#include "core/SurveyTable.h"
#include "data/FieldChecks.h"
#include "data/Location.h"
#include "data/SafeFile.h"
#include "survey/SurveyCommands.h"
#include "survey/SurveyDocument.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

constexpr int CommentLength = 20;
const QString blankDate = QStringLiteral("    /  /  ");
const QString windowsDefaultFolder = QStringLiteral("C:\\ravelin\\rvdata");

// Where each record type keeps its fields.
struct LineLayout
{
    // Apart from fieldCount these are positions in the split line, counted from 0, with the record
    // type at 0 and the serial at 1.
    int fieldCount;
    int deployed, comment1, comment2, userComments, userCommentsLength;
};

std::optional<LineLayout> layoutOf(const QString &type)
{
    if (type == QLatin1String("1"))
        return LineLayout{9, 3, 5, 6, 7, CommentLength};
    if (type == QLatin1String("2"))
        return LineLayout{11, 5, 7, 8, 9, LoggerRecord::MaxUserComments};
    return std::nullopt;
}

} // namespace

QString cleanImportText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Only ASCII digits, letters and , - . / are kept; every other character becomes a space,
        // so the length never changes: "A;B" gives "A B".
        const bool kept = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
                          || u == u',' || u == u'-' || u == u'.' || u == u'/';
        if (!kept)
            c = u' ';
    }
    return out;
}

QString convertImportDate(const QString &text)
{
    // Reorders a ten-character day-first date: "12/05/2024" gives "2024" + "/05/" + "12", that is
    // "2024/05/12"; a result failing isValidDate() becomes the blank date, which has the same
    // slash positions.
    const QString date = text.mid(6, 4) + text.mid(2, 4) + text.left(2);
    return isValidDate(date) ? date : blankDate;
}

QString roamsteadFolder(const AppContext &ctx)
{
#ifndef Q_OS_WIN
    // The Windows default path means nothing on other systems, so an rvdata folder inside the data
    // folder is used instead.
    if (ctx.settings.roamsteadPath == windowsDefaultFolder)
        return QDir(ctx.dataFolder).filePath(QStringLiteral("rvdata"));
#endif
    return ctx.settings.roamsteadPath;
}

bool SurveyDocument::importRecord(const QString &textLine, int lineNumber)
{
    if (textLine.isEmpty())
        return false;
    // Text is uppercased before splitting, so stored comments are uppercase; split() yields at
    // least one field, so fields[0] always exists.
    const QStringList fields = textLine.toUpper().split(u',');
    const auto layout = layoutOf(fields[0]);
    // Wrong type, field count or final flag skips the line without a message.
    if (!layout || fields.size() != layout->fieldCount || fields.last() != QLatin1String("1"))
        return false;

    // The leading number is clamped into 0..0x7fffffff so it fits qint32 before it is validated.
    const qint32 serial = qint32(std::clamp<qint64>(leadingInteger(fields[1]), 0, 0x7fffffff));
    if (!isValidSerial(serial)) {
        m_ctx.showMessage(QString::number(serial) + m_ctx.langText(523) + QString::number(lineNumber)
                          + m_ctx.langText(524) + m_ctx.langText(132));
        return false;
    }

    LoggerRecord imported;
    imported.serial = serial;
    imported.gridRef = emptyStoredGridRef();
    imported.deployed = convertImportDate(fields[layout->deployed]);
    imported.comment1 = cleanImportText(fields[layout->comment1].left(CommentLength));
    imported.comment2 = cleanImportText(fields[layout->comment2].left(CommentLength));
    imported.userComments = cleanImportText(fields[layout->userComments].left(layout->userCommentsLength));

    if (const int index = getRecFromSerial(serial)) {
        // The line must match both key and serial; a record without such a line is left unchanged
        // and the line counts as not imported.
        const auto line = std::find_if(m_lines.begin(), m_lines.end(), [&](const Line &l) {
            return l.key == index && l.serial == serial;
        });
        if (line == m_lines.end())
            return false;
        // Only what the line carries changes: the export knows nothing of the logger's
        // readings, its last reception or its grid reference, and must not wipe them.
        LoggerRecord &known = m_records[size_t(index)];
        known.deployed = imported.deployed;
        known.comment1 = imported.comment1;
        known.comment2 = imported.comment2;
        known.userComments = imported.userComments;
        line->partial = false;
        const int row = int(line - m_lines.begin());
        emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
    } else {
        if (refusedAtCapacity())
            return false;
        m_records.push_back(imported);
        // lineCount() + 1 is past the last line, so insertLine() appends.
        insertLine(lineCount() + 1, {recordCount(), serial, false});
    }
    m_ctx.setStatusText(m_ctx.langText(191) + formatSerial(serial) + u' ' + m_ctx.langText(522));
    askForSave = true;
    return true;
}

void importRoamsteadFile(AppContext &ctx)
{
    ctx.setStatusText(QString());
    SurveyDocument *survey = requireCurrentSurvey(ctx);
    if (!survey)
        return;
    auto failed = [&ctx](const QString &path) { ctx.showMessage(ctx.langText(519) + u' ' + path); };

    ExternalProgram program(ExternalProgram::pathIn(ctx.helperFolder(), QStringLiteral("vescom32")));
    if (!program.exists()) {
        failed(ExternalProgram::pathIn(ctx.helperFolder(), QStringLiteral("vescom32")));
        return;
    }
    if (!program.start()) {
        // Without the other program nothing new was exported: the survey stays as it is.
        ctx.showMessage(ctx.langText(529));
        return;
    }
    // The user exports in the other program while this box is open.
    ctx.showMessage(ctx.langText(527));
    // Only a helper still running is closed; if it has already ended, the user gets a different
    // message.
    if (program.isRunning())
        program.close();
    else
        ctx.showMessage(ctx.langText(528));

    const QDir folder(roamsteadFolder(ctx));
    // The first export that is a file: a pipe or a device of that name is passed over.
    QString path;
    for (const QString &name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::System, QDir::Name)) {
        if (!isSpecialFile(folder.filePath(name))) {
            path = folder.filePath(name);
            break;
        }
    }
    if (path.isEmpty()) {
        failed(folder.path());
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failed(path);
        return;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Latin1);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // A full survey takes no more loggers: one message says so, not one per line.
        if (!survey->importRecord(line, ++lineNumber) && survey->recordCount() >= SurveyTable::Capacity)
            break;
    }
    file.close();

    ctx.showMessage(ctx.langText(526));
    // The file is kept as a backup, so the next import does not take it again.
    const QString backup = path.left(path.size() - 3) + QLatin1String("bak");
    // QFile::rename() does not overwrite an existing file, so an older backup of the same name is
    // removed first; dropping the last three characters and adding "bak" turns x.txt into x.bak.
    QFile::remove(backup);
    QFile::rename(path, backup);
}
