/*
 * Runs CowlSession over the real serial link against SimLogger, a simulated logger whose state,
 * faults and delays come from a JSON object and command-line arguments. CowlFixture points port 1
 * at the simulator's device, sets the reply time-out and gives the context a running clock.
 * connect() needs the simulator to have started, and commands() lists the command numbers it
 * received after connecting. The tests cover ports and connecting, reads and their conversions,
 * writes with read-back, refused arguments, faults, nested exchanges and sleep.
 */
#include "SimLogger.h"
#include "TestContext.h"
#include "core/Clock.h"
#include "link/CowlLink.h"
#include "link/CowlSession.h"

#include <QJsonArray>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A session on the real serial link to a simulated logger, port 1 pointing at its device.
struct CowlFixture
{
    // The default 300 ms time-out keeps failing exchanges short; tests that need a longer wait
    // pass their own.
    explicit CowlFixture(const QJsonObject &state = {}, const QStringList &simArgs = {}, int timeoutMs = 300)
        : sim(state, simArgs)
    {
        // Time-outs are real time on the wire; the test's still clock would never end them.
        tc.ctx->setClock(std::make_shared<Clock>());
        tc.ctx->store.writeInt(QStringLiteral("CowlTimeout"), timeoutMs);
        // This must be written before connecting, because connectCowl looks the port's device up
        // in the settings.
        tc.ctx->store.writeString(QStringLiteral("CowlPort1"), sim.device());
    }
    CowlSession &session() { return cowlSession(*tc.ctx); }
    bool connect() { return sim.started() && session().connectCowl(1); }
    // Commands after the connection (the identity read and so on).
    QList<int> commands() const { return sim.commands(); }

    TestContext tc;
    SimLogger sim;
};

QJsonObject firmware(int major, int minor)
{
    // A state fragment that sets the simulated firmware version.
    return QJsonObject{{"firmwareMajor", major}, {"firmwareMinor", minor}};
}

} // namespace

TEST(CowlConnect, OpensTheLinkAfterAttentionAndClosesOnRequest)
{
    CowlFixture f;
    ASSERT_TRUE(f.sim.started());
    EXPECT_FALSE(f.session().isLinkOpen());
    ASSERT_TRUE(f.connect());
    EXPECT_TRUE(f.session().isLinkOpen());
    // The simulator's log shows that connecting sent an attention.
    EXPECT_TRUE(f.sim.log().contains(QStringLiteral("attention ")));
    f.session().closeLink();
    EXPECT_FALSE(f.session().isLinkOpen());
}

TEST(CowlConnect, RefusesPortsOutsideOneToFourAndMissingDevices)
{
    CowlFixture f;
    // Only ports 1 to 4 are accepted; anything else fails without opening.
    for (int port : {0, 5, -1})
        EXPECT_FALSE(f.session().connectCowl(port)) << port;
    f.tc.ctx->store.writeString(QStringLiteral("CowlPort2"), QStringLiteral("/dev/no-such-cowl"));
    // A configured device that does not exist fails quietly: no message, and the link stays
    // closed.
    EXPECT_FALSE(f.session().connectCowl(2));
    EXPECT_FALSE(f.session().isLinkOpen());
    EXPECT_TRUE(f.tc.dialogs.messages.isEmpty());
}

TEST(CowlPorts, SettingFirstThenTheSystemsPortsThenTheUsualName)
{
    TestContext tc;
    tc.ctx->store.writeString(QStringLiteral("CowlPort3"), QStringLiteral("/dev/pts/42"));
    // A port's setting wins when present; ports 0 and 5 give no device; unset port 4 still gets a
    // name from the system's ports or the usual one.
    EXPECT_EQ(CowlSession::portDevice(tc.ctx->store, 3), QStringLiteral("/dev/pts/42"));
    EXPECT_TRUE(CowlSession::portDevice(tc.ctx->store, 0).isEmpty());
    EXPECT_TRUE(CowlSession::portDevice(tc.ctx->store, 5).isEmpty());
    EXPECT_FALSE(CowlSession::portDevice(tc.ctx->store, 4).isEmpty());
    // With no setting, or a setting of 0, the time-out is 2000 ms.
    EXPECT_EQ(CowlSession::timeoutMs(tc.ctx->store), 2000);
    tc.ctx->store.writeInt(QStringLiteral("CowlTimeout"), 300);
    EXPECT_EQ(CowlSession::timeoutMs(tc.ctx->store), 300);
    tc.ctx->store.writeInt(QStringLiteral("CowlTimeout"), 0);
    EXPECT_EQ(CowlSession::timeoutMs(tc.ctx->store), 2000);
}

