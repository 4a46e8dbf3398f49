// Feeds arbitrary bytes to the survey reader, in program and in receiver mode; whatever it
// accepts must write and read back to as many loggers, and every logger whose texts hold no
// double quote to the same one, every field and reading alike. (The format writes a quote
// inside a text as it is, unescaped, so such a text cannot come back whole.)

#include "FuzzSupport.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <vector>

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
    fuzzApplication();
    static Fixture f;
    return f;
}

bool holdsQuote(const LoggerRecord &r)
{
    const QChar quote = u'"';
    if (r.gridRef.contains(quote) || r.comment1.contains(quote) || r.comment2.contains(quote)
        || r.deployed.contains(quote) || r.received.contains(quote) || r.userComments.contains(quote))
        return true;
    for (int k = 1; k <= LoggerRecord::NumHistories; ++k) {
        if (r.readingDate(k).contains(quote) || r.readingStatus(k).contains(quote))
            return true;
    }
    return false;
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
        std::vector<LoggerRecord> read;
        for (int i = 1; i <= count; ++i)
            read.push_back(f.ctx.table.slot[i]);
        // Written and read back in the program's own form.
        f.ctx.table.receiverFileMode = false;
        FUZZ_CHECK(writeSurveyFile(f.ctx, f.output, false, false) == SurveyFileOk, QString());
        FUZZ_CHECK(readSurveyFile(f.ctx, f.output) == SurveyFileOk && f.ctx.table.surveyCount == count, QString());
        for (int i = 0; i < count; ++i)
            FUZZ_CHECK(holdsQuote(read[size_t(i)]) || f.ctx.table.slot[i + 1] == read[size_t(i)], QString::number(i + 1));
    }
    f.ctx.table.receiverFileMode = false;
    return 0;
}
