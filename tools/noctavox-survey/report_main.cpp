// noctavox-survey-report: the report command of noctavox-survey, which starts it. Reports
// measure and draw text, which takes fonts and so QtGui; kept in a program of its own, the
// other commands start without loading it.

#include "ReportCommand.h"
#include "SurveyCommand.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"

#include <QGuiApplication>
#include <QSettings>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // The offscreen platform: reports are made without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    ConsoleDialogs dialogs(&err);
    // The tool reads the user's options but never writes them.
    QSettings settings(QStringLiteral("Noctavox"), QStringLiteral("Noctavox"));
    AppContext ctx(QCoreApplication::applicationDirPath(), dialogs, settings);
    initSurveyModule(ctx);

    const int code = reportCommand(ctx, app.arguments().mid(1), out, err);
    if (code == 2)
        err << surveyCommandUsage();
    return code;
}
