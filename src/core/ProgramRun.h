#pragma once

#include <QString>

class AppContext;
class ExternalProgram;

// How a run of an outside program that the user waits for came to its end.
enum class ProgramEnd {
    Finished,   // it ended by itself; exitCode tells how
    NotStarted, // it could not be started
    Crashed,    // it ended abnormally (a fault, a signal)
    Cancelled,  // the user pressed Cancel, and it was ended
    TimedOut,   // it ran past the time limit, and was ended
};

struct ProgramRun
{
    ProgramEnd end = ProgramEnd::NotStarted;
    int exitCode = -1;

    bool endedByItself() const { return end == ProgramEnd::Finished; }
};

// Runs the program and waits for its end while the windows keep painting: the user's input
// is off, the pointer busy, and a modal busy box shows commandText with Cancel. Cancel, or a
// run longer than limitMs (none when 0 or less) by the context's clock, asks the program to
// end and then stops it.
ProgramRun runAndWait(AppContext &ctx, ExternalProgram &program, const QString &commandText, qint64 limitMs);

// The time limit of outside programs from the settings, in milliseconds.
qint64 programTimeLimitMs(const AppContext &ctx);

// The command line as a user would type it: the program quoted, arguments with blanks quoted.
QString commandLineText(const ExternalProgram &program);

// Tells the user why a run that did not end by itself came to nothing; the command that
// started it then stops. Nothing is shown for a run that ended by itself.
void reportProgramEnd(AppContext &ctx, const ProgramRun &run, const QString &commandText);
