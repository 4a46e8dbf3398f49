// Noctavox: start-up in its fixed order, then the main window's events.
#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "app/SplashWindow.h"
#include "app/StartUp.h"
#include "core/AppContext.h"
#include "core/SettingsStore.h"
#include "core/SurveyTable.h"
#include "exchange/AutoSyncWatcherWindow.h"
#include "exchange/ReceiverExchange.h"
#include "survey/RecordEditorWindow.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Noctavox"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(NOCTAVOX_VERSION_MAJOR)
                                            .arg(NOCTAVOX_VERSION_MINOR)
                                            .arg(NOCTAVOX_VERSION_PATCH));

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
