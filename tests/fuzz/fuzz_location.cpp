// Location texts from survey files, the receiver and the editor: grid references, the
// comment-2 coordinate systems and their masks, the merge's location key, and the dates and
// times a merge rewrites. Every line of the input, and the whole of it, goes through each.

#include "FuzzSupport.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/FieldChecks.h"
#include "data/Location.h"
#include "data/ReadingHistory.h"
#include "survey/PatrolMerge.h"
#include "survey/RoamsteadImport.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>

namespace {

struct Fixture
{
    QTemporaryDir dir;
    ConsoleDialogs dialogs;
    QSettings settings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    AppContext ctx{QStringLiteral(NOCTAVOX_SOURCE_DIR "/lang"), dialogs, settings};
};

Fixture &fixture()
{
    fuzzApplication();
    static Fixture f;
    return f;
}

void checkGridRef(const QString &text)
{
    const QString stored = storedGridRef(text);
    const qsizetype half = std::min<qsizetype>(4, text.size());
    FUZZ_CHECK(stored.startsWith(QLatin1String("AA ")) && stored.size() == 4 + 2 * half, text);
    if (text.size() >= 8)
        FUZZ_CHECK(shownGridRef(stored) == text.left(4) + text.right(4), text);

    const QString shown = shownGridRef(text);
    FUZZ_CHECK(shown.size() >= 8, text);
    // A stored reference shows as eight characters that store back to the same text.
    if (text.size() == 12 && text.startsWith(QLatin1String("AA ")) && text[7] == u' ')
        FUZZ_CHECK(shown.size() == 8 && storedGridRef(shown) == text, text);
}

// A mask in Qt's syntax: every backslash escapes one character, and the rest are the case
// switch and the letter and digit places.
void checkInputMask(const QString &mask)
{
    const QString qt = qtInputMask(mask);
    int placesIn = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask[i] == u'\\' && i + 1 < mask.size())
            ++i;
        else if (mask[i] == u'?' || mask[i] == u'#')
            ++placesIn;
    }
    int placesOut = 0;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        if (qt[i] == u'\\') {
            FUZZ_CHECK(i + 1 < qt.size(), mask);
            ++i;
            continue;
        }
        FUZZ_CHECK(qt[i] == u'>' || qt[i] == u'A' || qt[i] == u'9', mask);
        if (qt[i] != u'>')
            ++placesOut;
    }
    FUZZ_CHECK(placesIn == placesOut, mask);
}

void checkAddress2(AppContext &ctx, const QString &text)
{
    const auto code = locationCode(text);
    if (code)
        FUZZ_CHECK(*code >= 0 && *code < LocationSystemCount && QString::number(*code) == text, text);
    const auto header = address2Header(ctx, text);
    const Address2BoxSetup box = address2BoxSetup(ctx, text);
    FUZZ_CHECK(header.has_value() == code.has_value(), text);
    FUZZ_CHECK(box.mask.has_value() == code.has_value() && box.label.has_value() == code.has_value(), text);
    if (!code)
        FUZZ_CHECK(box.maxLength == -1, text);
    else if (*code == 0)
        FUZZ_CHECK(box.mask->isEmpty() && box.maxLength == FreeTextAddress2MaxLength, text);
    else
        FUZZ_CHECK(box.maxLength == box.mask->size() && *box.label == *header, text);

    // The editor's keys and the import's cleaning agree on the plain characters.
    for (const QChar c : text) {
        if (c.unicode() < 128 && c != u' ' && c != u'\b')
            FUZZ_CHECK(address2KeyAccepted(c) == (cleanImportText(QString(c)) == QString(c)), text);
    }
}

bool isNumericKey(const QString &key)
{
    static const QRegularExpression shape(QStringLiteral("^-?[0-9]{20,}$"));
    return shape.match(key).hasMatch();
}

