// Noctavox: start-up in its fixed order, then the main window's events.
#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "app/SplashWindow.h"
#include "app/StartUp.h"
#include "core/AppContext.h"
#include "core/HelpAndVersion.h"
#include "core/SettingsStore.h"
#include "core/SurveyTable.h"
#include "exchange/AutoSyncWatcherWindow.h"
#include "exchange/ReceiverExchange.h"
#include "survey/RecordEditorWindow.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>

namespace {

const char helpText[] =
    "Usage: noctavox [FILE ...] [/s=SERIAL]\n"
    "Keeps the survey history of acoustic leak noise loggers in water networks: opens\n"
    "survey files, exchanges them with field receivers and handhelds, programs loggers\n"
    "through their cowl, prints reports and shows the loggers on a map.\n"
    "\n"
    "Arguments:\n"
    "  FILE                      a survey file to open in a window of its own\n"
    "  /s=SERIAL                 show the logger with this serial number from the hub\n"
    "                            and its history graph\n"
    "\n"
    "Options:\n"
    "  --help                    show this help and end\n"
    "  --version                 show the version and end\n"
    "\n"
    "Environment:\n"
    "  NOCTAVOX_HOME             the folder for the files the program writes\n"
    "                            (exchange folders, automatic copies)\n";

} // namespace

int main(int argc, char **argv)
{
    // Answered before the application object, so it works without a display.
    if (answerHelpOrVersion(argc, argv, "noctavox", helpText))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Noctavox"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(NOCTAVOX_VERSION_MAJOR)
                                            .arg(NOCTAVOX_VERSION_MINOR)
                                            .arg(NOCTAVOX_VERSION_PATCH));
    // The icon the desktop shows for the program's windows, and the entry it belongs to.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon/noctavox-32.png"));
    icon.addFile(QStringLiteral(":/icon/noctavox-256.png"));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.noctavox.Noctavox"));

    QtDialogs dialogs;
    // The same store the command-line companion reads.
    QSettings settings(QStringLiteral("Noctavox"), QStringLiteral("Noctavox"));
    AppContext ctx(QApplication::applicationDirPath(), dialogs, settings);

    initSurveyModule(ctx);
    loadSettings(ctx);
    showSplash(ctx, 3750);
    prepareDataFolders(ctx);
    initExchangeFolders(ctx);
    // Loaded hidden, and made before the main window so that it outlives every survey
    // window that talks to it.
    RecordEditorWindow editor(ctx);
    ctx.editor = &editor;

    MainWindow window(ctx);
    window.attachEditor(&editor);
    dialogs.setParentWindow(&window);
    window.show();
    // Hidden until survey files arrive in the import folder; it announces them over the
    // main window, so it is made once that exists.
    AutoSyncWatcherWindow watcher(ctx, &window);
    processCommandLine(ctx, QApplication::arguments().mid(1));
    return QApplication::exec();
}
