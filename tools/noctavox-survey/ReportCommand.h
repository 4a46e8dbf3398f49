#pragma once

#include <QStringList>

class AppContext;
class QTextStream;

// noctavox-survey report FILE ...: the program's reports of a survey file, as text or PDF.
// Needs a QGuiApplication (fonts and PDF); returns the process exit code: 0 written, 1 a
// report that cannot be made, 2 a command line not understood (the caller prints usage).
int reportCommand(AppContext &ctx, const QStringList &args, QTextStream &out, QTextStream &err);
