/*
 * Runs an outside program to its end under a modal busy box and turns the outcome into a
 * ProgramRun, which reportProgramEnd can then put into words. runAndWait starts the program and
 * keeps input off and the pointer busy for the whole wait. During the wait it polls a callback
 * that ends the wait when the program stops or the time limit passes, and Cancel ends the wait
 * too. Afterwards the run is sorted as cancelled, timed out, crashed or finished with an exit
 * code, tested in that order.
 */
#include "core/ProgramRun.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/ExternalProgram.h"
#include "core/Workspace.h"

namespace {

QString quotedWhenBlank(const QString &text)
{
    // Empty arguments are quoted too, so they show as "" instead of vanishing from the line.
    return text.contains(u' ') || text.isEmpty() ? u'"' + text + u'"' : text;
}

} // namespace

qint64 programTimeLimitMs(const AppContext &ctx)
{
    // The setting is in seconds: 30 becomes 30000.
    return qint64(ctx.settings.programTimeLimit) * 1000;
}

QString commandLineText(const ExternalProgram &program)
{
    QString text = u'"' + program.path() + u'"';
    for (const QString &argument : program.arguments())
        text += u' ' + quotedWhenBlank(argument);
    return text;
}

ProgramRun runAndWait(AppContext &ctx, ExternalProgram &program, const QString &commandText, qint64 limitMs)
{
    ProgramRun run;
    // A failed start returns the default run: NotStarted, with exit code -1.
    if (!program.start())
        return run;

    bool timedOut = false;
    bool finished = false;
    {
        InputDisabled inputOff(ctx.workspace);
        ctx.setBusy(true);
        // The limit is measured by the context's clock, the same clock the callback reads.
        const qint64 started = ctx.clock().monotonicMs();
        finished = ctx.dialogs.waitWhileBusy(AppContext::programTitle(),
                                             ctx.langText(745) + u'\n' + commandText, ctx.langText(246), [&] {
                                                 if (!program.isRunning())
                                                     return true;
                                                 if (limitMs > 0 && ctx.clock().monotonicMs() - started >= limitMs) {
                                                     timedOut = true;
                                                     return true;
                                                 }
                                                 return false;
                                             });
        ctx.setBusy(false);
    }
    // The wait returns false only on Cancel. A timeout ends it through the callback returning
    // true, so timedOut has to be checked as well.
    if (!finished || timedOut) {
        program.close();
        run.end = timedOut ? ProgramEnd::TimedOut : ProgramEnd::Cancelled;
        return run;
    }
    // A crash is checked before the exit code, which Qt defines only for a normal exit.
    if (program.crashed()) {
        run.end = ProgramEnd::Crashed;
        return run;
    }
    run.end = ProgramEnd::Finished;
    run.exitCode = program.exitCode();
    return run;
}

void reportProgramEnd(AppContext &ctx, const ProgramRun &run, const QString &commandText)
{
    int text = 0;
    switch (run.end) {
    // A finished run needs no message; text stays 0 only on this path, which returns.
    case ProgramEnd::Finished: return;
    case ProgramEnd::NotStarted: text = 740; break;
    case ProgramEnd::Crashed: text = 741; break;
    case ProgramEnd::Cancelled: text = 742; break;
    case ProgramEnd::TimedOut: text = 743; break;
    }
    ctx.showMessage(ctx.langText(text) + u'\n' + commandText + QLatin1String("\n\n") + ctx.langText(744),
                    Dialogs::Exclamation, AppContext::programTitle());
}
