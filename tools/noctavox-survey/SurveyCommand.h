#pragma once

#include <QStringList>

class AppContext;
class QTextStream;

// The survey commands of the command-line companion; returns the process exit code.
int runSurveyCommand(AppContext &ctx, const QStringList &args, QTextStream &out, QTextStream &err);