TEST(CowlReads, TheReadWindowsReadsFromTheSample)
{
    CowlFixture f;
    ASSERT_TRUE(f.connect());
    CowlSession &s = f.session();
    int major = 0, minor = 0;
    ASSERT_TRUE(s.readVersion(major, minor));
    // These are the simulator's sample values: firmware 2.05, serial 03104217, clock 2025/12/12
    // 12:00:00.
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 5);
    QString serial;
    ASSERT_TRUE(s.readSerialNumber(serial));
    EXPECT_EQ(serial, QStringLiteral("03104217"));
    QDateTime clock;
    ASSERT_TRUE(s.readLoggerClock(clock));
    EXPECT_EQ(clock.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), QStringLiteral("2025/12/12 12:00:00"));
    qint32 leak = 0, noLeak = 0;
    ASSERT_TRUE(s.readTransmissionRates(leak, noLeak));
    EXPECT_EQ(leak, 60);
    EXPECT_EQ(noLeak, 300);
    std::array<bool, 7> days{};
    ASSERT_TRUE(s.readLoggingDays(days));
    // Index 0 is Sunday, as the day byte in the write test shows, so the sample logs Monday to
    // Friday.
    EXPECT_EQ(days, (std::array<bool, 7>{false, true, true, true, true, true, false}));
    QDateTime reset;
    ASSERT_TRUE(s.readLastResetTime(reset));
    EXPECT_EQ(reset.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), QStringLiteral("2025/07/01 00:00:00"));
    QString status;
    ASSERT_TRUE(s.readLeakStatus(status));
    EXPECT_EQ(status, f.tc.ctx->langText(408));
    std::optional<float> volts;
    ASSERT_TRUE(s.readBatteryVoltage(volts));
    ASSERT_TRUE(volts.has_value());
    // The expected value uses 1.25 / (1 - byte / 255) with byte 170, giving 1.25 / (1/3) = 3.75 V.
    EXPECT_NEAR(*volts, 1.25 / (1 - 170.0 / 255), 1e-5);
    float level = -1;
    ASSERT_TRUE(s.readSensorLevel(level));
    EXPECT_FLOAT_EQ(level, 37.5f);
    std::array<qint32, 100> counts{};
    ASSERT_TRUE(s.readNoiseHistogram(counts));
    EXPECT_EQ(counts[19], 99);
    EXPECT_EQ(counts[99], 300);
    std::array<quint8, 12> levels{}, spreads{};
    ASSERT_TRUE(s.readDailyReadings(levels, spreads));
    // Daily readings come back as raw bytes; the seven-bit values and the flags are worked out by
    // CowlHistory.
    EXPECT_EQ(levels[0], 41);
    EXPECT_EQ(spreads[0], 6);
    EXPECT_EQ(levels[5], 52);
    EXPECT_EQ(spreads[11], 7);
    // Firmware 2.05 asks for the rate unit, once per rate.
    EXPECT_EQ(f.commands(), (QList<int>{0, 0, 2, 4, 253, 253, 18, 253, 1, 240, 11, 8, 7}));
    EXPECT_TRUE(f.tc.dialogs.messages.isEmpty());
}

TEST(CowlReads, RateMultiplierByFirmware)
{
    struct Case { int major, minor; bool asks; qint32 leak; };
    // The sample's logger counts 5 s per unit; give it 7 so asking shows in the rates.
    const Case cases[] = {{0, 5, false, 60}, {2, 1, false, 60}, {1, 2, true, 84}, {2, 5, true, 84}};
    for (const Case &c : cases) {
        QJsonObject state = firmware(c.major, c.minor);
        state["secondsPerRateUnit"] = 7;
        CowlFixture f(state);
        ASSERT_TRUE(f.connect());
        int major, minor;
        ASSERT_TRUE(f.session().readVersion(major, minor));
        qint32 leak = 0, noLeak = 0;
        ASSERT_TRUE(f.session().readTransmissionRates(leak, noLeak)) << c.major << "." << c.minor;
        EXPECT_EQ(leak, c.leak) << c.major << "." << c.minor;
        EXPECT_EQ(f.commands().contains(253), c.asks) << c.major << "." << c.minor;
    }
}

