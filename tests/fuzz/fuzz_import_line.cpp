// Feeds lines of the older program's text export to the import, one survey window holding
// a known logger with readings. A line is taken whole or not at all; what it brings in is
// cleaned and cut to what a survey file keeps, a known logger keeps its readings, received
// time and grid reference, and the imported survey writes and reads back unchanged. The
// helpers the import uses are checked on the same text.

#include "FuzzSupport.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/FieldChecks.h"
#include "data/Location.h"
#include "data/SurveyFile.h"
#include "survey/RoamsteadImport.h"
#include "survey/SurveyDocument.h"

#include <QSettings>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr qint32 KnownSerial = 1100001;
const QString blankDate = QStringLiteral("    /  /  ");

struct Fixture
{
    QTemporaryDir dir;
    ConsoleDialogs dialogs;
    QSettings settings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    AppContext ctx{QStringLiteral(NOCTAVOX_SOURCE_DIR "/lang"), dialogs, settings};
    QString output = dir.filePath(QStringLiteral("imported.pdb"));
    LoggerRecord known;

    Fixture()
    {
        initSurveyModule(ctx);
        known.serial = KnownSerial;
        known.gridRef = QStringLiteral("AB 1234 5678");
        known.deployed = QStringLiteral("2020/01/01");
        known.received = QStringLiteral("21:04:59");
        known.comment1 = QStringLiteral("OLD");
        for (int k = 1; k <= 3; ++k)
            known.setReading(k, {QStringLiteral("2026/10/0%1").arg(k), QStringLiteral("N"), qint16(30 + k), 3});
    }
};

Fixture &fixture()
{
    fuzzApplication();
    static Fixture f;
    return f;
}

bool onlyCleanCharacters(const QString &text)
{
    return cleanImportText(text) == text;
}

void checkHelpers(const QString &text)
{
    const QString cleaned = cleanImportText(text);
    FUZZ_CHECK(cleaned.size() == text.size(), text);
    FUZZ_CHECK(cleanImportText(cleaned) == cleaned, text);
    for (qsizetype i = 0; i < text.size(); ++i)
        FUZZ_CHECK(cleaned[i] == text[i] || cleaned[i] == u' ', text);

    const QString date = convertImportDate(text);
    // An empty field gives the empty date, which the date check takes.
    FUZZ_CHECK(date == blankDate || date.isEmpty() || (date.size() == 10 && isValidDate(date)), text);
    FUZZ_CHECK(!date.isEmpty() || text.size() <= 2, text);
    // A date that came through turns back into the day-first text it was made from.
    if (date != blankDate && !date.isEmpty()) {
        const QString dayFirst = date.mid(8, 2) + u'/' + date.mid(5, 2) + u'/' + date.left(4);
        FUZZ_CHECK(convertImportDate(dayFirst) == date, text);
    }
}

std::vector<LoggerRecord> records(const SurveyDocument &doc)
{
    std::vector<LoggerRecord> out;
    for (int i = 1; i <= doc.recordCount(); ++i)
        out.push_back(doc.record(i));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = fixture();
    const QString input = fuzzLatin1(fuzzBytes(data, size));
    checkHelpers(input);

    SurveyDocument doc(f.ctx);
    f.ctx.table.slot[1] = f.known;
    f.ctx.table.surveyCount = 1;
    doc.copyFromDMAModule();

    int lineNumber = 0;
    for (const QString &line : input.split(u'\n')) {
        const std::vector<LoggerRecord> before = records(doc);
        const bool taken = doc.importRecord(line, ++lineNumber);
        const std::vector<LoggerRecord> after = records(doc);
        FUZZ_CHECK(doc.lineCount() == doc.recordCount(), line);
        if (!taken) {
            FUZZ_CHECK(after == before, line);
            continue;
        }
        const QStringList fields = line.toUpper().split(u',');
        FUZZ_CHECK(fields.last() == QLatin1String("1"), line);
        FUZZ_CHECK((fields[0] == QLatin1String("1") && fields.size() == 9)
                       || (fields[0] == QLatin1String("2") && fields.size() == 11), line);
        const qint32 serial = serialFromText(fields[1]);
        FUZZ_CHECK(isValidSerial(serial), line);
        const int index = doc.getRecFromSerial(serial);
        FUZZ_CHECK(index > 0, line);
        const LoggerRecord &r = doc.record(index);
        FUZZ_CHECK(r.comment1.size() <= 20 && onlyCleanCharacters(r.comment1), line);
        FUZZ_CHECK(r.comment2.size() <= 20 && onlyCleanCharacters(r.comment2), line);
        FUZZ_CHECK(r.userComments.size() <= LoggerRecord::MaxUserComments && onlyCleanCharacters(r.userComments), line);
        FUZZ_CHECK(r.deployed == blankDate || isValidDate(r.deployed), line);
        if (after.size() == before.size()) {
            // An update: only the deployed date and the three texts may change.
            LoggerRecord expected = before[size_t(index - 1)];
            expected.deployed = r.deployed;
            expected.comment1 = r.comment1;
            expected.comment2 = r.comment2;
            expected.userComments = r.userComments;
            FUZZ_CHECK(r == expected, line);
        } else {
            FUZZ_CHECK(after.size() == before.size() + 1 && index == doc.recordCount(), line);
            FUZZ_CHECK(r.gridRef == emptyStoredGridRef() && r.received.isEmpty(), line);
        }
    }

    // What was imported survives the survey file.
    const std::vector<LoggerRecord> imported = records(doc);
    doc.copyToDMAModule();
    FUZZ_CHECK(writeSurveyFile(f.ctx, f.output, false, false) == SurveyFileOk, input);
    f.ctx.table.surveyCount = 0;
    FUZZ_CHECK(readSurveyFile(f.ctx, f.output) == SurveyFileOk, input);
    FUZZ_CHECK(f.ctx.table.surveyCount == int(imported.size()), input);
    for (size_t i = 0; i < imported.size(); ++i)
        FUZZ_CHECK(f.ctx.table.slot[i + 1] == imported[i], input);
    return 0;
}
