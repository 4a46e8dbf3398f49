/*
 * Speaks the cowl protocol over one CowlLink. Each read or write sends a command byte with
 * parameters, waits for the fixed-length reply of that command, and decodes big-endian fields from
 * it. While a WaitingMark is alive, m_waiting makes new exchanges refused, because a wait lets
 * events run that could start a second exchange on the same wire. A failed transfer or a short
 * reply closes the link. m_major and m_minor from the last version or serial read decide how rates
 * are scaled. cowlSession makes one session per AppContext when it is first needed.
 */
#include "link/CowlSession.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "link/CowlLink.h"
#include "link/SerialCowlLink.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <cmath>
#include <limits>

namespace {

// Marks the session as waiting for as long as it lives.
class WaitingMark
{
public:
    // Remembers the flag's earlier value and restores it on destruction, so a nested mark does not
    // clear the outer mark's wait.
    explicit WaitingMark(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~WaitingMark() { m_flag = m_was; }

private:
    bool &m_flag;
    bool m_was;
};

quint8 byteAt(const QByteArray &bytes, int i)
{
    return quint8(bytes.at(i));
}

// Big-endian: bytes 00 00 01 2C give 300; a top bit of 1 gives a negative count.
qint32 be32At(const QByteArray &bytes, int i)
{
    return qint32(quint32(byteAt(bytes, i)) << 24 | quint32(byteAt(bytes, i + 1)) << 16
                  | quint32(byteAt(bytes, i + 2)) << 8 | byteAt(bytes, i + 3));
}

const QDateTime loggerEpoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);

} // namespace

CowlSession::CowlSession(AppContext &ctx, std::unique_ptr<CowlLink> link)
    : m_ctx(ctx), m_link(std::move(link))
{
}

// Closes the link on destruction when one was given.
CowlSession::~CowlSession()
{
    if (m_link)
        m_link->close();
}

// Ports are numbered 1 to 4. The port device is chosen in this order: a stored CowlPortN setting,
// the Nth port in the system's list, or a platform default. On Linux with one port found, port 2
// becomes /dev/ttyUSB1.
QString CowlSession::portDevice(const SettingsStore &store, int port)
{
    if (port < 1 || port > 4)
        return {};
    const QString set = store.readString(QStringLiteral("CowlPort%1").arg(port), QString()).trimmed();
    if (!set.isEmpty())
        return set;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (port <= ports.size())
        return ports.at(port - 1).systemLocation();
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(port);
#else
    return QStringLiteral("/dev/ttyUSB%1").arg(port - 1);
#endif
}

int CowlSession::timeoutMs(const SettingsStore &store)
{
    // A stored time-out of zero or below falls back to the default.
    const qint32 ms = store.readInt(QStringLiteral("CowlTimeout"), DefaultTimeoutMs);
    return ms > 0 ? ms : DefaultTimeoutMs;
}

// The reply length in bytes for each command. 0 means the command gets no reply, so transact waits
// only until the link stops being busy.
int CowlSession::replyLength(int command)
{
    switch (command) {
    case 0:
    case 11: return 12;
    case 1:
    case 18:
    case 240: return 1;
    case 2:
    case 4:
    case 253: return 4;
    case 7: return 108;
    case 8: return 200;
    default: return 0;
    }
}

// The whole of the refusal rule: a wait is running.
bool CowlSession::refused() const
{
    return m_waiting;
}

bool CowlSession::isLinkOpen()
{
    return !(m_link->status() & CowlLink::Closed);
}

void CowlSession::closeLink()
{
    m_link->close();
}

bool CowlSession::connectCowl(int port)
{
    if (refused())
        return false;
    m_link->close();
    const QString device = portDevice(m_ctx.store, port);
    if (device.isEmpty())
        return false;
    return connectDevice(device);
}

// The port is opened, woken with the attention bytes, closed and opened again, and then the wait
// lasts until the link is idle; any failed open ends the attempt.
bool CowlSession::connectDevice(const QString &device)
{
    if (refused())
        return false;
    m_link->close();
    if (m_link->open(device, Speed) != 0)
        return false;
    {
        // The attention pause lets events run; nothing may start an exchange meanwhile.
        WaitingMark mark(m_waiting);
        m_link->attention();
    }
    m_link->close();
    if (m_link->open(device, Speed) != 0)
        return false;
    return waitWhileBusy();
}