TEST(CowlReads, ReplyConversions)
{
    struct Case { const char *key; QJsonValue value; };
    // Leak status codes
    const struct { int code; int text; } statuses[] = {{0, 410}, {1, 409}, {2, 408}, {3, 409}};
    for (const auto &c : statuses) {
        CowlFixture f({{"leakStatus", c.code}});
        ASSERT_TRUE(f.connect());
        QString text;
        ASSERT_TRUE(f.session().readLeakStatus(text));
        EXPECT_EQ(text, f.tc.ctx->langText(c.text)) << c.code;
    }
    {
        CowlFixture f({{"leakStatus", 4}, {"batteryByte", 255}, {"clock", -1}, {"sensorHalfDb", 0}, {"serial", 65536}});
        ASSERT_TRUE(f.connect());
        QString text;
        ASSERT_TRUE(f.session().readLeakStatus(text));
        // A code past 3 gives the literal "Undefined", not a language text.
        EXPECT_EQ(text, QStringLiteral("Undefined"));
        // Byte 255 has no voltage: a success with no value, never a division by zero.
        std::optional<float> volts = 1.0f;
        ASSERT_TRUE(f.session().readBatteryVoltage(volts));
        EXPECT_FALSE(volts.has_value());
        // A time whose first byte is 128 or more lies before 1970.
        QDateTime clock;
        ASSERT_TRUE(f.session().readLoggerClock(clock));
        EXPECT_EQ(clock.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), QStringLiteral("1969/12/31 23:59:59"));
        float level = -1;
        ASSERT_TRUE(f.session().readSensorLevel(level));
        EXPECT_EQ(level, 0.0f);
        QString serial;
        ASSERT_TRUE(f.session().readSerialNumber(serial));
        // Serials are zero-padded to eight digits.
        EXPECT_EQ(serial, QStringLiteral("00065536"));
    }
}

TEST(CowlWrites, GoToTheLoggerAndReadBack)
{
    CowlFixture f(firmware(2, 5));
    ASSERT_TRUE(f.connect());
    CowlSession &s = f.session();
    int major, minor;
    ASSERT_TRUE(s.readVersion(major, minor));

    ASSERT_TRUE(s.writeSerialNumber(QStringLiteral("65536")));
    QString serial;
    ASSERT_TRUE(s.readSerialNumber(serial));
    EXPECT_EQ(serial, QStringLiteral("00065536"));
    // Serial 65536 leaves as the bytes fc 01 00 00 and reads back padded.
    EXPECT_TRUE(f.sim.log().contains(QStringLiteral("rx fc 01 00 00")));

    // Sunday and Saturday only: the day byte 0x41.
    ASSERT_TRUE(s.writeLoggingDays({true, false, false, false, false, false, true}));
    std::array<bool, 7> days{};
    ASSERT_TRUE(s.readLoggingDays(days));
    EXPECT_EQ(days, (std::array<bool, 7>{true, false, false, false, false, false, true}));
    // Sunday is bit 0 and Saturday bit 6: 0x01 | 0x40 = 0x41.
    EXPECT_TRUE(f.sim.log().contains(QStringLiteral("rx 11 41")));

    // Before 1970: a signed count, so it reads back unchanged.
    const QDateTime old(QDate(1965, 3, 4), QTime(5, 6, 7), Qt::UTC);
    ASSERT_TRUE(s.writeLoggerClock(old));
    QDateTime clock;
    ASSERT_TRUE(s.readLoggerClock(clock));
    EXPECT_EQ(clock, old);

    // 1300 s is capped at 255 units; 12 s is 2 units, read back as 10 s; the logger's own
    // head bytes go back unchanged.
    ASSERT_TRUE(s.writeTransmissionRates(QStringLiteral("12"), QStringLiteral("1300")));
    qint32 leak = 0, noLeak = 0;
    ASSERT_TRUE(s.readTransmissionRates(leak, noLeak));
    EXPECT_EQ(leak, 10);
    // At 5 s per unit, 12 s is 2.4 units and goes out as 2, so 10 s reads back; 1300 s would be
    // 260 units, held at 255 = 1275 s. The no-leak units ff come before the leak units 02.
    EXPECT_EQ(noLeak, 1275);
    EXPECT_TRUE(f.sim.log().contains(QStringLiteral("rx 05 11 04 ff 02")));
}

