/*
 * Builds the program-wide context and passes its messages, status text and busy state on to
 * dialogs and hooks. The constructor resolves the writable data folder, points editor at a shared
 * do-nothing editor, and gives lang a wall clock and a reporter that goes through showMessage.
 */
#include "core/AppContext.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/InstallLayout.h"
#include "core/RecordEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

AppContext::AppContext(const QString &programFolder_, Dialogs &dialogs_, QSettings &settings_)
    : programFolder(programFolder_)
    , dataFolder(resolveDataFolder(programFolder_))
    , dialogs(dialogs_)
    , lang(InstallLayout::resourceFolder(programFolder_))
    , store(settings_)
{
    // One static editor serves every context, so editor is never null before the program sets its
    // own.
    static NullRecordEditor noEditor;
    editor = &noEditor;
    setClock(std::make_shared<Clock>());
    lang.setFailureReporter([this](const QString &text) { showMessage(text); });
}

QString AppContext::resourceFolder() const
{
    return InstallLayout::resourceFolder(programFolder);
}

QString AppContext::helperFolder() const
{
    return InstallLayout::helperFolder(programFolder);
}

void AppContext::setClock(std::shared_ptr<Clock> clock)
{
    m_clock = std::move(clock);
    // lang gets a raw pointer while m_clock owns the clock, so a replacement set here reaches lang
    // too.
    lang.setClock(m_clock.get());
}

int AppContext::showMessage(const QString &prompt, int buttons, const QString &title,
                            const QString &helpFile, const QString &context)
{
    Q_UNUSED(helpFile);
    Q_UNUSED(context);
    // Only exactly OkOnly (0) drops the title: 16, OK with the critical icon, keeps it.
    if (editor->isEditorVisible())
        editor->hideEditor();
    // A plain OK box never has a title.
    return dialogs.message(prompt, buttons, buttons == Dialogs::OkOnly ? QString() : title);
}

void AppContext::setStatusText(const QString &text)
{
    if (statusTextSink)
        statusTextSink(text);
}

void AppContext::setBusy(bool on)
{
    if (busy)
        busy(on);
}

QString AppContext::resolveDataFolder(const QString &programFolder)
{
    // Checked in order: NOCTAVOX_HOME first, then a writable uninstalled program folder, then the
    // user's application data folder.
    const QString home = qEnvironmentVariable("NOCTAVOX_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    if (!programFolder.isEmpty() && !InstallLayout::isInstalled(programFolder)
        && QFileInfo(programFolder).isWritable())
        return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