// Loops on the status until the link is idle, failed or closed. Busy together with Failed closes
// the link before returning false.
bool CowlSession::waitWhileBusy()
{
    if (refused())
        return false;
    WaitingMark mark(m_waiting);
    for (;;) {
        const quint8 status = m_link->status();
        // A link closed under the wait (a window closed meanwhile) ends it as a failure.
        if (status & CowlLink::Closed)
            return false;
        if ((status & CowlLink::Busy) && (status & CowlLink::Failed)) {
            m_link->close();
            return false;
        }
        if (!(status & CowlLink::Busy))
            return true;
        m_link->waitForProgress();
    }
}

bool CowlSession::send(int command)
{
    // Only the low byte of the command goes out, followed by whatever setParameters last stored.
    QByteArray message(1, char(command & 0xFF));
    message += m_parameters;
    if (m_link->putMessage(message) == -1) {
        // Nothing went out, so no reply can come: the exchange ends here rather than
        // waiting for one and reporting the update as done.
        m_link->close();
        m_ctx.showMessage(m_ctx.langText(571));
        return false;
    }
    return true;
}

bool CowlSession::transact(int command)
{
    if (refused())
        return false;
    m_reply.clear();
    if (!send(command))
        return false;
    if (replyLength(command) == 0)
        return waitWhileBusy();
    // Polls for the reply, waiting between polls; a zero from getMessage means not yet, not
    // failure.
    for (;;) {
        QByteArray reply;
        const int got = m_link->getMessage(reply);
        if (got > 0) {
            // Keeps exactly the length getMessage reported, in case the buffer holds more.
            m_reply = reply.left(got);
            return true;
        }
        if (got < 0) {
            m_link->close();
            return false;
        }
        if (!waitWhileBusy())
            return false;
    }
}

void CowlSession::failExchange()
{
    m_link->close();
}

// needBytes is the number of reply bytes the caller goes on to index, so byteAt never reads past
// the end; writes pass 0 because they read nothing.
bool CowlSession::exchange(int command, const QByteArray &parameters, int needBytes)
{
    setParameters(parameters);
    if (!transact(command))
        return false;
    // A reply shorter than its conversion reads is as good as none.
    if (m_reply.size() < needBytes) {
        failExchange();
        return false;
    }
    return true;
}

// Command 13 has no reply length, so transact already waited. The link is closed afterwards
// whatever the result.
bool CowlSession::putLoggerToSleep()
{
    if (refused())
        return false;
    setParameters({});
    if (!transact(13))
        return false;
    const bool ok = waitWhileBusy();
    m_link->close();
    return ok;
}

bool CowlSession::readVersion(int &major, int &minor)
{
    if (refused() || !exchange(0, {}, 3))
        return false;
    // The version sits in bytes 1 and 2 of the command 0 reply and is kept for rateMultiplier.
    m_major = byteAt(m_reply, 1);
    m_minor = byteAt(m_reply, 2);
    major = m_major;
    minor = m_minor;
    return true;
}

bool CowlSession::readSerialNumber(QString &serial)
{
    // Uses the same command 0 reply as readVersion, so it refreshes the stored version too.
    if (refused() || !exchange(0, {}, 6))
        return false;
    m_major = byteAt(m_reply, 1);
    m_minor = byteAt(m_reply, 2);
    // Bytes 3 to 5 form a 24-bit number, padded to eight digits: 00 30 39 gives 00012345.
    const quint32 n = quint32(byteAt(m_reply, 3)) << 16 | quint32(byteAt(m_reply, 4)) << 8 | byteAt(m_reply, 5);
    serial = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    return true;
}

bool CowlSession::readLoggerClock(QDateTime &date)
{
    if (refused() || !exchange(2, {}, 4))
        return false;
    date = dateFromLoggerSeconds(be32At(m_reply, 0));
    return true;
}

