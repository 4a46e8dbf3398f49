#include "exchange/ReceiverExchange.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ExternalProgram.h"
#include "core/ProgramRun.h"
#include "core/SurveyTable.h"
#include "core/TextUtils.h"
#include "core/Workspace.h"
#include "data/Cp1252.h"
#include "data/SurveyFile.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

const QString resultFileName = QStringLiteral("xfer.err");
const QString programName = QStringLiteral("AmbulatorTalk");

// The two lines of a result file; a missing line is empty.
QStringList transferResultLines(const QString &folder)
{
    QFile file(QDir(folder).filePath(resultFileName));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // Two short lines are all it holds; a runaway file is not read whole.
    const QByteArray bytes = file.read(64 * 1024);
    QStringList lines = Cp1252::decode(std::string_view(bytes.constData(), size_t(bytes.size()))).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    while (lines.size() < 2)
        lines.append(QString());
    return lines.mid(0, 2);
}

// The leading number of a text, as the old programs' Val read it: blanks skipped, a sign,
// digits and a decimal point; 0 when there is none.
double leadingValue(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? QLocale::c().toDouble(m.captured(1)) : 0.0;
}

// Reads one received file into a new survey window: unsaved, named by its file title and
// numbered by the download counter. False when it could not be read.
bool receiveFile(AppContext &ctx, const QString &path)
{
    SurveyDocument *survey = nullptr;
    {
        ReceiverFileMode mode(ctx);
        survey = openSurvey(ctx, path);
    }
    if (!survey)
        return false;
    survey->askForSave = true;
    survey->neverBeenSaved = true;
    survey->dmaName = fileTitle(survey->dmaName);
    Settings &s = ctx.settings;
    survey->setCaption(ctx.langText(210) + QString::number(s.downLoadCount) + u' ' + survey->dmaName);
    s.downLoadCount = nextDownloadCount(s.downLoadCount);
    return true;
}

// Writes one survey window's loggers into the send folder; a survey that cannot be written
// is reported, so the user knows it is not part of the transfer.
bool writeExchangeFile(AppContext &ctx, SurveyDocument *survey, QSet<QString> &taken)
{
    survey->copyToDMAModule();
    const QString path = QDir(sendFolder(ctx)).filePath(exchangeFileName(survey->dmaName, taken));
    int result = SurveyFileOk;
    {
        ReceiverFileMode mode(ctx);
        result = writeSurveyFile(ctx, path, true, false);
    }
    ctx.table.release();
    if (result == SurveyFileOk)
        return true;
    ctx.showMessage(ctx.langText(746) + u'\n' + survey->caption() + QLatin1String("\n\n")
                        + surveyFileErrorText(ctx, result, false) + QLatin1String(":\n") + QDir::toNativeSeparators(path),
                    Dialogs::Exclamation, AppContext::programTitle());
    return false;
}

void removeExchangeFiles(const QString &folder)
{
    for (const QString &path : listExchangeFiles(folder))
        QFile::remove(path);
}

} // namespace

ReceiverFileMode::ReceiverFileMode(AppContext &ctx) : m_ctx(ctx)
{
    m_ctx.table.receiverFileMode = true;
}

ReceiverFileMode::~ReceiverFileMode()
{
    m_ctx.table.receiverFileMode = false;
}

// One "Ambulator" folder holds every exchange folder, the watched AutoImport and AutoExport
// included: on a file system that tells letter case apart, "ambulator" would be a second one.
QString receiveFolder(const AppContext &ctx)
{
    return QDir(ctx.dataFolder).filePath(QStringLiteral("Ambulator/from"));
}

QString sendFolder(const AppContext &ctx)
{
    return QDir(ctx.dataFolder).filePath(QStringLiteral("Ambulator/to"));
}

QString previousReceiveFolder(const AppContext &ctx)
{
    return QDir(receiveFolder(ctx)).filePath(QStringLiteral("previous"));
}

void initExchangeFolders(AppContext &ctx)
{
    QDir().mkpath(receiveFolder(ctx));
    QDir().mkpath(sendFolder(ctx));
    clearSendFolder(ctx);
    clearReceiveFolder(ctx);
}

void clearSendFolder(AppContext &ctx)
{
    const QString folder = sendFolder(ctx);
    removeExchangeFiles(folder);
    QFile::remove(QDir(folder).filePath(resultFileName));
}

void clearReceiveFolder(AppContext &ctx)
{
    const QString folder = receiveFolder(ctx);
    const QStringList batch = listExchangeFiles(folder);
    if (!batch.isEmpty()) {
        const QString previous = previousReceiveFolder(ctx);
        QDir().mkpath(previous);
        removeExchangeFiles(previous);
        for (const QString &path : batch) {
            // A file that cannot be kept still leaves the folder, as it always did, so the
            // next receive does not take it for new.
            if (!QFile::rename(path, QDir(previous).filePath(QFileInfo(path).fileName())))
                QFile::remove(path);
        }
    }
    QFile::remove(QDir(folder).filePath(resultFileName));
}

