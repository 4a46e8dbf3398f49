// A logger behind its cowl, on a pseudo-terminal: prints the device path, then answers the
// cowl commands from a state kept in a JSON file and writes the settings it is given back to
// that file. Faults on request, so the link's failure paths can be driven for real.
//
//   noctavox-logger-sim STATE.json [--log FILE] [--fault MODE] [--fault-on COMMAND]
//                       [--delay MS]
//
// MODE: silence (no reply), garbage (bytes that form no frame), bad-crc, disconnect (half a
// reply, then the device goes away), short (the first 3 bytes of the reply), slow (the reply
// after --delay ms, 3000 by default). --fault-on limits the fault to one command.
#include "core/HelpAndVersion.h"
#include "link/Frame.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <optional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// faultOn of -1 applies the fault to every command that gets a reply. An empty fault means none,
// and delayMs is used only by the slow fault.
struct Options
{
    QString statePath;
    QString logPath;
    QString fault;
    int faultOn = -1;
    int delayMs = 3000;
};

// Holds the simulated logger's state as the JSON object loaded from the state file. Every write
// command updates that object and saves the whole file at once. The asleep flag is kept in memory
// only and is never saved.
class Logger
{
public:
    explicit Logger(const QString &statePath) : m_path(statePath) {}

    // Fails when the file cannot be opened or does not hold a JSON object. Keys are not checked; a
    // missing key reads as 0 through num.
    bool load()
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        if (!doc.isObject())
            return false;
        m_state = doc.object();
        return true;
    }

    // The reply to a command, or none for a command without one.
    std::optional<QByteArray> answer(const QByteArray &message)
    {
        // Byte 0 is the command. param(i) gives byte i, or 0 past the end, so a short message
        // reads zeros instead of going out of range.
        const int command = quint8(message.at(0));
        auto param = [&](int i) { return i < message.size() ? quint8(message.at(i)) : quint8(0); };
        switch (command) {
        // Byte 0 and bytes 6 to 11 stay zero. The serial's low 24 bits go out big-endian, so a
        // serial of 66051 gives 01 02 03.
        case 0: {
            QByteArray r(12, '\0');
            r[1] = char(num("firmwareMajor"));
            r[2] = char(num("firmwareMinor"));
            const qint64 serial = num("serial");
            r[3] = char(serial >> 16);
            r[4] = char(serial >> 8);
            r[5] = char(serial);
            return r;
        }
        case 1: return QByteArray(1, char(num("leakStatus")));
        case 2: return be32(num("clock"));
        // The four parameter bytes form a signed 32-bit big-endian value; FF FF FF FF stores -1.
        // It is saved and sends no reply.
        case 3:
            m_state["clock"] = qint64(qint32(quint32(param(1)) << 24 | quint32(param(2)) << 16 | quint32(param(3)) << 8 | param(4)));
            save();
            return std::nullopt;
        // The order is rateHead's two bytes, then the no-leak units, then the leak units, matching
        // the parameter order in case 5.
        case 4: {
            QByteArray r(4, '\0');
            const QJsonArray head = m_state["rateHead"].toArray();
            r[0] = char(head.at(0).toInt());
            r[1] = char(head.at(1).toInt());
            r[2] = char(num("noLeakRateUnits"));
            r[3] = char(num("leakRateUnits"));
            return r;
        }
        case 5:
            m_state["rateHead"] = QJsonArray{param(1), param(2)};
            m_state["noLeakRateUnits"] = param(3);
            m_state["leakRateUnits"] = param(4);
            save();
            return std::nullopt;
        // Only bytes 0 to 23 of the 108 are filled, in reverse entry order. Entry 0 takes bytes 22
        // and 23, and entry 11 takes bytes 0 and 1.
        case 7: {
            QByteArray r(108, '\0');
            const QJsonArray levels = m_state["dailyLevels"].toArray();
            const QJsonArray spreads = m_state["dailySpreads"].toArray();
            for (int i = 0; i < 12; ++i) {
                r[22 - 2 * i] = char(levels.at(i).toInt());
                r[23 - 2 * i] = char(spreads.at(i).toInt());
            }
            return r;
        }
        // Each count is sent as a 16-bit big-endian pair; a count above 65535 keeps only its low
        // 16 bits.
        case 8: {
            QByteArray r(200, '\0');
            const QJsonArray counts = m_state["histogram"].toArray();
            for (int k = 0; k < 100; ++k) {
                const int c = counts.at(k).toInt();
                r[2 * k] = char(c >> 8);
                r[2 * k + 1] = char(c);
            }
            return r;
        }
        case 11: {
            QByteArray r(12, '\0');
            r[0] = char(num("sensorHalfDb"));
            return r;
        }
        // No reply. Later frames are logged as asleep and go unanswered until eight 0x55 bytes
        // arrive in a row outside a frame.
        case 13:
            m_asleep = true;
            return std::nullopt;
        case 17:
            m_state["loggingDays"] = param(1);
            save();
            return std::nullopt;
        case 18: return QByteArray(1, char(num("loggingDays")));
        case 240: return QByteArray(1, char(num("batteryByte")));
        // Builds the serial from three big-endian bytes and saves it.
        case 252:
            m_state["serial"] = qint64(param(1)) << 16 | qint64(param(2)) << 8 | param(3);
            save();
            return std::nullopt;
        // Two parameter pairs pick a 4-byte answer; any other pair gets four zero bytes.
        case 253: {
            if (param(1) == 252 && param(2) == 24) {
                QByteArray r(4, '\0');
                r[0] = char(num("secondsPerRateUnit"));
                return r;
            }
            if (param(1) == 252 && param(2) == 18)
                return be32(num("lastReset"));
            return QByteArray(4, '\0');
        }
        // Unknown commands get no reply, like the write commands.
        default: return std::nullopt;
        }
    }

    bool asleep() const { return m_asleep; }
    void wake() { m_asleep = false; }

