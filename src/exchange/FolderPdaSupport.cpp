/*
 * Implements handheld exchange against a plain folder. The handheld's files are the survey files
 * in a device folder, and copies taken from it go to a fixed folder under the data folder. The
 * handheld counts as present when the device folder exists. If it does not, the user may pick
 * another folder, which is saved to both the settings and the store. browsePda copies the survey
 * files the user ticks from the device to the PC, dmaUpload copies chosen PC files to the device,
 * and every copy goes through copyAsking.
 */
#include "exchange/FolderPdaSupport.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/TextUtils.h"
#include "data/SafeFile.h"
#include "survey/SurveyLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Positions of the texts handed to browsePda and dmaUpload.
enum BrowseText { BrowseCaption = 0, BrowseCopy = 3, BrowseNoFiles = 6, BrowseCopying = 7, BrowseCopied = 9,
                  BrowseReplace = 10, BrowseFailed = 11 };
enum UploadText { UploadCopying = 0, UploadCaption = 1, UploadFailed = 3 };

// ok is false when isSpecialFile says so or the file cannot be opened; the result is then empty.
QByteArray readWhole(const QString &path, bool &ok)
{
    QFile file(path);
    ok = !isSpecialFile(path) && file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

} // namespace

QString pdaDeviceFolder(const AppContext &ctx)
{
    const QString setting = ctx.settings.pdaFolder.trimmed();
    // A blank or all-space setting falls back to the default under the data folder.
    return setting.isEmpty() ? QDir(ctx.dataFolder).filePath(QStringLiteral("handheld")) : setting;
}

QString pdaCopiesFolder(const AppContext &ctx)
{
    return QDir(ctx.dataFolder).filePath(QStringLiteral("Ambulator/FromPDA"));
}

QStringList surveyFilesIn(const QString &folder)
{
    const QDir dir(folder);
    QStringList paths;
    // Returns full paths of regular files only, sorted by name ignoring case.
    for (const QString &name : dir.entryList({QStringLiteral("*.pdb"), QStringLiteral("*.csv")}, QDir::Files,
                                             QDir::Name | QDir::IgnoreCase))
        paths.append(dir.filePath(name));
    return paths;
}

FolderPdaSupport::FolderPdaSupport(AppContext &ctx) : m_ctx(ctx) {}

bool FolderPdaSupport::handHeldPresent(const QString &programTitle, int)
{
    const QString folder = pdaDeviceFolder(m_ctx);
    if (QFileInfo(folder).isDir())
        return true;
    // Another folder is offered only after the user confirms the message. Cancel, an empty choice,
    // or a path that is not a folder all report the handheld absent.
    const QString choose = m_ctx.langText(749);
    if (m_ctx.showMessage(m_ctx.langText(748) + u'\n' + QDir::toNativeSeparators(folder) + QLatin1String("\n\n") + choose,
                          Dialogs::OkCancel + Dialogs::Exclamation, programTitle)
        != Dialogs::Ok)
        return false;
    // The folder dialog starts in the parent of the missing folder.
    const QString chosen = m_ctx.dialogs.folderName(choose, QFileInfo(folder).absolutePath());
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return false;
    // Stored in the running settings and written to the store with sync, so later calls and the
    // next run both use the new folder.
    m_ctx.settings.pdaFolder = chosen;
    m_ctx.store.writeString(QStringLiteral("PdaFolder"), chosen);
    m_ctx.store.sync();
    return true;
}

FolderPdaSupport::Copy FolderPdaSupport::copyAsking(const QString &from, const QString &target,
                                                    const QString &replaceQuestion, const QString &title)
{
    // An existing target is replaced only on Yes; the second button, No, is the default.
    if (QFileInfo::exists(target)
        && m_ctx.showMessage(replaceQuestion + u'\n' + QDir::toNativeSeparators(target),
                             Dialogs::YesNo + Dialogs::Question + Dialogs::DefaultButton2, title)
               != Dialogs::Yes)
        return Copy::Declined;
    bool ok = false;
    const QByteArray bytes = readWhole(from, ok);
    // The source is read whole before anything is written. Failed covers both an unreadable source
    // and a failed write.
    return ok && writeFileSafely(target, bytes) ? Copy::Done : Copy::Failed;
}

QStringList FolderPdaSupport::browsePda(const QString &programTitle, const QStringList &texts, double, double)
{
    // Every return without copies gives this one-item list rather than an empty one.
    const QStringList none{QString()};
    const QStringList files = surveyFilesIn(pdaDeviceFolder(m_ctx));
    if (files.isEmpty()) {
        m_ctx.showMessage(texts.value(BrowseNoFiles), Dialogs::Information, programTitle);
        return none;
    }
    QList<ChecklistLine> lines;
    for (const QString &path : files)
        lines.append({path, fileTitle(path), false});
    if (!m_ctx.dialogs.checklist(texts.value(BrowseCaption), lines, texts.value(BrowseCopy)))
        return none;

    const QDir target(pdaCopiesFolder(m_ctx));
    target.mkpath(QStringLiteral("."));
    m_ctx.setStatusText(texts.value(BrowseCopying));
    QStringList copied;
    bool failed = false;
    for (const ChecklistLine &line : lines) {
        if (!line.checked)
            continue;
        // The copy keeps the source's file title, placed in the copies folder.
        const QString to = target.filePath(fileTitle(line.key));
        const Copy result = copyAsking(line.key, to, texts.value(BrowseReplace), programTitle);
        if (result == Copy::Done)
            copied.append(to);
        // One failure does not stop the remaining copies; a single message follows the loop.
        failed = failed || result == Copy::Failed;
    }
    // The status text is cleared when nothing was copied.
    m_ctx.setStatusText(copied.isEmpty() ? QString() : texts.value(BrowseCopied));
    if (failed)
        m_ctx.showMessage(texts.value(BrowseFailed), Dialogs::Exclamation, programTitle);
    return copied.isEmpty() ? none : copied;
}

void FolderPdaSupport::dmaUpload(const QString &programTitle, const QStringList &texts, double, double)
{
    const QStringList chosen = m_ctx.dialogs.openFileNames(texts.value(UploadCaption), defaultFolder(m_ctx),
                                                           surveyFileFilter(m_ctx));
    if (chosen.isEmpty())
        return;
    const QDir device(pdaDeviceFolder(m_ctx));
    m_ctx.setStatusText(texts.value(UploadCopying));
    int copied = 0;
    bool failed = false;
    for (const QString &path : chosen) {
        // Targets go straight into the device folder, which is not created here, unlike the copies
        // folder.
        const Copy result = copyAsking(path, device.filePath(fileTitle(path)), m_ctx.langText(630), programTitle);
        copied += result == Copy::Done ? 1 : 0;
        failed = failed || result == Copy::Failed;
    }
    // The status counts only copies actually made; declined replacements do not count.
    m_ctx.setStatusText(copied > 0 ? m_ctx.langText(628) : QString());
    if (failed)
        m_ctx.showMessage(texts.value(UploadFailed), Dialogs::Exclamation, programTitle);
}

bool FolderPdaSupport::getFileFromCeDevice(const QString &path)
{
    const QDir target(pdaCopiesFolder(m_ctx));
    target.mkpath(QStringLiteral("."));
    // True only when the copy was made; declining a replacement also gives false.
    return copyAsking(path, target.filePath(fileTitle(path)), m_ctx.langText(630), AppContext::programTitle()) == Copy::Done;
}