TEST(CowlWrites, RefusedArgumentsSendNothing)
{
    CowlFixture f;
    ASSERT_TRUE(f.connect());
    CowlSession &s = f.session();
    // Serials must be plain decimal digits and at most 16777215, the largest three-byte value;
    // 99999999 fits eight digits but not three bytes.
    for (const char *serial : {"", "12a4", "-5", "16777216", "99999999", "1.5", " "})
        EXPECT_FALSE(s.writeSerialNumber(QString::fromLatin1(serial))) << serial;
    // Rates must be plain decimal seconds, for either rate: exponents, hex, a comma, a sign, nan
    // and inf are refused.
    for (const char *rate : {"", "-1", "abc", "1e3", "nan", "inf", "0x10", "1,5"}) {
        EXPECT_FALSE(s.writeTransmissionRates(QString::fromLatin1(rate), QStringLiteral("60"))) << rate;
        EXPECT_FALSE(s.writeTransmissionRates(QStringLiteral("60"), QString::fromLatin1(rate))) << rate;
    }
    // These lie one second before and one second after the range of a signed 32-bit count of
    // seconds from 1970, whose ends are 1901/12/13 20:45:52 and 2038/01/19 03:14:07; an invalid
    // date is refused too.
    EXPECT_FALSE(s.writeLoggerClock(QDateTime(QDate(1901, 12, 13), QTime(20, 45, 51), Qt::UTC)));
    EXPECT_FALSE(s.writeLoggerClock(QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8), Qt::UTC)));
    EXPECT_FALSE(s.writeLoggerClock(QDateTime()));
    // Nothing reached the logger, and the link is still good.
    int major, minor;
    ASSERT_TRUE(s.readVersion(major, minor));
    // Only the version read reached the logger.
    EXPECT_EQ(f.commands(), QList<int>{0});
    EXPECT_TRUE(f.tc.dialogs.messages.isEmpty());
}

TEST(CowlConversions, TextsAndTimes)
{
    struct Rate { const char *text; int units; };
    // The tested values fit 5 s per unit held at 255 units; "5." and ".4" are accepted as numbers.
    const Rate rates[] = {{"0", 0}, {"7", 1}, {"12", 2}, {"12.6", 2}, {"14.5", 3}, {"1275", 255},
                          {"1300", 255}, {"99999999999", 255}, {".4", 0}, {"5.", 1}};
    for (const Rate &r : rates) {
        const auto units = CowlSession::rateUnitsFromText(QString::fromLatin1(r.text));
        ASSERT_TRUE(units.has_value()) << r.text;
        EXPECT_EQ(*units, r.units) << r.text;
    }
    // 16777215 is the largest serial, and leading zeros are accepted.
    EXPECT_EQ(CowlSession::serialFromText(QStringLiteral("16777215")), 16777215u);
    EXPECT_EQ(CowlSession::serialFromText(QStringLiteral("00000001")), 1u);
    struct Time { qint32 seconds; const char *text; };
    const Time times[] = {{0, "1970/01/01 00:00:00"}, {-1, "1969/12/31 23:59:59"},
                          {std::numeric_limits<qint32>::max(), "2038/01/19 03:14:07"},
                          {std::numeric_limits<qint32>::min(), "1901/12/13 20:45:52"}};
    for (const Time &t : times) {
        const QDateTime d = CowlSession::dateFromLoggerSeconds(t.seconds);
        EXPECT_EQ(d.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), QString::fromLatin1(t.text));
        EXPECT_EQ(CowlSession::loggerSeconds(d), t.seconds);
        // A local date with the same fields is the same logger time: no zone adjustment.
        EXPECT_EQ(CowlSession::loggerSeconds(QDateTime(d.date(), d.time(), Qt::LocalTime)), t.seconds);
    }
}

TEST(CowlFaults, EveryFaultEndsTheExchangeWithinTheTimeoutAndClosesThePort)
{
    // timesOut: the wait lasts the whole time-out, and a timer of the program keeps firing.
    struct Case { const char *fault; bool timesOut; };
    const Case cases[] = {{"silence", true}, {"garbage", true}, {"bad-crc", false}, {"disconnect", false},
                          {"short", false}, {"slow", true}};
    for (const auto &[fault, timesOut] : cases) {
        // Each fault runs with a 1500 ms delay against the 300 ms time-out; during a wait that
        // times out the event loop runs, so the 20 ms ticker fires.
        CowlFixture f({}, {QStringLiteral("--fault"), QString::fromLatin1(fault), QStringLiteral("--delay"), QStringLiteral("1500")});
        ASSERT_TRUE(f.connect()) << fault;
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(20);
        QString serial;
        EXPECT_FALSE(f.session().readSerialNumber(serial)) << fault;
        // The failed read leaves its output empty, closes the link and shows no message.
        EXPECT_TRUE(serial.isEmpty()) << fault;
        EXPECT_FALSE(f.session().isLinkOpen()) << fault;
        if (timesOut)
            EXPECT_GT(ticks, 0) << fault;
        EXPECT_TRUE(f.tc.dialogs.messages.isEmpty()) << fault;
    }
}

