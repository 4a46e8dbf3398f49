// noctavox-gensurvey COUNT OUT [SEED]: writes a synthetic survey for benchmarks and demos.

#include "SurveyGenerator.h"

#include "app/AppContext.h"
#include "app/Dialogs.h"
#include "data/SurveyFile.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
class SilentDialogs : public Dialogs
{
public:
    int message(const QString &prompt, int, const QString &) override
    {
        QTextStream(stderr) << prompt << "\n";
        return Ok;
    }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString saveFileName(const QString &, const QString &, const QString &) override { return QString(); }
};
} // namespace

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
    SilentDialogs dialogs;
    QTemporaryDir scratch;
    QSettings settings(scratch.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    AppContext ctx(QCoreApplication::applicationDirPath(), dialogs, settings);
    initSurveyModule(ctx);
    generateSurvey(ctx.table, count, args.value(3, QStringLiteral("1")).toUInt());
    return writeSurveyFile(ctx, args[2], false, false) == SurveyFileOk ? 0 : 1;
}