QStringList listExchangeFiles(const QString &folder)
{
    // Name filters match in any letter case: the receiver's ".PDB" files are found on a
    // file system that tells cases apart too. Only regular files: a pipe would never end.
    const QDir dir(folder);
    QStringList paths;
    for (const QString &name : dir.entryList({QStringLiteral("*.pdb")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        paths.append(dir.filePath(name));
    return paths;
}

int readTransferResult(AppContext &ctx, const QString &folder)
{
    const QStringList lines = transferResultLines(folder);
    if (lines.isEmpty())
        return -999;
    ctx.setStatusText(lines[1]);
    const double value = std::nearbyint(leadingValue(lines[0]));
    return int(std::clamp(value, -32768.0, 32767.0));
}

QString exchangeFileName(const QString &dmaName, QSet<QString> &taken)
{
    QString name = fileTitle(dmaName);
    if (!name.toUpper().endsWith(QLatin1String(".PDB")))
        name += QLatin1String(".PDB");
    const QString stem = name.left(name.size() - 4);
    const QString extension = name.right(4);
    for (int n = 2; taken.contains(name.toUpper()); ++n)
        name = stem + u'-' + QString::number(n) + extension;
    taken.insert(name.toUpper());
    return name;
}

qint16 nextDownloadCount(qint16 count)
{
    return count >= 32767 ? qint16(1) : qint16(count + 1);
}

bool runReceiverProgram(AppContext &ctx, const QString &mode, const QString &folder)
{
    const QString path = ExternalProgram::pathIn(ctx.helperFolder(), programName);
    const QString expected = QFileInfo(path).fileName();
    // The name must be found as it is spelt, letter case included.
    const QStringList found = QDir(ctx.helperFolder()).entryList({expected}, QDir::Files, QDir::Name);
    const QString lookedUp = found.value(0);
    if (lookedUp != expected) {
        ctx.showMessage(lookedUp + ctx.langText(208) + QDir::toNativeSeparators(path));
        ctx.setStatusText(QString());
        return false;
    }

    const Settings &s = ctx.settings;
    const QString connection = s.useModem ? QStringLiteral("Modem=") + s.numberToDial : QStringLiteral("Direct");
    const QString port = QStringLiteral("ComPort=") + QString::number(s.comPort);
    // The folder is one argument, blanks and all.
    ExternalProgram program(path, {connection, port, mode, QDir::toNativeSeparators(folder)});
    const QString command = commandLineText(program);
    ctx.setStatusText(command);
    const ProgramRun run = runAndWait(ctx, program, command, programTimeLimitMs(ctx));
    ctx.setStatusText(QString());
    if (!run.endedByItself()) {
        reportProgramEnd(ctx, run, command);
        return false;
    }
    if (run.exitCode != 0) {
        const QStringList result = transferResultLines(folder);
        const QString reason = result.isEmpty() ? QString() : result[1];
        ctx.showMessage(ctx.langText(747) + u'\n' + command + (reason.isEmpty() ? QString() : u'\n' + reason)
                            + QLatin1String("\n\n") + ctx.langText(744),
                        Dialogs::Exclamation, AppContext::programTitle());
        return false;
    }
    return true;
}

namespace {

// Empties the receive folder and runs the transfer; the files it brought, none when it did
// not end well or brought nothing (the user has been told).
QStringList receiveFiles(AppContext &ctx)
{
    const QString folder = receiveFolder(ctx);
    clearReceiveFolder(ctx);
    if (!runReceiverProgram(ctx, QStringLiteral("READ"), folder))
        return {};
    const QStringList files = listExchangeFiles(folder);
    if (files.isEmpty()) {
        // The transfer program's own words say why, beside the message.
        readTransferResult(ctx, folder);
        ctx.showMessage(ctx.langText(209));
    }
    return files;
}

} // namespace

void receiveAll(AppContext &ctx)
{
    const QStringList files = receiveFiles(ctx);
    if (files.isEmpty())
        return;
    {
        InputDisabled inputOff(ctx.workspace);
        // A file that cannot be read is reported by the reader and passed over.
        for (const QString &path : files)
            receiveFile(ctx, path);
    }
    readTransferResult(ctx, receiveFolder(ctx));
}

void receiveSome(AppContext &ctx)
{
    const QStringList files = receiveFiles(ctx);
    if (files.isEmpty())
        return;
    QList<ChecklistLine> lines;
    for (const QString &path : files)
        lines.append({path, fileTitle(path), false});
    // The close box discards the choice: nothing is opened.
    if (ctx.dialogs.checklist(ctx.langText(211), lines, ctx.langText(474))) {
        for (const ChecklistLine &line : lines) {
            if (line.checked)
                receiveFile(ctx, line.key);
        }
    }
    readTransferResult(ctx, receiveFolder(ctx));
}

void sendAll(AppContext &ctx)
{
    clearSendFolder(ctx);
    {
        InputDisabled inputOff(ctx.workspace);
        QSet<QString> taken;
        const QList<SurveyDocument *> surveys = ctx.workspace ? ctx.workspace->surveyDocuments() : QList<SurveyDocument *>();
        for (SurveyDocument *survey : surveys) {
            if (survey->recordCount() > 0)
                writeExchangeFile(ctx, survey, taken);
        }
    }
    const QString folder = sendFolder(ctx);
    if (runReceiverProgram(ctx, QStringLiteral("WRITE"), folder))
        readTransferResult(ctx, folder);
}

void sendSome(AppContext &ctx)
{
    clearSendFolder(ctx);
    const QList<SurveyDocument *> surveys = ctx.workspace ? ctx.workspace->surveyDocuments() : QList<SurveyDocument *>();
    QList<ChecklistLine> lines;
    for (int i = 0; i < surveys.size(); ++i) {
        if (surveys[i]->recordCount() > 0)
            lines.append({QStringLiteral("x") + QString::number(i), surveys[i]->caption(), false});
    }
    // Closed without a choice: nothing is sent.
    if (!ctx.dialogs.checklist(ctx.langText(212), lines, ctx.langText(474)))
        return;
    QSet<QString> taken;
    for (const ChecklistLine &line : lines) {
        if (line.checked)
            writeExchangeFile(ctx, surveys[line.key.mid(1).toInt()], taken);
    }
    const QString folder = sendFolder(ctx);
    if (runReceiverProgram(ctx, QStringLiteral("WRITE"), folder))
        readTransferResult(ctx, folder);
}
