// noctavox-survey-report: the report command of noctavox-survey, which starts it. Reports
// measure and draw text, which takes fonts and so QtGui; kept in a program of its own, the
// other commands start without loading it.

#include "ReportCommand.h"
#include "SurveyCommand.h"

#include "core/ConsoleSession.h"
#include "core/HelpAndVersion.h"
#include "core/SurveyTable.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    if (answerHelpOrVersion(argc, argv, "noctavox-survey-report",
                            "Usage: noctavox-survey-report FILE --kind detailed|history|summary [OPTION ...]\n"
                            "The report command of noctavox-survey, which starts it; see noctavox-survey(1).\n"
                            "\n"
                            "Options:\n"
                            "  --help        show this help and end\n"
                            "  --version     show the version and end\n"))
        return 0;
    // The offscreen platform: reports are made without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    ConsoleSession session;
    initSurveyModule(session.ctx);

    const int code = reportCommand(session.ctx, app.arguments().mid(1), session.out, session.err);
    if (code == 2)
        session.err << surveyCommandUsage();
    session.flush();
    return code;
}
