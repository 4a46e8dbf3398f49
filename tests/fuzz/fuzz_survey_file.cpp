// Feeds arbitrary bytes to the survey reader, in program and in receiver mode; whatever it
// accepts must write and read back to the same number of loggers.

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

struct Fixture
{
    QTemporaryDir dir;
    ConsoleDialogs dialogs;
    QSettings settings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    AppContext ctx{QStringLiteral(NOCTAVOX_SOURCE_DIR "/lang"), dialogs, settings};
    QString input = dir.filePath(QStringLiteral("in.pdb"));
    QString output = dir.filePath(QStringLiteral("out.pdb"));

    Fixture() { initSurveyModule(ctx); }
};

Fixture &fixture()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Fixture f;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = fixture();
    QFile in(f.input);
    if (!in.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    in.write(reinterpret_cast<const char *>(data), qint64(size));
    in.close();

    for (const bool receiver : {false, true}) {
        f.ctx.table.receiverFileMode = receiver;
        if (readSurveyFile(f.ctx, f.input) != SurveyFileOk)
            continue;
        const int count = f.ctx.table.surveyCount;
        if (writeSurveyFile(f.ctx, f.output, false, false) != SurveyFileOk)
            std::abort();
        f.ctx.table.receiverFileMode = false;
        if (readSurveyFile(f.ctx, f.output) != SurveyFileOk || f.ctx.table.surveyCount != count)
            std::abort();
    }
    f.ctx.table.receiverFileMode = false;
    return 0;
}
