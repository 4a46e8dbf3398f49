#pragma once

#include <QStringList>

class AppContext;
class ConsoleDialogs;
class QTextStream;

// The survey commands of the command-line companion; returns the process exit code.
// Questions go to dialogs, which answers them on the command line's behalf.
int runSurveyCommand(AppContext &ctx, ConsoleDialogs &dialogs, const QStringList &args,
                     QTextStream &out, QTextStream &err);

// The usage text of every command.
const char *surveyCommandUsage();
