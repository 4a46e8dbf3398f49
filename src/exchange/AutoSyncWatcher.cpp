/*
 * Watches the AutoImport folder for survey files and drives the window offering them through the
 * View callbacks. In Watching, checkFolder switches to Showing when CSV files wait and mayShow
 * allows; in Showing, listFiles refreshes the names and falls back to Watching once the folder is
 * empty. importFiles and closeAndDelete act on m_lastNames, the names last shown, and hold m_busy
 * while they ask the user, so the timer-driven calls leave that list alone. A completed import or
 * delete, or closeBox when not busy, returns to Watching, which hides the window.
 */
#include "exchange/AutoSyncWatcher.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "exchange/ReceiverExchange.h"
#include "survey/SurveyLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Marks the watcher busy for a scope.
class Busy
{
public:
    // The flag stays set while the object lives, so every return path clears it; copies are
    // deleted since each would clear the one flag.
    explicit Busy(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Busy() { m_flag = false; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    bool &m_flag;
};

// Language texts carry line breaks as a backslash and n; these become real newlines.
QString lineBreaks(QString text)
{
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

} // namespace

AutoSyncWatcher::AutoSyncWatcher(AppContext &ctx, View view)
    : m_ctx(ctx)
    , m_view(std::move(view))
    , m_importFolder(QDir(ctx.dataFolder).filePath(QStringLiteral("Ambulator/AutoImport")))
    , m_targetFolder(receiveFolder(ctx))
{
    setMode(Mode::Watching);
}

QStringList AutoSyncWatcher::watchedFiles() const
{
    // Both spellings of the extension: the handheld writes upper case, other programs lower.
    const QDir dir(m_importFolder, QString(), QDir::Name | QDir::IgnoreCase, QDir::Files | QDir::Hidden);
    QStringList names;
    const QFileInfoList entries = dir.entryInfoList();
    for (const QFileInfo &info : entries) {
        const QString name = info.fileName();
        // Only these two exact spellings match, so .Csv is not listed; names come sorted ignoring
        // case, hidden files included.
        if (info.isFile() && (name.endsWith(QLatin1String(".CSV")) || name.endsWith(QLatin1String(".csv"))))
            names.append(name);
    }
    return names;
}

void AutoSyncWatcher::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Watching) {
        // A list holding one empty name never equals a real listing, so the next listFiles always
        // shows its names; the empty name is skipped wherever names are acted on.
        m_lastNames = QStringList(QString());
        if (m_view.setShown)
            m_view.setShown(false);
        return;
    }
    // listFiles may itself call setMode(Watching) when the folder is empty.
    if (m_view.showNames)
        m_view.showNames({});
    listFiles();
    // The first look may already have found the folder empty again.
    if (m_mode == Mode::Showing && m_view.setShown)
        m_view.setShown(true);
}

void AutoSyncWatcher::checkFolder()
{
    if (m_mode != Mode::Watching || watchedFiles().isEmpty())
        return;
    // With no mayShow callback the window may always show.
    if (m_view.mayShow && !m_view.mayShow())
        return;
    setMode(Mode::Showing);
}

void AutoSyncWatcher::listFiles()
{
    // While the user answers a question of Import or Close, the names being worked on stay.
    if (m_mode != Mode::Showing || m_busy)
        return;
    const QStringList names = watchedFiles();
    if (names.isEmpty()) {
        setMode(Mode::Watching);
        return;
    }
    // An unchanged folder leaves the list, and the user's selection in it, alone.
    if (names == m_lastNames)
        return;
    m_lastNames = names;
    if (m_view.showNames)
        m_view.showNames(names);
}

bool AutoSyncWatcher::conflictsCancelled(const QStringList &names)
{
    for (;;) {
        QString clashes;
        for (const QString &name : names) {
            if (!name.isEmpty() && QFileInfo::exists(QDir(m_targetFolder).filePath(name)))
                clashes += QStringLiteral("\n   ") + name;
        }
        if (clashes.isEmpty())
            return false;
        const QString prompt =
            QStringLiteral("Files exist in the target folder with the same file names as the imported files.  ")
            + QStringLiteral("Please resolve this by removing or archiving existing files before importing new files.")
            + QStringLiteral("\n\nTarget folder: \n   ") + QDir::toNativeSeparators(m_targetFolder)
            + QStringLiteral("\n\nFiles with existing target:") + clashes;
        // Retry checks the folder again after the user clears the clashes; any other answer
        // cancels the import.
        if (m_ctx.showMessage(prompt, Dialogs::RetryCancel + Dialogs::Question) != Dialogs::Retry)
            return true;
    }
}

QStringList AutoSyncWatcher::moveFiles(const QStringList &names)
{
    QStringList moved;
    const QString text = lineBreaks(m_ctx.langText(666));
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        const QString source = QDir(m_importFolder).filePath(name);
        const QString target = QDir(m_targetFolder).filePath(name);
        for (;;) {
            // rename never replaces a file that appeared at the target meanwhile.
            if (QFile::rename(source, target)) {
                moved.append(name);
                break;
            }
            QString prompt = text;
            prompt.replace(QLatin1String("<SourceFileName>"), QDir::toNativeSeparators(source));
            prompt.replace(QLatin1String("<TargetFileName>"), QDir::toNativeSeparators(target));
            // Cancel leaves the file where it is: it has not been imported, so deleting it
            // would lose the readings it carries.
            if (m_ctx.showMessage(prompt, Dialogs::RetryCancel + Dialogs::Exclamation) != Dialogs::Retry)
                break;
        }
    }
    // Only the names whose rename succeeded, in list order.
    return moved;
}

void AutoSyncWatcher::importFiles()
{
    if (m_mode != Mode::Showing || m_busy)
        return;
    const QStringList names = m_lastNames;
    Busy busy(m_busy);
    // A cancel leaves the window shown in Showing mode; the Busy guard clears m_busy on return.
    if (conflictsCancelled(names))
        return;
    const QStringList moved = moveFiles(names);
    if (m_view.setShown)
        m_view.setShown(false);
    // When at least one file moved, the user may open each from the target folder; when none
    // moved, an information message is shown.
    if (!moved.isEmpty()) {
        if (m_ctx.showMessage(m_ctx.langText(670), Dialogs::YesNo + Dialogs::Question) == Dialogs::Yes) {
            for (const QString &name : moved)
                openSurvey(m_ctx, QDir(m_targetFolder).filePath(name));
        }
    } else {
        m_ctx.showMessage(m_ctx.langText(667), Dialogs::OkOnly + Dialogs::Information);
    }
    setMode(Mode::Watching);
}

void AutoSyncWatcher::closeAndDelete()
{
    if (m_mode != Mode::Showing || m_busy)
        return;
    const QStringList names = m_lastNames;
    Busy busy(m_busy);
    if (m_ctx.showMessage(lineBreaks(m_ctx.langText(669)), Dialogs::YesNo + Dialogs::Exclamation) != Dialogs::Yes)
        return;
    // Failed removals are not reported; a file left behind is listed again on a later check.
    for (const QString &name : names) {
        if (!name.isEmpty())
            QFile::remove(QDir(m_importFolder).filePath(name));
    }
    m_busy = false;
    setMode(Mode::Watching);
}

void AutoSyncWatcher::closeBox()
{
    // The close box does nothing while an Import or Close is asking the user.
    if (m_busy)
        return;
    setMode(Mode::Watching);
}
