/*
 * Carries out the File menu: opening text documents and surveys, making new surveys, and saving,
 * exporting and closing them. Survey saves follow one path: surveyToWrite checks there is a
 * current survey with loggers, the user picks a path through ctx.dialogs, withSurveySuffix and
 * confirmOverwrite guard the name, and saveSurvey copies the document into the shared table with
 * copyToDMAModule before writeSurveyFile writes it and a copy goes to the AutoExport folder.
 * Windows are reached only through ctx.workspace, and every written path goes into the four-entry
 * recent list.
 */
#include "app/FileCommands.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/SurveyTable.h"
#include "core/TextUtils.h"
#include "core/Workspace.h"
#include "data/FieldChecks.h"
#include "data/Location.h"
#include "data/SafeFile.h"
#include "data/SurveyFile.h"
#include "survey/SurveyCommands.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Lets a bare file name be appended straight to the folder; an empty folder stays empty so the
// name alone is used.
QString withTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

// The file-type filter offered when a text document is saved.
QString documentFilter(AppContext &ctx) { return ctx.langText(311); }

// Open and the merge chooser offer only ".pdb" and ".csv" files, so a survey saved under a
// bare name such as the proposed "Survey0001" would be lost to them.
QString withSurveySuffix(const QString &path)
{
    // Compared in lower case, so "a.Csv" keeps its name while "Survey0001" becomes
    // "Survey0001.PDB".
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".pdb")) || lower.endsWith(QLatin1String(".csv")))
        return path;
    return path + QLatin1String(".PDB");
}

// A survey that can be written: there is a current one and it holds loggers.
SurveyDocument *surveyToWrite(AppContext &ctx, int emptyText)
{
    // Null when there is no current survey; an empty survey gets the message with text emptyText
    // and is also refused.
    SurveyDocument *survey = requireCurrentSurvey(ctx);
    if (survey && survey->recordCount() <= 0) {
        ctx.showMessage(ctx.langText(emptyText));
        return nullptr;
    }
    return survey;
}

bool saveActiveDocument(AppContext &ctx, int title)
{
    // The document's own caption is both the name checked for overwrite and the name proposed in
    // the save dialog.
    const QString caption = ctx.workspace->activeDocumentCaption();
    return confirmOverwrite(ctx, caption) && saveDocumentAs(ctx, caption, ctx.langText(title));
}

} // namespace

QString autoExportFolder(const AppContext &ctx)
{
    // Below the data folder, so each data folder has its own AutoExport.
    return QDir(ctx.dataFolder).filePath(QStringLiteral("Ambulator/AutoExport"));
}

