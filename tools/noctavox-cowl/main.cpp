// noctavox-cowl: one logger through its cowl from the command line, for scripts and service.

#include "CowlCommand.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    ConsoleDialogs dialogs(&err);
    // The tool reads the user's options (ports, time-out) but never writes them.
    QSettings settings(QStringLiteral("Noctavox"), QStringLiteral("Noctavox"));
    AppContext ctx(QCoreApplication::applicationDirPath(), dialogs, settings);

    const int code = runCowlCommand(ctx, app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