private:
    // A missing or non-numeric value reads as 0; a fraction is cut off towards zero.
    qint64 num(const char *key) const { return qint64(m_state[QLatin1String(key)].toDouble()); }
    // Keeps the low 32 bits, big-endian; -1 gives FF FF FF FF.
    static QByteArray be32(qint64 v)
    {
        const quint32 n = quint32(qint32(v));
        const char bytes[] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
        return QByteArray(bytes, 4);
    }
    // QSaveFile writes a temporary file and replaces the state only on commit, so an interrupted
    // write leaves the old file. A failed open is skipped without notice.
    void save()
    {
        QSaveFile f(m_path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QJsonDocument(m_state).toJson());
            f.commit();
        }
    }

    QString m_path;
    QJsonObject m_state;
    bool m_asleep = false;
};

// Replaced by the --log file, opened for appending, when one is given.
FILE *g_log = stderr;

void logLine(const char *kind, const QByteArray &bytes = QByteArray())
{
    // Writes the kind, then the bytes as space-separated hex, and flushes so the log can be read
    // while the simulator runs.
    std::fprintf(g_log, "%s %s\n", kind, bytes.toHex(' ').constData());
    std::fflush(g_log);
}

// Loops over partial writes and retries on EINTR. An error or a write of zero bytes returns false.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

