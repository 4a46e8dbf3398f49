#pragma once

#include <QString>
#include <optional>

class QSettings;

// Typed access to the settings store. Every value is stored as text; a stored value that
// does not convert to the key's type reads as the key's default.
class SettingsStore
{
public:
    static constexpr const char *settingsSection = "Settings";
    static constexpr const char *mapSection = "MapPointOptions";

    explicit SettingsStore(QSettings &settings);

    bool contains(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    qint32 readInt(const QString &section, const QString &key, qint32 def) const;
    qint16 readShort(const QString &section, const QString &key, qint16 def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeInt(const QString &section, const QString &key, qint64 value);
    void sync();

    // Shorthands for the "Settings" section, where almost every key lives.
    QString readString(const QString &key, const QString &def) const { return readString(QLatin1String(settingsSection), key, def); }
    bool readBool(const QString &key, bool def) const { return readBool(QLatin1String(settingsSection), key, def); }
    qint32 readInt(const QString &key, qint32 def) const { return readInt(QLatin1String(settingsSection), key, def); }
    qint16 readShort(const QString &key, qint16 def) const { return readShort(QLatin1String(settingsSection), key, def); }
    void writeString(const QString &key, const QString &value) { writeString(QLatin1String(settingsSection), key, value); }
    void writeBool(const QString &key, bool value) { writeBool(QLatin1String(settingsSection), key, value); }
    void writeInt(const QString &key, qint64 value) { writeInt(QLatin1String(settingsSection), key, value); }

private:
    QSettings &m_settings;
};

// Text conversions of the store; no value when the text does not convert.
std::optional<bool> textToBool(const QString &text);
std::optional<qint64> textToInteger(const QString &text);
