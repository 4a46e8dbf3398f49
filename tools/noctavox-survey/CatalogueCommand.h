#pragma once

#include <QStringList>

class AppContext;
class QTextStream;

// "catalogue FOLDER SERIAL...": the survey files of FOLDER that hold the serials, one line
// per file and serial held. Returns the exit code: 0 a line printed, 1 none, 2 misuse.
int runCatalogueCommand(AppContext &ctx, const QStringList &args, QTextStream &out, QTextStream &err);
