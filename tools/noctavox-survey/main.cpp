// noctavox-survey: survey files from the command line, for scripts and batch work.

#include "CatalogueCommand.h"
#include "SurveyCommand.h"

#include "core/ConsoleSession.h"
#include "core/HelpAndVersion.h"
#include "core/SurveyTable.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

// Printed by answerHelpOrVersion for --help. The report options listed here are checked by the
// report program, not by this one.
const char helpText[] =
    "Usage: noctavox-survey COMMAND [ARGUMENT ...]\n"
    "Reads, converts, checks, merges and reports survey files of acoustic leak noise\n"
    "loggers, for scripts and batch work.\n"
    "\n"
    "Commands:\n"
    "  dump FILE [--receiver]    print the survey's loggers as JSON\n"
    "  write IN OUT --form program|export|receiver\n"
    "                            write the survey again in one of the file forms\n"
    "  dupes FILE                list serial numbers found more than once\n"
    "  geojson FILE              print the loggers' positions as GeoJSON\n"
    "  kml FILE                  print the loggers' positions as KML\n"
    "  merge PATROL DESTINATION [--by-location] [--yes]\n"
    "                            merge a patrol survey into another survey\n"
    "  report FILE --kind detailed|history|summary [OPTION ...] (--text | --pdf OUT)\n"
    "                            print a report as text or write it as PDF; its\n"
    "                            options: --status all|LETTERS, --columns LIST,\n"
    "                            --dates LIST, --comment TEXT, --today TEXT,\n"
    "                            --lines-per-page N\n"
    "  catalogue FOLDER SERIAL [SERIAL ...]\n"
    "                            find the survey files in FOLDER that hold the loggers\n"
    "\n"
    "Options:\n"
    "  --help                    show this help and end\n"
    "  --version                 show the version and end\n"
    "\n"
    "Exit status:\n"
    "  0 when the command succeeded, 1 when a file could not be read or written, 2 for\n"
    "  a command line that is not understood.\n";

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version are answered before any application object is built.
    if (answerHelpOrVersion(argc, argv, "noctavox-survey", helpText))
        return 0;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    ConsoleSession session;
    // The survey module is initialised in the session's context before any command runs.
    initSurveyModule(session.ctx);

    // The program's own name is dropped. catalogue goes to its own runner; every other word, even
    // an unknown one, goes to runSurveyCommand, which prints the usage.
    const QStringList args = app.arguments().mid(1);
    const int code = args.value(0) == QLatin1String("catalogue")
        ? runCatalogueCommand(session.ctx, args.mid(1), session.out, session.err)
        : runSurveyCommand(session.ctx, session.dialogs, args, session.out, session.err);
    // std::_Exit runs no destructors, so the session's buffered output has to be written out here
    // or it would be lost.
    session.flush();
    // Every file a command writes is closed by the time it returns, and the settings are
    // only read: tearing down a full survey table would be work for nothing.
    std::_Exit(code);
}
