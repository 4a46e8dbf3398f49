/*
 * Parses one cowl command line into a port, an optional time-out and a command, and checks every
 * argument before any serial link is opened. Each command becomes a Work function. The session is
 * created in ctx.cowl, then it connects, reads the firmware version and runs that Work function,
 * which fills a JSON object or a raw byte buffer. On success the link is closed and the result is
 * printed: compact JSON, raw CSV for histogram --csv, or nothing for sleep. Any failed exchange
 * closes the link and returns 1.
 */
#include "CowlCommand.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "link/CowlHistory.h"
#include "link/CowlLink.h"
#include "link/CowlSession.h"
#include "link/SerialCowlLink.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

// Used both to parse the set-clock argument and to print clocks, so a valid argument prints back
// as the same text.
const QString timeFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");

// Printed after the reason of every usage error.
const char *usageText =
    "usage: noctavox-cowl --port DEVICE [--timeout MS] COMMAND [ARGUMENT ...]\n"
    "  DEVICE: a port 1-4 or a device path\n"
    "  commands: info | histogram [--csv] | set-clock \"YYYY/MM/DD HH:MM:SS\"|now\n"
    "            | set-rates LEAK NOLEAK | set-days LIST | set-serial DIGITS | sleep\n";

struct Usage
{
    QString reason;
};

QString timeText(const QDateTime &date)
{
    return date.toString(timeFormat);
}

// A single-precision value as its own digits (3.75, not 3.7500002384185791).
double singleJson(float value)
{
    // Six significant digits cover a float's precision, so the noise from widening to double is
    // cut off. For example, 0.1f is 0.100000001490116 as a double and prints as 0.1.
    return QString::number(value, 'g', 6).toDouble();
}

// The seven flags in array order, index 0 first, as a JSON array of booleans.
QJsonArray daysJson(const std::array<bool, 7> &days)
{
    QJsonArray a;
    for (bool d : days)
        a.append(d);
    return a;
}

// What a command does once the logger has been reached and identified; false when an
// exchange failed.
using Work = std::function<bool(CowlSession &, QJsonObject &, QByteArray &raw)>;

// Empty or blank text gives all seven flags false, meaning no days. Otherwise each trimmed
// comma-separated part must be one digit from 0 to 6, so "1,3" sets days[1] and days[3]. Parts
// such as "7", "12", "a", or the empty part in "1,,2" return nullopt. A repeat such as "2,2" only
// sets the same flag again.
std::optional<std::array<bool, 7>> parseDays(const QString &text)
{
    std::array<bool, 7> days{};
    if (text.trimmed().isEmpty())
        return days;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        if (p.size() != 1 || p[0] < QLatin1Char('0') || p[0] > QLatin1Char('6'))
            return std::nullopt;
        days[p[0].unicode() - '0'] = true;
    }
    return days;
}

} // namespace

