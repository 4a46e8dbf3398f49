#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class AppContext;
class CowlLink;
class SettingsStore;

// The cowl protocol: one logger, one request and at most one reply at a time. It holds the
// link, the firmware version of the last identity read and the last reply. Every operation
// gives true on success and fills its outputs only then.
//
// Exchanges never nest: an operation started by an event that runs while another waits for
// the logger is refused at once, so two requests never share the wire.
class CowlSession
{
public:
    static constexpr int Speed = 2400;
    static constexpr int DefaultTimeoutMs = 2000;

    CowlSession(AppContext &ctx, std::unique_ptr<CowlLink> link);
    ~CowlSession();

    // The device of port 1-4: setting CowlPort<n>, else the n-th port the system lists,
    // else the platform's usual name. Empty for any other port number.
    static QString portDevice(const SettingsStore &store, int port);
    // Setting CowlTimeout (ms), the default when unset or not positive.
    static int timeoutMs(const SettingsStore &store);

    CowlLink &link() { return *m_link; }

    bool isLinkOpen();
    bool connectCowl(int port);
    // The same on a device named directly (a pseudo-terminal, a USB adapter).
    bool connectDevice(const QString &device);
    bool waitWhileBusy();
    // Sends command with the parameter area and, when the command has a reply, waits for it.
    bool transact(int command);
    bool putLoggerToSleep();
    void closeLink();
    // True while an exchange waits for the logger.
    bool waiting() const { return m_waiting; }

    void setParameters(const QByteArray &bytes) { m_parameters = bytes.left(4); }
    const QByteArray &lastReply() const { return m_reply; }
    int firmwareMajor() const { return m_major; }
    int firmwareMinor() const { return m_minor; }
    static int replyLength(int command);

    bool readVersion(int &major, int &minor);
    bool readSerialNumber(QString &serial);
    bool readLoggerClock(QDateTime &date);
    bool readTransmissionRates(qint32 &leakRate, qint32 &noLeakRate);
    bool readLoggingDays(std::array<bool, 7> &days);
    bool readLastResetTime(QDateTime &date);
    bool readLeakStatus(QString &text);
    // No value for a battery byte of 255, where the formula has none.
    bool readBatteryVoltage(std::optional<float> &volts);
    bool readSensorLevel(float &level);
    bool readNoiseHistogram(std::array<qint32, 100> &counts);
    bool readDailyReadings(std::array<quint8, 12> &levels, std::array<quint8, 12> &spreads);
    // Seconds per rate unit; none when the logger was asked and the exchange failed.
    std::optional<int> rateMultiplier();

    // Writes refuse what they cannot send faithfully (see the conversions below) and then
    // send nothing.
    bool writeSerialNumber(const QString &text);
    bool writeLoggerClock(const QDateTime &date);
    bool writeTransmissionRates(const QString &leakText, const QString &noLeakText);
    bool writeLoggingDays(const std::array<bool, 7> &days);

    // Conversions. A logger time counts seconds from 1970/01/01 00:00:00 as a signed 32-bit
    // number; its date carries the logger's fields with no zone (held as UTC so no local
    // daylight-saving gap can move them).
    static QDateTime dateFromLoggerSeconds(qint32 seconds);
    // None for a date that a signed 32-bit count cannot hold.
    static std::optional<qint32> loggerSeconds(const QDateTime &date);
    // Digits only, below 2^24.
    static std::optional<quint32> serialFromText(const QString &text);
    // A plain decimal number of seconds >= 0, to the nearest whole second, divided by 5
    // (the divisor loggers rely on, whatever the multiplier) and capped at 255.
    static std::optional<quint8> rateUnitsFromText(const QString &text);
    static QString leakStatusText(AppContext &ctx, int code);

private:
    bool refused() const;
    bool send(int command);
    bool exchange(int command, const QByteArray &parameters, int needBytes);
    void failExchange();

    AppContext &m_ctx;
    std::unique_ptr<CowlLink> m_link;
    QByteArray m_parameters;
    QByteArray m_reply;
    int m_major = 0;
    int m_minor = 0;
    bool m_waiting = false;
};

// The program's session, made on the serial link at its first use.
CowlSession &cowlSession(AppContext &ctx);
