// Arbitrary bytes as the language file: every number it holds looks up the text of its
// first line, a number it lacks gives the empty text and one report, and an edited file is
// taken once the clock has moved on.

#include "FuzzSupport.h"

#include "core/Clock.h"
#include "core/LangTexts.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

namespace {

struct Fixture
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("lang_en.txt"));
};

Fixture &fixture()
{
    fuzzApplication();
    static Fixture f;
    return f;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The file as its documented format reads: lines split at LF (a CR before it dropped), a line
// of three digits, one separator character and a text; the first line of a number wins.
QHash<int, QString> expectedTexts(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QHash<int, QString> texts;
    for (QString line : QString::fromUtf8(bytes).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.size() < 4 || !isAsciiDigit(line[0]) || !isAsciiDigit(line[1]) || !isAsciiDigit(line[2]))
            continue;
        const int number = (line[0].unicode() - u'0') * 100 + (line[1].unicode() - u'0') * 10 + (line[2].unicode() - u'0');
        if (!texts.contains(number))
            texts.insert(number, line.mid(4));
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = fixture();
    const QByteArray bytes = fuzzBytes(data, size);
    writeFile(f.path, bytes);

    ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    LangTexts lang(f.dir.path());
    lang.setClock(&clock);
    int reports = 0;
    lang.setFailureReporter([&reports](const QString &text) {
        FUZZ_CHECK(text == QLatin1String(LangTexts::failureText), text);
        ++reports;
    });

    const QHash<int, QString> expected = expectedTexts(bytes);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        FUZZ_CHECK(lang.text(it.key()) == it.value(), QString::number(it.key()));
    FUZZ_CHECK(reports == 0, QString());

    // Numbers the file lacks: each is reported once, however often it is looked up.
    QSet<int> missing;
    for (const int n : {-1, 0, 1000, 1234, int(size % 1000), int(bytes.count('\n')) % 1000}) {
        if (expected.contains(n))
            continue;
        missing.insert(n);
        FUZZ_CHECK(lang.text(n).isEmpty(), QString::number(n));
        FUZZ_CHECK(lang.text(n).isEmpty(), QString::number(n));
    }
    FUZZ_CHECK(reports == missing.size(), QString::number(reports));

    // An edit is seen once the clock has moved on by a second, not before.
    const QByteArray edited = bytes + QByteArrayLiteral("\n999 edited\n");
    writeFile(f.path, edited);
    const QHash<int, QString> expectedEdited = expectedTexts(edited);
    clock.advance(999);
    FUZZ_CHECK(lang.text(999) == expected.value(999), QString());
    clock.advance(1);
    FUZZ_CHECK(lang.text(999) == expectedEdited.value(999), QString());
    FUZZ_CHECK(expected.contains(999) || lang.text(999) == QLatin1String("edited"), QString());
    return 0;
}
