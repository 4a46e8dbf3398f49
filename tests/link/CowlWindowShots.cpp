// Opens one cowl window over the main window on a logger at DEVICE, for screenshots of the
// windows as a user sees them (under Xvfb there is no one to click Cowl > Setup):
//
//   cowl_window_shots setup|read|sensor|graph DEVICE [SURVEY]
//
// Settings live in a folder of its own, so the user's are never touched.
#include "app/MainWindow.h"
#include "app/QtDialogs.h"
#include "app/StartUp.h"
#include "core/AppContext.h"
#include "core/Settings.h"
#include "core/SurveyTable.h"
#include "link/CowlGraphWindow.h"
#include "link/CowlReadWindow.h"
#include "link/CowlSensorWindow.h"
#include "link/CowlSession.h"
#include "link/CowlSetupWindow.h"
#include "survey/RecordEditorWindow.h"
#include "survey/SurveyLoader.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() < 2) {
        std::fputs("usage: cowl_window_shots setup|read|sensor|graph DEVICE [SURVEY]\n", stderr);
        return 2;
    }
    QTemporaryDir home;
    QSettings settings(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QtDialogs dialogs;
    AppContext ctx(QStringLiteral(NOCTAVOX_BIN_DIR), dialogs, settings);
    initSurveyModule(ctx);
    loadSettings(ctx);
    ctx.store.writeString(QStringLiteral("CowlPort1"), args[1]);
    RecordEditorWindow editor(ctx);
    ctx.editor = &editor;
    MainWindow window(ctx);
    window.attachEditor(&editor);
    dialogs.setParentWindow(&window);
    window.show();
    if (args.size() > 2)
        openSurvey(ctx, args[2]);

    const QString which = args[0];
    if (which == QLatin1String("setup")) {
        auto *w = new CowlSetupWindow(ctx, &window);
        w->show();
        w->connectLogger();
    } else {
        if (!cowlSession(ctx).connectCowl(1)) {
            std::fputs("no logger on that device\n", stderr);
            return 1;
        }
        if (which == QLatin1String("read")) {
            auto *w = new CowlReadWindow(ctx, &window);
            if (w->load())
                w->show();
        } else if (which == QLatin1String("sensor")) {
            (new CowlSensorWindow(ctx, &window))->show();
        } else {
            auto *w = new CowlGraphWindow(ctx, &window);
            if (w->load())
                w->show();
        }
    }
    return QApplication::exec();
}
