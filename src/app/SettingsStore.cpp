/*
 * Keeps the program's settings as text in a QSettings store and reads them back leniently. Each
 * value is addressed by section and key, joined as section/key. Booleans are written as True or
 * False and integers in decimal. Reading accepts a whole number or a decimal that is rounded, and
 * for booleans also True, False or any number. loadSettings fills ctx.settings from the store,
 * using a default-constructed Settings for missing or unreadable values, and saveSettings writes
 * part of it back and syncs.
 */
#include "app/SettingsStore.h"

#include "app/AppContext.h"
#include "data/SurveyTable.h"

#include <QLocale>
#include <QSettings>

#include <cmath>
#include <limits>

namespace {

QString fullKey(const QString &section, const QString &key)
{
    // Section S and key K become S/K, which QSettings reads as key K in group S.
    return section + u'/' + key;
}

} // namespace

std::optional<qint64> textToInteger(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Whole numbers are taken as qint64 first; only text that fails that is tried as a C-locale
    // decimal.
    const qint64 whole = t.toLongLong(&ok);
    if (ok)
        return whole;
    // A number written with a decimal point rounds, as the store's own conversion does.
    const double d = QLocale::c().toDouble(t, &ok);
    // Decimals must lie strictly inside the qint32 range, so 1e10 is refused. Under the default
    // rounding mode, nearbyint sends 2.5 to 2 and 3.5 to 4.
    if (ok && d > double(std::numeric_limits<qint32>::min()) && d < double(std::numeric_limits<qint32>::max()))
        return qint64(std::nearbyint(d)); // halves to even, as numbers in survey files
    return std::nullopt;
}

std::optional<bool> textToBool(const QString &text)
{
    const QString t = text.trimmed();
    // True and False match in any case, e.g. TRUE. Otherwise any number counts, zero as false and
    // anything else, such as -1, as true. Other text gives nullopt.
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
    // A missing key gives the default; a present key with an empty value gives an empty string.
    if (!v.isValid())
        return def;
    // An INI file hands back a list for an unquoted value with commas; join it again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool SettingsStore::readBool(const QString &section, const QString &key, bool def) const
{
    // A missing key returns the default without parsing. A present value that is neither a boolean
    // word nor a number also gives the default.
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
    // readShort on 40000 exceeds qint16's 32767 and returns the default, while 12.6 read as an
    // integer gives 13.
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
    // Written as words, which textToBool reads back in any case.
    writeString(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void SettingsStore::writeInt(const QString &section, const QString &key, qint64 value)
{
    // Any qint64 is written, but readInt and readShort give the default for a value outside their
    // type's range.
    writeString(section, key, QString::number(value));
}

void SettingsStore::sync()
{
    m_settings.sync();
}

QString getDecimalSeparator()
{
    // The system locale's separator, whereas textToInteger and textToBool parse with the C
    // locale's point.
    return QLocale::system().decimalPoint();
}

void loadSettings(AppContext &ctx)
{
    const SettingsStore &st = ctx.store;
    Settings &s = ctx.settings;
    s.productDescription = ctx.langText(104);
    s.newSurveyCount = 0;

    // Each read falls back to the matching field of a default-constructed Settings.
    const Settings d; // the defaults
    s.enHistEdit = st.readBool(QStringLiteral("EnHistEdit"), d.enHistEdit);
    s.ignoreFileErrs = st.readBool(QStringLiteral("IgnoreFileErrs"), d.ignoreFileErrs);
    s.defaultPath = st.readString(QStringLiteral("DefaultPath"), d.defaultPath);
    s.fillIncrement = st.readInt(QStringLiteral("FillIncrement"), d.fillIncrement);
    s.comPort = st.readShort(QStringLiteral("ComPort"), d.comPort);
    s.useModem = st.readBool(QStringLiteral("UseModem"), d.useModem);
    s.numberToDial = st.readString(QStringLiteral("NumberToDial"), d.numberToDial);
    s.cataloguePath = st.readString(QStringLiteral("CataloguePath"), d.cataloguePath);
    s.forceNewPath = st.readBool(QStringLiteral("ForceNewPath"), d.forceNewPath);
    s.forcePath = st.readString(QStringLiteral("ForcePath"), d.forcePath);
    s.address2 = st.readString(QStringLiteral("Address2"), d.address2);
    s.roamsteadPath = st.readString(QStringLiteral("RoamsteadPath"), d.roamsteadPath);
    s.downLoadCount = st.readShort(QStringLiteral("DownLoadCount"), d.downLoadCount);
    s.windowFollowMouse = st.readBool(QStringLiteral("mnuWindowFollowMouse"), d.windowFollowMouse);
    // Always four recent-file slots, MRU1 to MRU4; a missing key leaves an empty string.
    s.recentFiles = QStringList(4);
    for (int i = 0; i < 4; ++i)
        s.recentFiles[i] = st.readString(QStringLiteral("MRU%1").arg(i + 1), QString());

    // The transfer slot's serial is reset to NoSerial on every load.
    ctx.table.slot[SurveyTable::TransferSlot].serial = SurveyTable::NoSerial;
    s.findText.clear();
    s.decimalSeparator = getDecimalSeparator();
}

void saveSettings(AppContext &ctx, const std::optional<QRect> &mainWindowTwips)
{
    SettingsStore &st = ctx.store;
    const Settings &s = ctx.settings;
    // The window rectangle is written only when one is given.
    if (mainWindowTwips) {
        st.writeInt(QStringLiteral("MainLeft"), mainWindowTwips->x());
        st.writeInt(QStringLiteral("MainTop"), mainWindowTwips->y());
        st.writeInt(QStringLiteral("MainWidth"), mainWindowTwips->width());
        st.writeInt(QStringLiteral("MainHeight"), mainWindowTwips->height());
    }
    // DefaultPath, ForcePath, ForceNewPath, Address2 and the map keys are not written here;
    // rememberDefaultPath and Options::ok write them when they change.
    st.writeInt(QStringLiteral("FillIncrement"), s.fillIncrement);
    st.writeInt(QStringLiteral("ComPort"), s.comPort);
    st.writeBool(QStringLiteral("UseModem"), s.useModem);
    st.writeString(QStringLiteral("NumberToDial"), s.numberToDial);
    st.writeInt(QStringLiteral("DownLoadCount"), s.downLoadCount);
    st.writeString(QStringLiteral("CataloguePath"), s.cataloguePath);
    st.writeBool(QStringLiteral("EnHistEdit"), s.enHistEdit);
    st.writeBool(QStringLiteral("IgnoreFileErrs"), s.ignoreFileErrs);
    st.writeBool(QStringLiteral("mnuWindowFollowMouse"), s.windowFollowMouse);
    for (int i = 0; i < 4; ++i)
        st.writeString(QStringLiteral("MRU%1").arg(i + 1), s.recentFiles.value(i));
    st.sync();
}

void rememberDefaultPath(AppContext &ctx, const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    if (cut < 0)
        return;
    ctx.settings.defaultPath = path.left(cut + 1);
    ctx.store.writeString(QStringLiteral("DefaultPath"), ctx.settings.defaultPath);
    // Synced at once rather than left for saveSettings.
    ctx.store.sync();
}
