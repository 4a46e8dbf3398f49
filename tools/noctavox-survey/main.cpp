// noctavox-survey: survey files from the command line, for scripts and batch work.

#include "CatalogueCommand.h"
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

    const QStringList args = app.arguments().mid(1);
    const int code = args.value(0) == QLatin1String("catalogue")
        ? runCatalogueCommand(session.ctx, args.mid(1), session.out, session.err)
        : runSurveyCommand(session.ctx, session.dialogs, args, session.out, session.err);
    session.flush();
    // Every file a command writes is closed by the time it returns, and the settings are
    // only read: tearing down a full survey table would be work for nothing.
    std::_Exit(code);
}
