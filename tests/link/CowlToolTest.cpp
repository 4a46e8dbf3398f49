/*
 * Runs the noctavox-cowl command-line tool as a child process against a SimLogger and checks its
 * exit code, standard output and standard error. Each run gets a fresh temporary config folder, so
 * the tool sees only the settings a test passes in. A success prints one JSON line, or CSV with
 * --csv, and exits 0. A usage error exits 2 before any byte reaches the port, and a link failure
 * exits 1 with the reason on standard error. Several tests also pin the exact command numbers the
 * simulator received, so the order of the tool's reads is part of what is checked.
 */
#include "SimLogger.h"
#include "TestContext.h"
#include "link/CowlHistory.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Result of one finished tool run.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // Parses all of stdout as one JSON document; output that is not a JSON object gives an empty
    // object, so later key checks fail instead of throwing.
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Runs noctavox-cowl as a real process with settings of its own (none unless given).
ToolRun cowl(const QStringList &args, const QByteArray &settingsIni = QByteArray())
{
    // The folder lives until this function returns, after the process has ended, and is then
    // removed with everything written into it.
    QTemporaryDir config;
    // With no settings text nothing is written, so the tool finds no settings file at all.
    if (!settingsIni.isEmpty()) {
        QDir(config.path()).mkpath(QStringLiteral("Noctavox"));
        // The tool reads its settings from this file because XDG_CONFIG_HOME is pointed at the
        // folder below.
        QFile f(config.filePath(QStringLiteral("Noctavox/Noctavox.conf")));
        f.open(QIODevice::WriteOnly);
        f.write(settingsIni);
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only XDG_CONFIG_HOME changes; the rest of the environment is inherited, and the user's own
    // settings are never read or written.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NOCTAVOX_BIN_DIR "/noctavox-cowl"), args);
    // Gives the tool up to 60 s; the timeouts under test are far shorter, so a failing run
    // normally ends well before this.
    p.waitForFinished(60000);
    // Stdout and stderr are captured apart, so tests can require an empty stdout on failure while
    // stderr carries the reason.
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// Puts the simulator's device path and a 2000 ms timeout ahead of the command, the form most tests
// use.
QStringList on(const SimLogger &sim, const QStringList &command)
{
    return QStringList{QStringLiteral("--port"), sim.device(), QStringLiteral("--timeout"), QStringLiteral("2000")} + command;
}

// Builds the JSON array the tool prints for logging days, index 0 first.
QJsonArray bools(std::initializer_list<bool> values)
{
    QJsonArray a;
    for (bool b : values)
        a.append(b);
    return a;
}

} // namespace

TEST(CowlTool, InfoPrintsTheReadWindowsValuesAndTheSensorLevel)
{
    SimLogger sim;
    ASSERT_TRUE(sim.started());
    const ToolRun r = cowl(on(sim, {"info"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // One newline, at the very end: the object must be printed compact on a single line.
    EXPECT_TRUE(r.out.endsWith("}\n"));
    EXPECT_EQ(r.out.count('\n'), 1);
    const QJsonObject o = r.json();
    EXPECT_EQ(o["firmwareMajor"], 2);
    EXPECT_EQ(o["firmwareMinor"], 5);
    EXPECT_EQ(o["serial"], QStringLiteral("03104217"));
    EXPECT_EQ(o["clock"], QStringLiteral("2025/12/12 12:00:00"));
    EXPECT_EQ(o["leakRate"], 60);
    EXPECT_EQ(o["noLeakRate"], 300);
    EXPECT_EQ(o["loggingDays"], bools({false, true, true, true, true, true, false}));
    EXPECT_EQ(o["lastReset"], QStringLiteral("2025/07/01 00:00:00"));
    TestContext tc;
    // The leak status is compared as the language text itself, looked up through a TestContext,
    // not as a raw code.
    EXPECT_EQ(o["leakStatus"], tc.ctx->langText(408));
    EXPECT_DOUBLE_EQ(o["batteryVolts"].toDouble(), 3.75);
    EXPECT_DOUBLE_EQ(o["sensorLevel"].toDouble(), 37.5);
    // The full ordered list of commands the simulator got; adding, dropping or reordering a read
    // in the tool breaks this.
    EXPECT_EQ(sim.commands(), (QList<int>{0, 0, 2, 4, 253, 253, 18, 253, 1, 240, 11}));
}

TEST(CowlTool, InfoEdgeValues)
{
    // Battery byte 255, leak status 0, a clock one day before the epoch and firmware 0.05.
    SimLogger sim({{"batteryByte", 255}, {"leakStatus", 0}, {"clock", -86400}, {"firmwareMajor", 0}, {"firmwareMinor", 5}});
    ASSERT_TRUE(sim.started());
    const ToolRun r = cowl(on(sim, {"info"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = r.json();
    // A battery byte of 255 gives JSON null rather than a voltage.
    EXPECT_TRUE(o["batteryVolts"].isNull());
    TestContext tc;
    // The language text as it stands, blanks kept.
    EXPECT_EQ(o["leakStatus"], tc.ctx->langText(410));
    // -86400 s is exactly one day before the epoch, printed in UTC as midnight of the day before.
    EXPECT_EQ(o["clock"], QStringLiteral("1969/12/31 00:00:00"));
    // Firmware 0.05 counts in 5 s units without asking; 253 goes out only for the last reset.
    EXPECT_EQ(sim.commands().count(253), 1);
}

TEST(CowlTool, APortNumberIsTheDeviceOfItsSetting)
{
    SimLogger sim;
    ASSERT_TRUE(sim.started());
    // Port "3" is not a device path: the tool looks up the CowlPort3 setting and opens the device
    // stored there.
    const ToolRun r = cowl({"--port", "3", "--timeout", "2000", "set-serial", "4"},
                           "[Settings]\nCowlPort3=" + sim.device().toUtf8() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The serial is printed zero-padded to eight digits, so 4 reads back as "00000004".
    EXPECT_EQ(r.json()["serial"], QStringLiteral("00000004"));
}

TEST(CowlTool, HistogramAsJsonAndAsTheExportsBytes)
{
    // The first and last levels, and the first spread, carry 0x80 on top of their value.
    QJsonArray levels{0x8A, 41, 39, 44, 40, 38, 52, 47, 45, 43, 40, 0xC2};
    QJsonArray spreads{0x85, 6, 5, 9, 7, 5, 21, 14, 11, 8, 6, 7};
    SimLogger sim({{"dailyLevels", levels}, {"dailySpreads", spreads}});
    ASSERT_TRUE(sim.started());
    const ToolRun r = cowl(on(sim, {"histogram"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = r.json();
    const QJsonArray counts = o["counts"].toArray();
    ASSERT_EQ(counts.size(), 100);
    // The histogram has 100 buckets, indices 0 to 99.
    EXPECT_EQ(counts[19], 99);
    EXPECT_EQ(counts[99], 300);
    ASSERT_EQ(o["levels"].toArray().size(), 12);
    // 0x8A comes back as 10, 0xC2 as 0x42 and spread 0x85 as 5: each printed value has the 0x80
    // part taken off.
    EXPECT_EQ(o["levels"].toArray()[0], 10);
    EXPECT_EQ(o["levels"].toArray()[11], 0x42);
    EXPECT_EQ(o["spreads"].toArray()[0], 5);
    TestContext tc;
    const QJsonArray status = o["status"].toArray();
    ASSERT_EQ(status.size(), 12);
    EXPECT_EQ(status[0], tc.ctx->langText(185) + "*");
    EXPECT_EQ(status[1], tc.ctx->langText(186));
    EXPECT_EQ(status[11], tc.ctx->langText(185));

    // --csv prints the same buckets as "index,count" lines with CRLF endings instead of JSON.
    const ToolRun csv = cowl(on(sim, {"histogram", "--csv"}));
    ASSERT_EQ(csv.exitCode, 0) << csv.err.constData();
    // Exactly 100 CRLF endings, one per bucket, the last line included.
    EXPECT_EQ(csv.out.count("\r\n"), 100);
    EXPECT_TRUE(csv.out.startsWith("0,0\r\n1,0\r\n2,0\r\n3,1\r\n"));
    EXPECT_TRUE(csv.out.endsWith("98,0\r\n99,300\r\n"));
}

TEST(CowlTool, WritesReadBack)
{
    SimLogger sim;
    ASSERT_TRUE(sim.started());
    struct Case { QStringList command; const char *key; QJsonValue expected; };
    // Clocks in 1965 and at the top of the signed 32-bit seconds count are accepted; set-rates 12
    // reads back as 10 because rates are kept in 5 s units; set-days takes comma-separated day
    // indices, the empty text meaning none; 16777215, which is 2^24 - 1, is the largest serial
    // accepted.
    const Case cases[] = {
        {{"set-clock", "1965/03/04 05:06:07"}, "clock", QStringLiteral("1965/03/04 05:06:07")},
        {{"set-clock", "2038/01/19 03:14:07"}, "clock", QStringLiteral("2038/01/19 03:14:07")},
        {{"set-rates", "12", "1300"}, "leakRate", 10},
        {{"set-rates", "7", "0"}, "noLeakRate", 0},
        {{"set-days", "0,6"}, "loggingDays", bools({true, false, false, false, false, false, true})},
        {{"set-days", ""}, "loggingDays", bools({false, false, false, false, false, false, false})},
        {{"set-serial", "65536"}, "serial", QStringLiteral("00065536")},
        {{"set-serial", "16777215"}, "serial", QStringLiteral("16777215")},
    };
    // One simulator serves every case, so each write starts from the state the previous case left.
    for (const Case &c : cases) {
        const ToolRun r = cowl(on(sim, c.command));
        ASSERT_EQ(r.exitCode, 0) << qPrintable(c.command.join(' ')) << r.err.constData();
        EXPECT_EQ(r.json()[c.key], c.expected) << qPrintable(c.command.join(' '));
        // set-rates prints both rates; every other write prints just the one value it changed.
        EXPECT_EQ(r.json().size(), c.command[0] == "set-rates" ? 2 : 1) << qPrintable(c.command.join(' '));
    }
    // These read the simulator's own state after the last set-rates case, not the tool's echo of
    // it.
    EXPECT_EQ(sim.state()["noLeakRateUnits"], 0);
    EXPECT_EQ(sim.state()["leakRateUnits"], 1);

    // "now" takes the computer's current time, so only the printed format is checked.
    const ToolRun now = cowl(on(sim, {"set-clock", "now"}));
    ASSERT_EQ(now.exitCode, 0) << now.err.constData();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(now.json()["clock"].toString()).hasMatch());
}

TEST(CowlTool, SleepPrintsNothing)
{
    SimLogger sim;
    ASSERT_TRUE(sim.started());
    const ToolRun r = cowl(on(sim, {"sleep"}));
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty());
    // The only commands sent are 0 and then 13, and stdout stays empty, not even an empty JSON
    // object.
    EXPECT_EQ(sim.commands(), (QList<int>{0, 13}));
}

TEST(CowlTool, UsageErrorsAndRefusedArgumentsOpenNoPort)
{
    SimLogger sim;
    ASSERT_TRUE(sim.started());
    const QString dev = sim.device();
    // Each case fails an argument check: no port or no command, an unknown command, a port number
    // with no setting, port 0, a zero or non-numeric timeout, extra arguments or a misplaced
    // --csv, bad or missing rates, a serial of 2^24 or with non-digits, day 7 or an empty list
    // item, clocks one second past either end of the signed 32-bit seconds count, an impossible
    // date, or unparsed text.
    const QList<QStringList> cases = {
        {"info"},
        {"--port", dev},
        {"--port", dev, "frobnicate"},
        {"--port", "5", "info"},
        {"--port", "0", "info"},
        {"--port", dev, "--timeout", "0", "info"},
        {"--port", dev, "--timeout", "soon", "info"},
        {"--port", dev, "info", "extra"},
        {"--port", dev, "info", "--csv"},
        {"--port", dev, "set-rates", "-1", "60"},
        {"--port", dev, "set-rates", "60", "abc"},
        {"--port", dev, "set-rates", "60"},
        {"--port", dev, "set-serial", "16777216"},
        {"--port", dev, "set-serial", "12a4"},
        {"--port", dev, "set-days", "7"},
        {"--port", dev, "set-days", "1,,2"},
        {"--port", dev, "set-clock", "2038/01/19 03:14:08"},
        {"--port", dev, "set-clock", "1901/12/13 20:45:51"},
        {"--port", dev, "set-clock", "2024/02/30 00:00:00"},
        {"--port", dev, "set-clock", "yesterday"},
    };
    for (const QStringList &args : cases) {
        const ToolRun r = cowl(args);
        // Exit code 2 marks a usage error, kept apart from 1 for a link failure.
        EXPECT_EQ(r.exitCode, 2) << qPrintable(args.join(' '));
        EXPECT_TRUE(r.out.isEmpty()) << qPrintable(args.join(' '));
        EXPECT_FALSE(r.err.isEmpty()) << qPrintable(args.join(' '));
    }
    // Not even the attention bytes went out.
    EXPECT_TRUE(sim.log().isEmpty()) << qPrintable(sim.log().join('\n'));
}

TEST(CowlTool, LinkFailuresExitOneWithTheReasonOnTheErrorOutput)
{
    TestContext tc;
    const QString noAnswer = tc.ctx->langText(561);
    {
        // A device path that does not exist fails at the open; stderr names both the no-answer
        // text and the path.
        const ToolRun r = cowl({"--port", "/dev/no-such-cowl", "info"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(noAnswer));
        EXPECT_TRUE(r.err.contains("/dev/no-such-cowl"));
    }
    // A logger that never answers and one whose replies fail their CRC check end the same way:
    // exit 1 with the same text.
    for (const char *fault : {"silence", "bad-crc"}) {
        SimLogger sim({}, {QStringLiteral("--fault"), QString::fromLatin1(fault)});
        ASSERT_TRUE(sim.started());
        // A 300 ms timeout keeps these failing runs short.
        const ToolRun r = cowl({"--port", sim.device(), "--timeout", "300", "info"});
        EXPECT_EQ(r.exitCode, 1) << fault;
        EXPECT_TRUE(r.out.isEmpty()) << fault;
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(noAnswer)) << fault;
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(sim.device())) << fault;
    }
    // A failure after the identity read prints nothing either.
    SimLogger sim({}, {QStringLiteral("--fault"), QStringLiteral("silence"), QStringLiteral("--fault-on"), QStringLiteral("8")});
    ASSERT_TRUE(sim.started());
    const ToolRun r = cowl({"--port", sim.device(), "--timeout", "300", "histogram", "--csv"});
    EXPECT_EQ(r.exitCode, 1);
    // Stdout stays empty even though earlier reads succeeded, so no partial CSV is ever printed.
    EXPECT_TRUE(r.out.isEmpty());
}

TEST(CowlTool, TimeoutComesFromTheSettingUnlessGiven)
{
    // The logger answers its identity only after 500 ms; a setting of 100 ms gives up first,
    // --timeout 5000 waits for it. A logger each, so no late answer of the first run is
    // left for the second.
    const QStringList slow{QStringLiteral("--fault"), QStringLiteral("slow"), QStringLiteral("--fault-on"), QStringLiteral("0"),
                           QStringLiteral("--delay"), QStringLiteral("500")};
    // 100 ms is shorter than the simulator's 500 ms delay, so this setting alone makes the first
    // run give up.
    const QByteArray ini = "[Settings]\nCowlTimeout=100\n";
    {
        SimLogger sim({}, slow);
        ASSERT_TRUE(sim.started());
        const ToolRun r = cowl({"--port", sim.device(), "set-days", "1"}, ini);
        EXPECT_EQ(r.exitCode, 1) << r.err.constData();
    }
    SimLogger sim({}, slow);
    ASSERT_TRUE(sim.started());
    const ToolRun r = cowl({"--port", sim.device(), "--timeout", "5000", "set-days", "1"}, ini);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    // set-days "1" leaves only index 1 set.
    EXPECT_EQ(r.json()["loggingDays"], bools({false, true, false, false, false, false, false})) << r.out.constData();
}