bool openDocument(AppContext &ctx, const QString &path)
{
    QFile file(path);
    // Only files are opened: a pipe would block and a device might never end.
    if (isSpecialFile(path) || !file.open(QIODevice::ReadOnly)) {
        // The same message covers a special file and a file that cannot be opened.
        ctx.showMessage(ctx.langText(336) + path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Text the program wrote is UTF-8; anything else is taken as Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Decoding checks the bytes as UTF-8; any invalid sequence sets hasError, and the whole file
    // is decoded again from scratch as Windows-1252.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QStringDecoder("windows-1252").decode(bytes);
    // Without a showDocument hook the file is read but not shown, and true is still returned.
    if (ctx.showDocument)
        ctx.showDocument(path, text);
    return true;
}

void newSurvey(AppContext &ctx)
{
    // The counter goes up before use, so from a count of 6 the name ends in "0007"; the number is
    // padded with zeros to four digits.
    ++ctx.settings.newSurveyCount;
    const QString name = ctx.langText(126) + QStringLiteral("%1").arg(ctx.settings.newSurveyCount, 4, 10, QLatin1Char('0'));
    SurveyDocument *survey = newSurveyWindow(ctx, name + QLatin1String(".PDB"), name, false, true);
    ctx.workspace->showSurveyWindow(survey);
    survey->makeCurrentSurvey();
}

void newWindowCommand(AppContext &ctx)
{
    ctx.setStatusText(QString());
    SurveyDocument *source = requireCurrentSurvey(ctx);
    if (!source)
        return;
    if (source->recordCount() <= 0) {
        ctx.showMessage(ctx.langText(150));
        return;
    }
    // Taken before the table is rewritten, because the new window takes the same name.
    const QString name = source->dmaName;
    source->copyToDMAModule();
    SurveyTable &table = ctx.table;
    // Slots are numbered from 1 to surveyCount. Each is replaced by a record that keeps only the
    // serial, with an empty grid reference and "comment" as its comments, so the new window gets
    // the same loggers without their readings.
    for (int i = 1; i <= table.surveyCount; ++i) {
        LoggerRecord fresh;
        fresh.serial = table.slot[size_t(i)].serial;
        fresh.gridRef = emptyStoredGridRef();
        fresh.userComments = QStringLiteral("comment");
        table.slot[size_t(i)] = std::move(fresh);
    }
    SurveyDocument *survey = newSurveyWindow(ctx, name, fileTitle(name), true, true);
    survey->copyFromDMAModule();
    ctx.workspace->showSurveyWindow(survey);
}

void openCommand(AppContext &ctx)
{
    ctx.setStatusText(QString());
    // An empty folder leaves the dialog at its own starting place.
    const QString folder = ctx.settings.forceNewPath ? folderOnThisSystem(ctx.settings.forcePath) : QString();
    const QString chosen = ctx.dialogs.openFileName(ctx.langText(318), folder, surveyFileFilter(ctx));
    if (chosen.isEmpty())
        return;
    // The last four characters decide: ".csv" and ".pdb" in any case open as surveys, anything
    // else as a text document.
    const QString ending = chosen.right(4).toLower();
    if (ending == QLatin1String(".csv") || ending == QLatin1String(".pdb"))
        openSurvey(ctx, chosen);
    else
        openDocument(ctx, chosen);
}

bool saveSurvey(AppContext &ctx, const QString &path, const QString &extension)
{
    SurveyDocument *survey = ctx.currentSurvey;
    if (!survey)
        return false;
    // The busy state is ended before any message, so the wait cursor never stays over the error.
    ctx.setBusy(true);
    survey->copyToDMAModule();
    const QString written = path + extension;
    // Only the ".csv" extension selects the export format; an empty extension writes the survey
    // format to the path itself.
    const int result = writeSurveyFile(ctx, written, false, extension == QLatin1String(".csv"));
    ctx.setBusy(false);
    if (result != SurveyFileOk) {
        ctx.showMessage(surveyFileErrorText(ctx, result, true));
        return false;
    }

    // Other programs pick up every saved survey from the AutoExport folder.
    const QString folder = autoExportFolder(ctx);
    const QString copy = QDir(folder).filePath(fileTitle(written));
    // Each step runs only if the one before succeeded: the folder is made, an old copy is removed
    // because QFile::copy does not replace an existing file, then the copy is made.
    const bool copied = QDir().mkpath(folder)
                        && (!QFile::exists(copy) || QFile::remove(copy))
                        && QFile::copy(written, copy);
    // A failed copy only warns; the survey itself was written, so the save still counts as done.
    if (!copied)
        ctx.showMessage(ctx.langText(665) + QLatin1String("\n\n") + copy, Dialogs::Exclamation,
                        AppContext::programTitle());

    // Only a real save, not an export, makes the file the survey's own: the window takes the path
    // as its caption and stops asking to be saved.
    if (extension.isEmpty()) {
        survey->askForSave = false;
        survey->neverBeenSaved = false;
        survey->setCaption(path);
        survey->dmaName = fileTitle(path);
    }
    return true;
}

void saveCommand(AppContext &ctx)
{
    ctx.setStatusText(QString());
    // With a text document active, Save saves that document instead of the current survey.
    if (ctx.workspace->activeIsDocument()) {
        saveActiveDocument(ctx, 319);
        return;
    }
    saveSurveyCommand(ctx);
}

bool saveActiveDocumentCommand(AppContext &ctx)
{
    ctx.setStatusText(QString());
    return saveActiveDocument(ctx, 319);
}

void saveSurveyCommand(AppContext &ctx)
{
    SurveyDocument *survey = surveyToWrite(ctx, 330);
    if (!survey)
        return;
    QString target;
    if (survey->neverBeenSaved) {
        // Only the forced path is given a separator here; the default path is used as it is
        // stored.
        const QString folder = ctx.settings.forceNewPath ? withTrailingSeparator(folderOnThisSystem(ctx.settings.forcePath))
                                                         : ctx.settings.defaultPath;
        target = ctx.dialogs.saveFileName(ctx.langText(319), folder + survey->dmaName, surveyFileFilter(ctx));
        if (target.isEmpty())
            return;
        target = withSurveySuffix(target);
        // Remembered before the overwrite question, so even a refused name moves the next dialog's
        // starting folder.
        rememberDefaultPath(ctx, target);
        // A new survey must not silently replace another survey's file.
        if (!confirmOverwrite(ctx, target))
            return;
    } else {
        // An already saved survey goes back to its own file without a dialog.
        target = survey->caption();
    }
    if (saveSurvey(ctx, target, QString()))
        addToRecentFiles(ctx, target);
}

void saveAsCommand(AppContext &ctx)
{
    ctx.setStatusText(QString());
    if (ctx.workspace->activeIsDocument()) {
        saveActiveDocument(ctx, 329);
        return;
    }
    SurveyDocument *survey = surveyToWrite(ctx, 330);
    if (!survey)
        return;
    QString folder;
    // A forced path applies only to a survey that has never been saved; otherwise a survey still
    // to be saved starts in the default folder, and a saved one uses its full caption with no
    // folder.
    if (survey->neverBeenSaved && ctx.settings.forceNewPath)
        folder = withTrailingSeparator(folderOnThisSystem(ctx.settings.forcePath));
    else if (survey->askForSave)
        folder = ctx.settings.defaultPath;
    const QString name = survey->askForSave ? survey->dmaName : survey->caption();
    const QString answer = ctx.dialogs.saveFileName(ctx.langText(329), folder + name, surveyFileFilter(ctx));
    if (answer.isEmpty())
        return;
    const QString chosen = withSurveySuffix(answer);
    rememberDefaultPath(ctx, chosen);
    if (confirmOverwrite(ctx, chosen) && saveSurvey(ctx, chosen, QString()))
        addToRecentFiles(ctx, chosen);
}

void exportCommand(AppContext &ctx)
{
    ctx.setStatusText(QString());
    SurveyDocument *survey = surveyToWrite(ctx, 331);
    if (!survey)
        return;
    const QString name = survey->askForSave ? survey->dmaName : survey->caption();
    // No folder is prefixed, so the dialog starts from the survey's name or caption alone.
    const QString chosen = ctx.dialogs.saveFileName(ctx.langText(332), name, QStringLiteral("*.csv"));
    if (chosen.isEmpty())
        return;
    // The entry must name the file that was written, or it could not be opened from there.
    const QString extension = QStringLiteral(".csv");
    if (saveSurvey(ctx, chosen, extension))
        addToRecentFiles(ctx, chosen + extension);
}

void closeCommand(AppContext &ctx)
{
    ctx.setStatusText(QString());
    // As with Save, an active text document is offered for saving rather than closed.
    if (ctx.workspace->activeIsDocument()) {
        saveActiveDocument(ctx, 319);
        return;
    }
    if (SurveyDocument *survey = requireCurrentSurvey(ctx))
        ctx.workspace->closeSurveyWindow(survey);
}

void openRecentFile(AppContext &ctx, int entry)
{
    // Out-of-range entries and empty entries do nothing.
    if (entry < 0 || entry >= ctx.settings.recentFiles.size())
        return;
    const QString path = ctx.settings.recentFiles[entry];
    if (path.isEmpty())
        return;
    openSurvey(ctx, path);
    rememberDefaultPath(ctx, path);
}

bool confirmOverwrite(AppContext &ctx, const QString &path)
{
    if (!fileExists(path))
        return true;
    // The second button, No, is the default, so pressing Enter keeps the existing file; only Yes
    // allows the overwrite.
    const int answer = ctx.showMessage(ctx.langText(337) + path + u'?',
                                       Dialogs::YesNo + Dialogs::Critical + Dialogs::DefaultButton2,
                                       AppContext::programTitle());
    return answer == Dialogs::Yes;
}

bool saveDocumentAs(AppContext &ctx, const QString &path, const QString &title)
{
    const QString chosen = ctx.dialogs.saveFileName(title, path, documentFilter(ctx));
    if (chosen.isEmpty())
        return false;
    // The document text is written as UTF-8, which openDocument decodes first when the file is
    // read back.
    if (!writeFileSafely(chosen, ctx.workspace->activeDocumentText().toUtf8())) {
        ctx.showMessage(ctx.langText(335) + chosen);
        return false;
    }
    // Only after a successful write does the window take the new name and stop asking to be saved.
    ctx.workspace->setActiveDocumentCaption(chosen);
    return true;
}

void addToRecentFiles(QStringList &recentFiles, const QString &path)
{
    // A short list is padded to four entries first, so the search for a free entry finds the
    // padding.
    while (recentFiles.size() < 4)
        recentFiles.append(QString());
    if (recentFiles.contains(path))
        return;
    for (QString &entry : recentFiles) {
        if (entry.isEmpty()) {
            entry = path;
            return;
        }
    }
    // With all four taken, the oldest entry drops off the end: ["a","b","c","d"] plus "e" gives
    // ["e","a","b","c"].
    recentFiles.removeLast();
    recentFiles.prepend(path);
}

void addToRecentFiles(AppContext &ctx, const QString &path)
{
    addToRecentFiles(ctx.settings.recentFiles, path);
    // The menu's recent-file entries are rebuilt from the settings after every change.
    ctx.workspace->recentFilesChanged();
}
