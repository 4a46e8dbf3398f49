#pragma once

#include <QStringList>

class AppContext;
class QTextStream;

// Runs one noctavox-cowl command line (without the program name): 0 done, 1 the link failed,
// 2 a usage error or a refused argument (then the port is never opened).
int runCowlCommand(AppContext &ctx, const QStringList &args, QTextStream &out, QTextStream &err);