TEST(CowlFaults, AShortReplyFailsEveryConversionThatReadsPastIt)
{
    // Each read on a logger that sends only 3 bytes: those reading further fail, the rest work.
    struct Case { const char *name; int command; bool ok; std::function<bool(CowlSession &)> read; };
    // Version and sensor level fit in three bytes, so they succeed and keep the link open; every
    // other read needs more bytes, fails and closes the link.
    const Case cases[] = {
        {"version", 0, true, [](CowlSession &s) { int a, b; return s.readVersion(a, b); }},
        {"serial", 0, false, [](CowlSession &s) { QString t; return s.readSerialNumber(t); }},
        {"clock", 2, false, [](CowlSession &s) { QDateTime d; return s.readLoggerClock(d); }},
        {"reset", 253, false, [](CowlSession &s) { QDateTime d; return s.readLastResetTime(d); }},
        {"histogram", 8, false, [](CowlSession &s) { std::array<qint32, 100> c; return s.readNoiseHistogram(c); }},
        {"daily", 7, false, [](CowlSession &s) { std::array<quint8, 12> l, p; return s.readDailyReadings(l, p); }},
        {"rates", 4, false, [](CowlSession &s) { qint32 a, b; return s.readTransmissionRates(a, b); }},
        {"sensor", 11, true, [](CowlSession &s) { float l; return s.readSensorLevel(l); }},
    };
    for (const Case &c : cases) {
        CowlFixture f({}, {QStringLiteral("--fault"), QStringLiteral("short"), QStringLiteral("--fault-on"), QString::number(c.command)});
        ASSERT_TRUE(f.connect()) << c.name;
        EXPECT_EQ(c.read(f.session()), c.ok) << c.name;
        EXPECT_EQ(f.session().isLinkOpen(), c.ok) << c.name;
    }
}

TEST(CowlFaults, ExchangesStartedDuringAWaitAreRefusedAtOnce)
{
    // The sensor read, command 11, is delayed 200 ms against a 2000 ms time-out, so the 10 ms
    // ticker fires while the session waits.
    CowlFixture f({}, {QStringLiteral("--fault"), QStringLiteral("slow"), QStringLiteral("--fault-on"), QStringLiteral("11"),
                       QStringLiteral("--delay"), QStringLiteral("200")}, 2000);
    ASSERT_TRUE(f.connect());
    CowlSession &s = f.session();
    int nested = 0, refused = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!s.waiting())
            return;
        ++nested;
        QString serial;
        float level;
        // Inside the wait, each new read, waitWhileBusy() and a raw transact() must all fail at
        // once; && stops at the first success, so only a tick on which all four fail adds to
        // refused.
        refused += !s.readSerialNumber(serial) && !s.readSensorLevel(level) && !s.waitWhileBusy() && !s.transact(0);
    });
    ticker.start(10);
    float level = 0;
    ASSERT_TRUE(s.readSensorLevel(level));
    EXPECT_FLOAT_EQ(level, 37.5f);
    ticker.stop();
    EXPECT_GT(nested, 0);
    EXPECT_EQ(refused, nested);
    // Only the outer command reached the logger, and its exchange finished normally.
    EXPECT_EQ(f.commands(), QList<int>{11});
    EXPECT_TRUE(s.isLinkOpen());
}

TEST(CowlFaults, ClosingTheLinkDuringAWaitEndsTheExchange)
{
    CowlFixture f({}, {QStringLiteral("--fault"), QStringLiteral("silence")}, 5000);
    ASSERT_TRUE(f.connect());
    CowlSession &s = f.session();
    // Closing the link from a timer 50 ms into a 5000 ms silent wait must end the read as a
    // failure.
    QTimer::singleShot(50, [&s] { s.closeLink(); });
    QString serial;
    EXPECT_FALSE(s.readSerialNumber(serial));
    EXPECT_FALSE(s.isLinkOpen());
}

TEST(CowlSleep, SendsThirteenAndClosesThePort)
{
    CowlFixture f;
    ASSERT_TRUE(f.connect());
    // Sleep sends command 13 and closes the link.
    ASSERT_TRUE(f.session().putLoggerToSleep());
    EXPECT_FALSE(f.session().isLinkOpen());
    // A sleeping logger answers nothing until it is woken by the next connection.
    ASSERT_TRUE(f.connect());
    int major, minor;
    EXPECT_TRUE(f.session().readVersion(major, minor));
    // The list spans both connections: 13 before the sleep and 0 after waking.
    EXPECT_EQ(f.commands(), (QList<int>{13, 0}));
}