int runCowlCommand(AppContext &ctx, const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString port;
    std::optional<int> timeout;
    QStringList rest;
    bool csv = false;
    // Options may appear anywhere and every other word goes to rest in order. A --port or
    // --timeout with no word after it also lands in rest, where it is taken as the command or an
    // argument.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--port") && i + 1 < args.size()) {
            port = args[++i];
        } else if (a == QLatin1String("--timeout") && i + 1 < args.size()) {
            bool ok = false;
            const int ms = args[++i].toInt(&ok);
            // Values such as "0", "-5" or "abc" end the run with 2 before any other check.
            if (!ok || ms <= 0) {
                err << "noctavox-cowl: the time-out must be a whole number of milliseconds above 0\n";
                return 2;
            }
            timeout = ms;
        } else if (a == QLatin1String("--csv")) {
            csv = true;
        } else {
            rest.append(a);
        }
    }
    // Every usage error prints the reason and the usage text and returns 2, always before the port
    // is opened.
    auto usage = [&](const QString &reason) {
        err << "noctavox-cowl: " << reason << '\n' << usageText;
        return 2;
    };
    if (port.isEmpty())
        return usage(QStringLiteral("no --port given"));
    if (rest.isEmpty())
        return usage(QStringLiteral("no command given"));
    const QString command = rest.takeFirst();
    // True only for exactly n words after the command name.
    auto arguments = [&](int n) { return rest.size() == n; };
    // --csv is accepted in any position while parsing, so it is refused here for every command but
    // histogram.
    if (csv && command != QLatin1String("histogram"))
        return usage(QStringLiteral("--csv belongs to histogram"));

    // The device: a port number through the settings, or a path as given.
    QString device;
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    // An all-digit port is looked up through the settings store, and an empty device means the
    // number is out of range. Any other text is used as the device path unchanged. For example,
    // "--port 2" is looked up, while "--port /dev/ttyUSB0" is opened as given.
    if (number.match(port).hasMatch()) {
        device = CowlSession::portDevice(ctx.store, port.toInt());
        if (device.isEmpty())
            return usage(QStringLiteral("port %1 is not 1 to 4").arg(port));
    } else {
        device = port;
    }

    // Every argument is checked before the port is opened, so a refused one sends nothing.
    Work work;
    if (command == QLatin1String("info")) {
        if (!arguments(0))
            return usage(QStringLiteral("info takes no argument"));
        // Runs eight reads in sequence and stops at the first failed exchange, so no partly filled
        // object is ever printed. The battery voltage may be absent and is then printed as JSON
        // null.
        work = [](CowlSession &s, QJsonObject &o, QByteArray &) {
            QString serial;
            QDateTime clock, reset;
            qint32 leak = 0, noLeak = 0;
            std::array<bool, 7> days{};
            QString status;
            std::optional<float> volts;
            float level = 0;
            if (!s.readSerialNumber(serial) || !s.readLoggerClock(clock) || !s.readTransmissionRates(leak, noLeak)
                || !s.readLoggingDays(days) || !s.readLastResetTime(reset) || !s.readLeakStatus(status)
                || !s.readBatteryVoltage(volts) || !s.readSensorLevel(level))
                return false;
            // At most the first 8 characters of the serial number are printed.
            o[QStringLiteral("serial")] = serial.left(8);
            o[QStringLiteral("clock")] = timeText(clock);
            o[QStringLiteral("leakRate")] = leak;
            o[QStringLiteral("noLeakRate")] = noLeak;
            o[QStringLiteral("loggingDays")] = daysJson(days);
            o[QStringLiteral("lastReset")] = timeText(reset);
            o[QStringLiteral("leakStatus")] = status;
            o[QStringLiteral("batteryVolts")] = volts ? QJsonValue(singleJson(*volts)) : QJsonValue(QJsonValue::Null);
            o[QStringLiteral("sensorLevel")] = singleJson(level);
            return true;
        };
    } else if (command == QLatin1String("histogram")) {
        if (!arguments(0))
            return usage(QStringLiteral("histogram takes no argument but --csv"));
        // Capturing ctx by reference is sound because the work always runs before this function
        // returns. csv is captured by value.
        work = [&ctx, csv](CowlSession &s, QJsonObject &o, QByteArray &raw) {
            std::array<qint32, 100> counts{};
            std::array<quint8, 12> levels{}, spreads{};
            // A failed read fails the command: zero counts would pass for the logger's history.
            if (!s.readNoiseHistogram(counts) || !s.readDailyReadings(levels, spreads))
                return false;
            // With --csv the JSON object stays empty and only the raw bytes are printed.
            if (csv) {
                raw = CowlHistory::exportCsv(counts);
                return true;
            }
            QJsonArray c, l, p, st;
            for (qint32 v : counts)
                c.append(v);
            // Both daily arrays hold 12 entries. Each level and spread is converted with
            // dailyValue, and each pair also gives one status text.
            for (int i = 0; i < 12; ++i) {
                l.append(CowlHistory::dailyValue(levels[i]));
                p.append(CowlHistory::dailyValue(spreads[i]));
                st.append(CowlHistory::statusText(ctx, levels[i], spreads[i]));
            }
            // Replaces the whole object; for histogram nothing was put in it before.
            o = QJsonObject{{"counts", c}, {"levels", l}, {"spreads", p}, {"status", st}};
            return true;
        };
    } else if (command == QLatin1String("set-clock")) {
        if (!arguments(1))
            return usage(QStringLiteral("set-clock takes one date and time, or now"));
        QDateTime date;
        // The date and time fields are kept as they stand and relabelled UTC without conversion,
        // both for "now" and for a given text.
        if (rest[0] == QLatin1String("now")) {
            const QDateTime now = ctx.clock().now();
            date = QDateTime(now.date(), now.time(), Qt::UTC);
        } else {
            date = QDateTime::fromString(rest[0], timeFormat);
            date = QDateTime(date.date(), date.time(), Qt::UTC);
        }
        // An invalid date such as 2024/02/30 is refused. Any text that does not print back
        // identically in timeFormat is also refused, so only the exact form passes.
        if (!date.isValid() || (rest[0] != QLatin1String("now") && timeText(date) != rest[0]))
            return usage(QStringLiteral("not a date and time YYYY/MM/DD HH:MM:SS: %1").arg(rest[0]));
        // The range in the message is that of a signed 32-bit count of seconds from 1970.
        if (!CowlSession::loggerSeconds(date))
            return usage(QStringLiteral("a logger cannot hold %1 (1901/12/13 20:45:52 to 2038/01/19 03:14:07)").arg(rest[0]));
        // The wait is a local event loop running for 1000 ms, which keeps Qt events processed. The
        // printed clock is the one read back, not the one requested.
        work = [date](CowlSession &s, QJsonObject &o, QByteArray &) {
            if (!s.writeLoggerClock(date))
                return false;
            // The logger takes a moment to set its clock before it reads it back.
            QDateTime back;
            {
                QEventLoop loop;
                QTimer::singleShot(1000, &loop, &QEventLoop::quit);
                loop.exec();
            }
            if (!s.readLoggerClock(back))
                return false;
            o[QStringLiteral("clock")] = timeText(back);
            return true;
        };
    } else if (command == QLatin1String("set-rates")) {
        if (!arguments(2))
            return usage(QStringLiteral("set-rates takes LEAK and NOLEAK seconds"));
        // Both rates are checked before the port opens. The original texts are sent, and the rates
        // the logger reports afterwards are printed.
        for (const QString &r : rest)
            if (!CowlSession::rateUnitsFromText(r))
                return usage(QStringLiteral("not a rate in seconds (a plain number of 0 or more): %1").arg(r));
        const QString leakText = rest[0], noLeakText = rest[1];
        work = [leakText, noLeakText](CowlSession &s, QJsonObject &o, QByteArray &) {
            qint32 leak = 0, noLeak = 0;
            if (!s.writeTransmissionRates(leakText, noLeakText) || !s.readTransmissionRates(leak, noLeak))
                return false;
            o = QJsonObject{{"leakRate", leak}, {"noLeakRate", noLeak}};
            return true;
        };
    } else if (command == QLatin1String("set-days")) {
        if (!arguments(1))
            return usage(QStringLiteral("set-days takes one list of days 0-6 (\"\" for none)"));
        const std::optional<std::array<bool, 7>> days = parseDays(rest[0]);
        if (!days)
            return usage(QStringLiteral("not a list of days 0-6 separated by commas: %1").arg(rest[0]));
        // days was checked at parse time, so dereferencing it inside the lambda is sound. The
        // printed days are the ones read back from the logger.
        work = [days](CowlSession &s, QJsonObject &o, QByteArray &) {
            std::array<bool, 7> back{};
            if (!s.writeLoggingDays(*days) || !s.readLoggingDays(back))
                return false;
            o[QStringLiteral("loggingDays")] = daysJson(back);
            return true;
        };
    } else if (command == QLatin1String("set-serial")) {
        if (!arguments(1))
            return usage(QStringLiteral("set-serial takes one serial number"));
        // Only checked here; the text itself is what is written to the logger.
        if (!CowlSession::serialFromText(rest[0]))
            return usage(QStringLiteral("not a serial number of digits below 16777216: %1").arg(rest[0]));
        const QString serial = rest[0];
        work = [serial](CowlSession &s, QJsonObject &o, QByteArray &) {
            QString back;
            if (!s.writeSerialNumber(serial) || !s.readSerialNumber(back))
                return false;
            o[QStringLiteral("serial")] = back.left(8);
            return true;
        };
    } else if (command == QLatin1String("sleep")) {
        if (!arguments(0))
            return usage(QStringLiteral("sleep takes no argument"));
        // Only the success of the sleep request counts, and nothing is printed even on success.
        work = [](CowlSession &s, QJsonObject &, QByteArray &raw) {
            raw = QByteArray(); // prints nothing
            return s.putLoggerToSleep();
        };
    } else {
        return usage(QStringLiteral("unknown command: %1").arg(command));
    }

    // A --timeout value takes precedence over the stored setting.
    const int ms = timeout.value_or(CowlSession::timeoutMs(ctx.store));
    // The session is kept in the context. Its link measures time with the context's monotonic
    // millisecond clock and waits ms for each answer.
    ctx.cowl = std::make_shared<CowlSession>(ctx, std::make_unique<SerialCowlLink>([&ctx] { return ctx.clock().monotonicMs(); }, ms));
    CowlSession &session = *ctx.cowl;
    // Every failure after the port is opened ends here. It prints langText(561), then the device
    // and the link's reason ("no answer" when the link gives none), closes the link and returns 1.
    auto failed = [&]() {
        QString reason = session.link().failureReason();
        if (reason.isEmpty())
            reason = QStringLiteral("no answer");
        err << ctx.langText(561) << '\n' << device << ": " << reason << '\n';
        session.closeLink();
        return 1;
    };
    // Every command first connects and reads the version; only info keeps the version numbers in
    // its output.
    if (!session.connectDevice(device))
        return failed();
    int major = 0, minor = 0;
    if (!session.readVersion(major, minor))
        return failed();
    QJsonObject result;
    QByteArray raw;
    if (command == QLatin1String("info")) {
        result[QStringLiteral("firmwareMajor")] = major;
        result[QStringLiteral("firmwareMinor")] = minor;
    }
    // For info the object already holds the two firmware fields when the work adds its own.
    if (!work(session, result, raw))
        return failed();
    // The link is closed on success before anything is printed.
    session.closeLink();
    if (command == QLatin1String("sleep"))
        return 0;
    if (csv) {
        out << QString::fromLatin1(raw); // plain ASCII with its CR LF, byte for byte
        return 0;
    }
    // One line of compact JSON, followed by a newline.
    out << QJsonDocument(result).toJson(QJsonDocument::Compact) << '\n';
    return 0;
}
