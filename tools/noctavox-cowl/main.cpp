// noctavox-cowl: one logger through its cowl from the command line, for scripts and service.

#include "CowlCommand.h"

#include "core/ConsoleSession.h"
#include "core/HelpAndVersion.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // --help and --version return 0 at once, before the application object and the console session
    // exist.
    if (answerHelpOrVersion(argc, argv, "noctavox-cowl",
                            "Usage: noctavox-cowl --port DEVICE [--timeout MS] COMMAND [ARGUMENT ...]\n"
                            "Talks to one acoustic leak noise logger through its cowl on a serial port: reads\n"
                            "its details and noise histogram, sets its clock, rates, days and serial number,\n"
                            "and puts it to sleep.\n"
                            "\n"
                            "Commands:\n"
                            "  info                      print the logger's details\n"
                            "  histogram [--csv]         print the noise histogram (as CSV with --csv)\n"
                            "  set-clock \"YYYY/MM/DD HH:MM:SS\"|now\n"
                            "                            set the logger's clock\n"
                            "  set-rates LEAK NOLEAK     set the recording rates in seconds\n"
                            "  set-days LIST             set the days of the week it records (0-6)\n"
                            "  set-serial DIGITS         give the logger a serial number\n"
                            "  sleep                     put the logger to sleep\n"
                            "\n"
                            "Options:\n"
                            "  --port DEVICE             a port 1-4 from the options, or a device path\n"
                            "  --timeout MS              how long to wait for each answer\n"
                            "  --help                    show this help and end\n"
                            "  --version                 show the version and end\n"))
        return 0;
    // The application object provides the argument list and the event processing that set-clock's
    // one-second wait relies on.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    // The ports and the time-out come from the user's options.
    ConsoleSession session;

    // mid(1) drops the program name, which runCowlCommand does not expect.
    const int code = runCowlCommand(session.ctx, app.arguments().mid(1), session.out, session.err);
    // Flushes the buffered output and errors before exit, whatever the code.
    session.flush();
    // The exit code is the one runCowlCommand returns: 0, 1 or 2.
    return code;
}
