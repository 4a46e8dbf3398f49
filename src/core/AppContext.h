#pragma once

#include "core/LangTexts.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "core/SurveyTable.h"
#include "core/VariStack.h"

#include <QString>
#include <functional>
#include <memory>

class Clock;
class CowlSession;
class Dialogs;
class QPrinter;
class QSettings;
class RecordEditor;
class SurveyDocument;
class Workspace;

// What the program keeps program-wide: settings, language texts, the survey table and the
// hooks through which logic reaches the windows. The program makes one; every test and tool
// makes its own, so nothing is shared behind anyone's back.
class AppContext
{
public:
    AppContext(const QString &programFolder, Dialogs &dialogs, QSettings &settings);
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    // The folder of the executable (language file, helper programs) and the folder for the
    // files the program writes (exchange folders, automatic copies).
    QString programFolder;
    QString dataFolder;
    // Where our own read-only files (language file, manual, sample survey) and the outside
    // programs the user installs lie: beside the executable in a build tree, in the
    // install's share/noctavox and lib/noctavox when installed.
    QString resourceFolder() const;
    QString helperFolder() const;

    Dialogs &dialogs;
    LangTexts lang;
    SettingsStore store;
    Settings settings;
    SurveyTable table;
    VariStack unmatchedStack;

    // The survey window the editor and the commands act on; none when no survey is current.
    // A survey clears it when it goes, so it never names a closed window.
    SurveyDocument *currentSurvey = nullptr;
    // Records cut or copied, for pasting into any survey window (not the system clipboard).
    std::vector<LoggerRecord> copyBuffer;
    // The record editor; an editor that shows nothing until the program sets its own.
    RecordEditor *editor;
    // The windows, for the commands that open and close them; set by the main window.
    Workspace *workspace = nullptr;

    // The one logger reached through its cowl: link, firmware version and last reply. Made
    // at its first use by the link code (cowlSession), so the core needs no serial port.
    std::shared_ptr<CowlSession> cowl;
    // The printer reports go to, with the user's choices in the printer and page set-up
    // dialogs. Made at its first use by the report code, so the core needs no printing.
    std::shared_ptr<QPrinter> printer;

    // The time every time-based rule reads; tests set a clock of their own.
    const Clock &clock() const { return *m_clock; }
    void setClock(std::shared_ptr<Clock> clock);

    // Hooks filled by the windows; each does nothing until it is set.
    std::function<void(const QString &)> statusTextSink;                // first status-bar panel
    std::function<void(const QString &caption, const QString &text)> showDocument; // log windows
    std::function<void(bool)> busy;                                     // hourglass pointer
    // Whether the map window is open; unset while the program has no map.
    std::function<bool()> mapWindowOpen;
    // What the record editor tells an open map: a serial changed, a record updated.
    std::function<void(qint32 oldSerial, qint32 newSerial)> mapSerialChanged;
    std::function<void()> mapRefreshLoggers;

    static QString programTitle() { return QStringLiteral("Noctavox"); }
    QString langText(int n) { return lang.text(n); }
    // The one message-box procedure: hides the record editor, then asks through dialogs.
    int showMessage(const QString &prompt, int buttons = 0, const QString &title = QString(),
                    const QString &helpFile = QString(), const QString &context = QString());
    void setStatusText(const QString &text);
    void setBusy(bool on);

    // The writable data folder: NOCTAVOX_HOME when set, else the program folder when it can
    // be written (a build tree or portable copy), else the user's application data folder.
    // An installed program never writes below its install prefix, even as root.
    static QString resolveDataFolder(const QString &programFolder);

private:
    std::shared_ptr<Clock> m_clock;
};
