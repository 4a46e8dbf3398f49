// Stored settings values and the numbers typed into boxes. The bytes are an INI file, as the
// store keeps on a system without a registry; every key in it reads the same through each
// typed reader, whatever default is given, and writes back to read the same. The raw text
// and its lines go through the text conversions and the number readers of the input boxes.

#include "FuzzSupport.h"

#include "core/SettingsStore.h"
#include "data/FieldChecks.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct Fixture
{
    QTemporaryDir dir;
    QString stored = dir.filePath(QStringLiteral("stored.ini"));
    QString rewritten = dir.filePath(QStringLiteral("rewritten.ini"));
};

Fixture &fixture()
{
    fuzzApplication();
    static Fixture f;
    return f;
}

// A typed reader gives the stored value whatever the default, or else the default.
template <typename T, typename Read>
std::optional<T> readTwice(Read read, T one, T other, const QString &key)
{
    const T a = read(one);
    const T b = read(other);
    if (a == one && b == other)
        return std::nullopt;
    FUZZ_CHECK(a == b, key);
    return a;
}

void checkKey(const SettingsStore &store, const QString &section, const QString &key)
{
    const QString where = section + u'/' + key;
    FUZZ_CHECK(store.contains(section, key), where);
    // A value that is no text at all (a serialised variant of an unknown type) reads as the
    // default, like any value that does not convert.
    const QString text = store.readString(section, key, QStringLiteral("default"));
    if (store.readString(section, key, QStringLiteral("other")) != text) {
        FUZZ_CHECK(text == QLatin1String("default"), where);
        FUZZ_CHECK(store.readInt(section, key, 7) == 7 && store.readBool(section, key, true), where);
        return;
    }

    const auto asInt = readTwice<qint32>([&](qint32 d) { return store.readInt(section, key, d); }, -7, 7, where);
    const auto integer = textToInteger(text);
    const bool fitsInt = integer && *integer >= std::numeric_limits<qint32>::min() && *integer <= std::numeric_limits<qint32>::max();
    FUZZ_CHECK(asInt.has_value() == fitsInt && (!asInt || *asInt == *integer), where);

    const auto asShort = readTwice<qint16>([&](qint16 d) { return store.readShort(section, key, d); }, -7, 7, where);
    FUZZ_CHECK(asShort.has_value() == (fitsInt && *asInt >= -32768 && *asInt <= 32767), where);
    FUZZ_CHECK(!asShort || *asShort == *asInt, where);

    const auto asBool = readTwice<bool>([&](bool d) { return store.readBool(section, key, d); }, false, true, where);
    FUZZ_CHECK(asBool == textToBool(text), where);
}

void checkRewrite(const Fixture &f, const QList<QPair<QString, QString>> &keys, const SettingsStore &store)
{
    QFile::remove(f.rewritten);
    {
        QSettings settings(f.rewritten, QSettings::IniFormat);
        SettingsStore out(settings);
        for (const auto &[section, key] : keys)
            out.writeString(section, key, store.readString(section, key, QString()));
        out.sync();
        FUZZ_CHECK(settings.status() == QSettings::NoError, QString());
    }
    QSettings settings(f.rewritten, QSettings::IniFormat);
    const SettingsStore back(settings);
    for (const auto &[section, key] : keys)
        FUZZ_CHECK(back.readString(section, key, QString()) == store.readString(section, key, QString()), key);
}

void checkText(const QString &text)
{
    // Integers and Booleans: a text that converts converts again from the store's own form.
    if (const auto v = textToInteger(text)) {
        FUZZ_CHECK(textToInteger(QString::number(*v)) == v, text);
        if (*v != 0)
            FUZZ_CHECK(textToBool(text) == true, text);
    }
    if (const auto b = textToBool(text))
        FUZZ_CHECK(textToBool(*b ? QStringLiteral("True") : QStringLiteral("False")) == b, text);

    // Numbers in boxes and files: blanks anywhere do not count.
    const double n = leadingNumber(text);
    FUZZ_CHECK(!std::isnan(n), text);
    QString unblanked = text;
    unblanked.remove(u' ').remove(u'\t').remove(u'\n').remove(u'\r');
    FUZZ_CHECK(leadingNumber(unblanked) == n, text);
    const qint64 whole = leadingInteger(text);
    const double rounded = std::nearbyint(n);
    // Past what 64 bits hold the value is held at the limit; near it either is fine.
    const qint64 limit = rounded > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    if (std::fabs(rounded) < 9e18)
        FUZZ_CHECK(whole == qint64(rounded), text);
    else if (std::fabs(rounded) >= 9.3e18)
        FUZZ_CHECK(whole == limit, text);
    else
        FUZZ_CHECK(whole == limit || whole == qint64(rounded), text);

    const qint32 typed = typedNumber(text);
    const qint64 trimmedWhole = leadingInteger(QStringView(text).trimmed());
    FUZZ_CHECK(typed == trimmedWhole || (typed == 0 && (trimmedWhole < std::numeric_limits<qint32>::min()
                                                         || trimmedWhole > std::numeric_limits<qint32>::max())), text);
    const qint32 serial = serialFromText(text);
    FUZZ_CHECK(serial >= 0 && (serial == typed || (serial == 0 && typed <= 0)), text);
    FUZZ_CHECK(serialFromText(formatSerial(serial)) == serial, text);
    if (isValidLevel(text))
        FUZZ_CHECK(text.isEmpty() || (n >= 0 && n <= 99), text);
}

void checkNumbers(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return;
    qint32 v;
    std::memcpy(&v, bytes.constData(), sizeof v);
    FUZZ_CHECK(typedNumber(QString::number(v)) == v, QString::number(v));
    FUZZ_CHECK(serialFromText(QString::number(v)) == std::max(v, 0), QString::number(v));
    FUZZ_CHECK(leadingInteger(QString::number(v)) == v, QString::number(v));
    FUZZ_CHECK(textToInteger(QString::number(v)) == v, QString::number(v));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = fixture();
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = fuzzUtf8(bytes);
    checkText(text);
    for (const QString &line : text.split(u'\n'))
        checkText(line);
    checkNumbers(bytes);

    // Qt reads a value serialised as "@Variant(...)" through QDataStream and believes its
    // length fields: a few bytes claim gigabytes and Qt allocates them. The store never
    // writes such a value; past that point the input tests Qt, not the store.
    if (bytes.contains("@Variant("))
        return 0;
    writeFile(f.stored, bytes);
    QSettings settings(f.stored, QSettings::IniFormat);
    const SettingsStore store(settings);
    QList<QPair<QString, QString>> keys;
    for (const QString &full : settings.allKeys()) {
        const qsizetype slash = full.indexOf(u'/');
        // The store names every value by section and key; keys outside a section are not its own.
        if (slash <= 0 || slash == full.size() - 1 || full.indexOf(u'/', slash + 1) >= 0)
            continue;
        keys.append({full.left(slash), full.mid(slash + 1)});
        checkKey(store, keys.last().first, keys.last().second);
    }
    FUZZ_CHECK(!store.contains(QStringLiteral("Settings"), QStringLiteral("NoSuchKey\x01")), QString());
    FUZZ_CHECK(store.readInt(QStringLiteral("NoSuchKey\x01"), 5) == 5, QString());
    if (!keys.isEmpty())
        checkRewrite(f, keys, store);
    return 0;
}
