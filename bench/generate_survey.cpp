// noctavox-gensurvey COUNT OUT [SEED] [--patrol]: writes a synthetic survey for benchmarks and
// demos; with --patrol, the next night's patrol of the survey with the same seed.

#include "SurveyGenerator.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "data/SurveyFile.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool patrol = args.removeAll(QStringLiteral("--patrol")) > 0;
    bool ok = false;
    const int count = args.value(1).toInt(&ok);
    if (args.size() < 3 || !ok || count < 0 || count > SurveyTable::Capacity) {
        QTextStream(stderr) << "usage: noctavox-gensurvey COUNT(0..7000) OUT [SEED] [--patrol]\n";
        return 2;
    }
    QTextStream err(stderr);
    ConsoleDialogs dialogs(&err);
    QTemporaryDir scratch;
    QSettings settings(scratch.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    AppContext ctx(QCoreApplication::applicationDirPath(), dialogs, settings);
    initSurveyModule(ctx);
    const unsigned seed = args.value(3, QStringLiteral("1")).toUInt();
    if (patrol)
        generatePatrol(ctx.table, count, seed);
    else
        generateSurvey(ctx.table, count, seed);
    return writeSurveyFile(ctx, args[2], false, false) == SurveyFileOk ? 0 : 1;
}
