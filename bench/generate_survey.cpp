// noctavox-gensurvey COUNT OUT [SEED]: writes a synthetic survey for benchmarks and demos.

#include "SurveyGenerator.h"

#include "app/AppContext.h"
#include "app/ConsoleDialogs.h"
#include "data/SurveyFile.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int count = args.value(1).toInt(&ok);
    if (args.size() < 3 || !ok || count < 0 || count > SurveyTable::Capacity) {
        QTextStream(stderr) << "usage: noctavox-gensurvey COUNT(0..7000) OUT [SEED]\n";
        return 2;
    }
    QTextStream err(stderr);
    ConsoleDialogs dialogs(&err);
    QTemporaryDir scratch;
    QSettings settings(scratch.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    AppContext ctx(QCoreApplication::applicationDirPath(), dialogs, settings);
    initSurveyModule(ctx);
    generateSurvey(ctx.table, count, args.value(3, QStringLiteral("1")).toUInt());
    return writeSurveyFile(ctx, args[2], false, false) == SurveyFileOk ? 0 : 1;
}
