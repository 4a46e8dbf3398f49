#include "core/SettingsStore.h"

#include <QLocale>
#include <QSettings>

#include <cmath>
#include <limits>

namespace {

QString fullKey(const QString &section, const QString &key)
{
    return section + u'/' + key;
}

} // namespace

std::optional<qint64> textToInteger(const QString &text)
{
    const QString t = text.trimmed();
    // Qt's whole-number conversion stops at a NUL character and calls the digits before it a
    // number; a value with one is no number.
    if (t.contains(QChar(u'\0')))
        return std::nullopt;
    bool ok = false;
    const qint64 whole = t.toLongLong(&ok);
    if (ok)
        return whole;
    // A number written with a decimal point rounds, as the store's own conversion does.
    const double d = QLocale::c().toDouble(t, &ok);
    if (ok && d > double(std::numeric_limits<qint32>::min()) && d < double(std::numeric_limits<qint32>::max()))
        return qint64(std::nearbyint(d)); // halves to even, as numbers in survey files
    return std::nullopt;
}

std::optional<bool> textToBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (ok)
        return d != 0.0;
    return std::nullopt;
}

SettingsStore::SettingsStore(QSettings &settings)
    : m_settings(settings)
{
}

bool SettingsStore::contains(const QString &section, const QString &key) const
{
    return m_settings.contains(fullKey(section, key));
}

QString SettingsStore::readString(const QString &section, const QString &key, const QString &def) const
{
    const QVariant v = m_settings.value(fullKey(section, key));
    if (!v.isValid())
        return def;
    // An INI file hands back a list for an unquoted value with commas; join it again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool SettingsStore::readBool(const QString &section, const QString &key, bool def) const
{
    if (!contains(section, key))
        return def;
    return textToBool(readString(section, key, QString())).value_or(def);
}

namespace {

// An integer setting: the default when the key is missing, not a number or out of range.
template <typename T>
T readInteger(const SettingsStore &store, const QString &section, const QString &key, T def)
{
    if (!store.contains(section, key))
        return def;
    const auto v = textToInteger(store.readString(section, key, QString()));
    if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max())
        return def;
    return T(*v);
}

} // namespace

qint32 SettingsStore::readInt(const QString &section, const QString &key, qint32 def) const
{
    return readInteger<qint32>(*this, section, key, def);
}

qint16 SettingsStore::readShort(const QString &section, const QString &key, qint16 def) const
{
    return readInteger<qint16>(*this, section, key, def);
}

void SettingsStore::writeString(const QString &section, const QString &key, const QString &value)
{
    m_settings.setValue(fullKey(section, key), value);
}

void SettingsStore::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void SettingsStore::writeInt(const QString &section, const QString &key, qint64 value)
{
    writeString(section, key, QString::number(value));
}

void SettingsStore::sync()
{
    m_settings.sync();
}