void checkMergeKey(const QString &text)
{
    const QString key = mergeLocationKey(text);
    FUZZ_CHECK(mergeLocationKey(key) == key, text);
    FUZZ_CHECK(key == text || isNumericKey(key), text);
    FUZZ_CHECK(key != QLatin1String("-00000000000000000000"), text);

    // Whole numbers written differently are the same place, whichever way they are read.
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (ok && std::isfinite(value) && std::fabs(value) < 1e15 && value == std::trunc(value))
        FUZZ_CHECK(key == mergeLocationKey(QString::number(qint64(value))), text);
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (digits.match(trimmed).hasMatch()) {
        const bool negative = trimmed.startsWith(u'-');
        const QString body = trimmed.mid(trimmed[0].isDigit() ? 0 : 1);
        FUZZ_CHECK(key == mergeLocationKey((negative ? QStringLiteral("-0") : QStringLiteral("0")) + body), text);
        FUZZ_CHECK(isNumericKey(key), text);
    }
}

void checkDatesAndTimes(AppContext &ctx, const QString &text)
{
    const QString time = formatReceivedTime(text);
    if (text.isEmpty() || text.size() >= 7)
        FUZZ_CHECK(time == text, text);
    else
        FUZZ_CHECK(time.size() <= 8 && time.count(u':') >= 2, text);
    if (text.size() == 6)
        FUZZ_CHECK(time == text.left(2) + u':' + text.mid(2, 2) + u':' + text.mid(4, 2), text);

    const QString date = normaliseReadingDate(text);
    if (text.isEmpty() || text.indexOf(u'/') == 4 || text.size() < 8)
        FUZZ_CHECK(date == text, text);
    if (isValidDate(text))
        FUZZ_CHECK(text.isEmpty() || (text.size() == 10 && text[4] == u'/' && text[7] == u'/'), text);
    if (isValidTime(text))
        FUZZ_CHECK(text.isEmpty() || (text.size() == 8 && text[2] == u':' && text[5] == u':'), text);

    // A merge takes the newest reading, formats the received time and takes comment 2 only
    // when it has the shape of a position.
    SurveyTable &table = ctx.table;
    LoggerRecord dst;
    dst.comment2 = QStringLiteral("kept");
    dst.setReading(1, {QStringLiteral("2020/01/01"), QStringLiteral("N"), 20, 5});
    LoggerRecord src;
    src.comment2 = text;
    src.received = text;
    src.setReading(1, {text, text.left(1), 40, 9});
    table.slot[1] = dst;
    table.slot[2] = src;
    addLatestReading(table, 1, 2);
    const LoggerRecord &merged = table.slot[1];
    FUZZ_CHECK(merged.reading(1) == src.reading(1) && merged.reading(2) == dst.reading(1), text);
    FUZZ_CHECK(merged.received == time, text);
    FUZZ_CHECK(merged.comment2 == dst.comment2 || (merged.comment2 == text && text.size() > 8), text);
}

// Day-first dates turn into stored ones, and stored ones stay.
void checkDate(const QByteArray &bytes)
{
    if (bytes.size() < 3)
        return;
    const QString stored = QStringLiteral("%1/%2/%3")
                               .arg(1970 + quint8(bytes[0]) % 130)
                               .arg(1 + quint8(bytes[1]) % 12, 2, 10, QLatin1Char('0'))
                               .arg(1 + quint8(bytes[2]) % 31, 2, 10, QLatin1Char('0'));
    const QString dayFirst = stored.mid(8, 2) + u'/' + stored.mid(5, 2) + u'/' + stored.left(4);
    FUZZ_CHECK(isValidDate(stored), stored);
    FUZZ_CHECK(normaliseReadingDate(dayFirst) == stored, dayFirst);
    FUZZ_CHECK(normaliseReadingDate(stored) == stored, stored);
    FUZZ_CHECK(convertImportDate(dayFirst) == stored, dayFirst);
}

void checkOne(AppContext &ctx, const QString &text)
{
    checkGridRef(text);
    checkInputMask(text);
    checkAddress2(ctx, text);
    checkMergeKey(text);
    checkDatesAndTimes(ctx, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = fixture();
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = fuzzUtf8(bytes);
    checkOne(f.ctx, text);
    const QStringList lines = text.split(u'\n');
    if (lines.size() > 1) {
        for (const QString &line : lines)
            checkOne(f.ctx, line);
    }
    checkDate(bytes);
    return 0;
}