std::optional<int> CowlSession::rateMultiplier()
{
    // Firmware with a major of 0 or less, or a minor of 1 or less, uses a fixed 5 without asking;
    // version 2.1 gets 5 as well. Otherwise the logger is asked.
    if (m_major <= 0 || m_minor <= 1)
        return 5;
    if (!exchange(253, QByteArray::fromHex("fc18"), 1))
        return std::nullopt;
    return int(byteAt(m_reply, 0));
}

bool CowlSession::readTransmissionRates(qint32 &leakRate, qint32 &noLeakRate)
{
    if (refused() || !exchange(4, {}, 4))
        return false;
    // Byte 3 holds the leak rate and byte 2 the no-leak rate, both in units. With a multiplier of
    // 5, 12 units read as 60.
    const qint32 leakUnits = byteAt(m_reply, 3);
    const qint32 noLeakUnits = byteAt(m_reply, 2);
    // The multiplier is asked for once per rate, as loggers have always been asked. A
    // failed question fails the read: a guessed unit would show wrong rates as read.
    const std::optional<int> leakMultiplier = rateMultiplier();
    if (!leakMultiplier)
        return false;
    const std::optional<int> noLeakMultiplier = rateMultiplier();
    if (!noLeakMultiplier)
        return false;
    leakRate = leakUnits * *leakMultiplier;
    noLeakRate = noLeakUnits * *noLeakMultiplier;
    return true;
}

bool CowlSession::readLoggingDays(std::array<bool, 7> &days)
{
    if (refused() || !exchange(18, {}, 1))
        return false;
    const quint8 bits = byteAt(m_reply, 0);
    // Bit d is day d: 0x05 marks days 0 and 2.
    for (int d = 0; d < 7; ++d)
        days[d] = bits & (1 << d);
    return true;
}

bool CowlSession::readLastResetTime(QDateTime &date)
{
    if (refused() || !exchange(253, QByteArray::fromHex("fc12"), 4))
        return false;
    date = dateFromLoggerSeconds(be32At(m_reply, 0));
    return true;
}

QString CowlSession::leakStatusText(AppContext &ctx, int code)
{
    switch (code) {
    case 0: return ctx.langText(410);
    // Codes 1 and 3 show the same text; any code above 3 shows Undefined.
    case 1:
    case 3: return ctx.langText(409);
    case 2: return ctx.langText(408);
    default: return QStringLiteral("Undefined");
    }
}

bool CowlSession::readLeakStatus(QString &text)
{
    if (refused() || !exchange(1, {}, 1))
        return false;
    text = leakStatusText(m_ctx, byteAt(m_reply, 0));
    return true;
}

bool CowlSession::readBatteryVoltage(std::optional<float> &volts)
{
    if (refused() || !exchange(240, {}, 1))
        return false;
    // A byte n gives 1.25 / (1 - n/255): 0 gives 1.25 and 128 gives about 2.51. At 255 the divisor
    // would be zero, so no value is set.
    const int n = byteAt(m_reply, 0);
    if (n == 255)
        volts.reset();
    else
        volts = 1.25f / (1.0f - float(n) / 255.0f);
    return true;
}

bool CowlSession::readSensorLevel(float &level)
{
    if (refused() || !exchange(11, {}, 1))
        return false;
    // Half a dB per step, so bytes 0 to 255 give 0 to 127.5.
    level = float(byteAt(m_reply, 0)) * 0.5f;
    return true;
}

bool CowlSession::readNoiseHistogram(std::array<qint32, 100> &counts)
{
    if (refused() || !exchange(8, {}, 200))
        return false;
    for (int k = 0; k < 100; ++k)
        counts[k] = qint32(byteAt(m_reply, 2 * k)) * 256 + byteAt(m_reply, 2 * k + 1);
    return true;
}

