// noctavox-survey: survey files from the command line, for scripts and batch work.

#include "SurveyCommand.h"

#include "core/ConsoleSession.h"
#include "core/SurveyTable.h"

#include <QCoreApplication>

#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    ConsoleSession session;
    initSurveyModule(session.ctx);

    const int code = runSurveyCommand(session.ctx, session.dialogs, app.arguments().mid(1), session.out, session.err);
    session.flush();
    // Every file a command writes is closed by the time it returns, and the settings are
    // only read: tearing down a full survey table would be work for nothing.
    std::_Exit(code);
}
