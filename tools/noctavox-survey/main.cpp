// noctavox-survey: survey files from the command line, for scripts and batch work.

#include "SurveyCommand.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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

    const int code = runSurveyCommand(ctx, dialogs, app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    std::fflush(nullptr);
    // Every file a command writes is closed by the time it returns, and the settings are
    // only read: tearing down a full survey table would be work for nothing.
    std::_Exit(code);
}
