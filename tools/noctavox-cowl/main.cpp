// noctavox-cowl: one logger through its cowl from the command line, for scripts and service.

#include "CowlCommand.h"

#include "core/ConsoleSession.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    // The ports and the time-out come from the user's options.
    ConsoleSession session;

    const int code = runCowlCommand(session.ctx, app.arguments().mid(1), session.out, session.err);
    session.flush();
    return code;
}