bool CowlSession::readDailyReadings(std::array<quint8, 12> &levels, std::array<quint8, 12> &spreads)
{
    // Only the first 24 bytes of the reply are read. Pairs are taken from the end, so entry 0
    // comes from bytes 22 and 23 and entry 11 from bytes 0 and 1.
    if (refused() || !exchange(7, {}, 24))
        return false;
    for (int i = 0; i < 12; ++i) {
        levels[i] = byteAt(m_reply, 22 - 2 * i);
        spreads[i] = byteAt(m_reply, 23 - 2 * i);
    }
    return true;
}

bool CowlSession::writeSerialNumber(const QString &text)
{
    const std::optional<quint32> n = serialFromText(text);
    if (refused() || !n)
        return false;
    // The low 24 bits, high byte first, which is the layout readSerialNumber decodes.
    const char bytes[] = {char(*n >> 16), char(*n >> 8), char(*n)};
    return exchange(252, QByteArray(bytes, 3), 0);
}

bool CowlSession::writeLoggerClock(const QDateTime &date)
{
    const std::optional<qint32> n = loggerSeconds(date);
    if (refused() || !n)
        return false;
    const quint32 u = quint32(*n);
    // The two's-complement bits of the seconds, high byte first; a date before 1970 sends a top
    // bit of 1.
    const char bytes[] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    return exchange(3, QByteArray(bytes, 4), 0);
}

bool CowlSession::writeTransmissionRates(const QString &leakText, const QString &noLeakText)
{
    const std::optional<quint8> leak = rateUnitsFromText(leakText);
    const std::optional<quint8> noLeak = rateUnitsFromText(noLeakText);
    if (refused() || !leak || !noLeak)
        return false;
    // Bytes 0 and 1 belong to the logger; they go back as a fresh read gives them.
    if (!exchange(4, {}, 2))
        return false;
    const QByteArray head = m_reply.left(2);
    // No-leak goes before leak, matching bytes 2 and 3 in the read.
    return exchange(5, head + char(*noLeak) + char(*leak), 0);
}

bool CowlSession::writeLoggingDays(const std::array<bool, 7> &days)
{
    if (refused())
        return false;
    quint8 bits = 0;
    for (int d = 0; d < 7; ++d)
        if (days[d])
            bits |= quint8(1 << d);
    return exchange(17, QByteArray(1, char(bits)), 0);
}

QDateTime CowlSession::dateFromLoggerSeconds(qint32 seconds)
{
    return loggerEpoch.addSecs(seconds);
}

std::optional<qint32> CowlSession::loggerSeconds(const QDateTime &date)
{
    if (!date.isValid())
        return std::nullopt;
    // The fields as they stand, whatever zone the date came with.
    const qint64 n = loggerEpoch.secsTo(QDateTime(date.date(), date.time(), Qt::UTC));
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

std::optional<quint32> CowlSession::serialFromText(const QString &text)
{
    // Only digits, after trimming; signs, spaces inside and empty text are rejected.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qulonglong n = t.toULongLong(&ok);
    // Up to 2^24 - 1, so 16777215 passes and 16777216 does not; digit strings too long for
    // toULongLong fail through ok.
    if (!ok || n >= (1u << 24))
        return std::nullopt;
    return quint32(n);
}

std::optional<quint8> CowlSession::rateUnitsFromText(const QString &text)
{
    // A plain decimal such as 12, 12. or .5, with no sign or exponent; the C locale keeps the dot
    // as the separator everywhere.
    static const QRegularExpression plain(QStringLiteral("^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double seconds = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    // Seconds are rounded, then turned into whole 5-second units: 7.5 rounds to 8, which gives 1
    // unit. Anything from 1278 seconds up is held at 255.
    const double units = std::floor(std::round(seconds) / 5.0);
    return units >= 256 ? quint8(255) : quint8(units);
}

CowlSession &cowlSession(AppContext &ctx)
{
    // The first call creates the session with a serial link. The time-out is read only then, so a
    // later change to the stored setting does not reach an existing session.
    if (!ctx.cowl)
        ctx.cowl = std::make_shared<CowlSession>(
            ctx, std::make_unique<SerialCowlLink>([&ctx] { return ctx.clock().monotonicMs(); },
                                                  CowlSession::timeoutMs(ctx.store)));
    return *ctx.cowl;
}