int usage()
{
    std::fputs("usage: noctavox-logger-sim STATE.json [--log FILE] [--fault silence|garbage|bad-crc|disconnect|short|slow] [--fault-on COMMAND] [--delay MS]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (answerHelpOrVersion(argc, argv, "noctavox-logger-sim",
                            "Usage: noctavox-logger-sim STATE.json [OPTION ...]\n"
                            "A leak noise logger behind its cowl on a pseudo-terminal (it prints the device\n"
                            "path), for tests and demonstrations; it answers from the state in STATE.json\n"
                            "and writes the settings it is given back there.\n"
                            "\n"
                            "Options:\n"
                            "  --log FILE                note every command and answer in FILE\n"
                            "  --fault silence|garbage|bad-crc|disconnect|short|slow\n"
                            "                            misbehave in this way\n"
                            "  --fault-on COMMAND        misbehave on this command only\n"
                            "  --delay MS                the slow fault's delay (3000 by default)\n"
                            "  --help                    show this help and end\n"
                            "  --version                 show the version and end\n"))
        return 0;
    Options opt;
    // An option at the end with no value gets an empty string. --fault-on and --delay use toInt,
    // so text that is not a number gives 0. The first word not starting with "--" is the state
    // path; a second such word is a usage error.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        auto next = [&]() { return i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString(); };
        if (a == QLatin1String("--log"))
            opt.logPath = next();
        else if (a == QLatin1String("--fault"))
            opt.fault = next();
        else if (a == QLatin1String("--fault-on"))
            opt.faultOn = next().toInt();
        else if (a == QLatin1String("--delay"))
            opt.delayMs = next().toInt();
        else if (opt.statePath.isEmpty() && !a.startsWith(QLatin1String("--")))
            opt.statePath = a;
        else
            return usage();
    }
    // The empty entry allows running with no fault.
    static const QStringList faults{"", "silence", "garbage", "bad-crc", "disconnect", "short", "slow"};
    if (opt.statePath.isEmpty() || !faults.contains(opt.fault))
        return usage();
    Logger logger(opt.statePath);
    if (!logger.load()) {
        std::fprintf(stderr, "noctavox-logger-sim: cannot read the state %s\n", qPrintable(opt.statePath));
        return 1;
    }
    if (!opt.logPath.isEmpty()) {
        // Opened before the pseudo-terminal, so a failure ends the run before any device path is
        // printed.
        g_log = std::fopen(opt.logPath.toLocal8Bit().constData(), "a");
        if (!g_log) {
            std::fprintf(stderr, "noctavox-logger-sim: cannot write the log %s\n", qPrintable(opt.logPath));
            return 1;
        }
    }

    int master = -1, slave = -1;
    char name[256] = {};
    termios raw{};
    // Raw mode has no echo and no line editing, so the bytes pass through the pseudo-terminal
    // unchanged.
    cfmakeraw(&raw);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("noctavox-logger-sim: openpty");
        return 1;
    }
    // The slave stays open here too, so the master never sees a hang-up between clients.
    std::printf("%s\n", name);
    std::fflush(stdout);

    // Bytes are fed one at a time, so the 0x55 count and the decoder both see the stream at the
    // same position.
    FrameDecoder decoder;
    int syncRun = 0;
    char buf[512];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        // Waits with no time-out.
        if (::poll(&p, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // End of input, or a read error other than EINTR or EAGAIN, ends the simulator with 0.
        if (n <= 0)
            return 0;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (!decoder.inFrame()) {
                // Counts consecutive 0x55 bytes outside a frame; bytes inside a frame neither
                // count nor reset the run. The wake-up happens only when the count reaches exactly
                // eight, so a ninth 0x55 does not log again.
                syncRun = c == 0x55 ? syncRun + 1 : 0;
                if (syncRun == 8) {
                    logLine("attention");
                    logger.wake();
                }
            }
            // One byte may complete none, one or several frames.
            for (const FrameDecoder::Result &frame : decoder.feed(QByteArrayView(&c, 1))) {
                if (!frame.ok) {
                    logLine("bad-frame");
                    continue; // a logger ignores bad frames
                }
                logLine("rx", frame.message);
                if (logger.asleep()) {
                    logLine("asleep");
                    continue;
                }
                const int command = quint8(frame.message.at(0));
                const std::optional<QByteArray> reply = logger.answer(frame.message);
                // Faults never touch commands without a reply, and their state changes have
                // already been made and saved.
                if (!reply)
                    continue;
                // The configured fault applies when faultOn is negative or equals this command;
                // otherwise the reply is sent normally.
                const QString fault = opt.faultOn < 0 || opt.faultOn == command ? opt.fault : QString();
                QByteArray out = Frame::encode(*reply);
                if (fault == QLatin1String("silence")) {
                    logLine("silent");
                    continue;
                } else if (fault == QLatin1String("garbage")) {
                    // A fixed byte sequence replaces the reply.
                    out = QByteArray::fromHex("13375555aa0102dbdd7f");
                } else if (fault == QLatin1String("bad-crc")) {
                    out = Frame::encode(*reply);
                    // Flips the low bit of the second-to-last byte, and a result of 0xC0 or 0xDB
                    // becomes 0x00. Either way the byte always differs from the original; for
                    // example, 0xC1 becomes 0x00.
                    out[out.size() - 2] = char(out[out.size() - 2] ^ 0x01);
                    if (quint8(out[out.size() - 2]) == 0xC0 || quint8(out[out.size() - 2]) == 0xDB)
                        out[out.size() - 2] = 0x00;
                } else if (fault == QLatin1String("short")) {
                    // A correctly encoded frame holding only the first 3 bytes of the reply.
                    out = Frame::encode(reply->left(3));
                } else if (fault == QLatin1String("slow")) {
                    ::usleep(useconds_t(opt.delayMs) * 1000);
                } else if (fault == QLatin1String("disconnect")) {
                    // Sends the first half of the encoded reply, 5 of 10 bytes for example. It
                    // then drains the output, closes both ends of the pseudo-terminal and exits
                    // with 0, so the device disappears.
                    writeAll(master, out.left(out.size() / 2));
                    logLine("disconnect");
                    ::tcdrain(master);
                    ::close(master);
                    ::close(slave);
                    return 0;
                }
                // A failed write ends the simulator with 1. The log records the reply before
                // encoding.
                if (!writeAll(master, out))
                    return 1;
                logLine("tx", *reply);
            }
        }
    }
}
