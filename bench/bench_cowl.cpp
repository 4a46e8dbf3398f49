// The cowl link's speed over a real pseudo-terminal against the logger simulator: one sensor
// reading (the sensor window asks every 100 ms), a whole info read, the CPU a silent logger
// costs while the link waits for its time-out (the wait must idle), and the frame decoder
// over a megabyte of noise and frames.

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "link/CowlSession.h"
#include "link/Frame.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// A simulated logger on its own pseudo-terminal and a session connected to it.
struct Logger
{
    QTemporaryDir dir;
    QProcess sim;
    ConsoleDialogs dialogs;
    QSettings settings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    AppContext ctx{QCoreApplication::applicationDirPath(), dialogs, settings};
    QString device;

    Logger(const QStringList &simArgs, int timeoutMs)
    {
        const QString state = dir.filePath(QStringLiteral("state.json"));
        QFile::copy(QStringLiteral(NOCTAVOX_SOURCE_DIR "/samples/logger-state.json"), state);
        QFile::setPermissions(state, QFile::ReadOwner | QFile::WriteOwner);
        sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/noctavox-logger-sim"),
                  QStringList{state, QStringLiteral("--log"), QStringLiteral("/dev/null")} + simArgs);
        while (sim.state() != QProcess::NotRunning && !sim.canReadLine())
            sim.waitForReadyRead(10000);
        device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        ctx.store.writeInt(QStringLiteral("CowlTimeout"), timeoutMs);
        ctx.store.writeString(QStringLiteral("CowlPort1"), device);
    }
    ~Logger()
    {
        ctx.cowl.reset();
        sim.terminate();
        sim.waitForFinished(5000);
    }
    CowlSession &session() { return cowlSession(ctx); }
};

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_SensorReading(benchmark::State &state)
{
    Logger logger({}, 2000);
    if (!logger.session().connectCowl(1)) {
        state.SkipWithError("no simulated logger");
        return;
    }
    float level = 0;
    for (auto _ : state)
        if (!logger.session().readSensorLevel(level))
            state.SkipWithError("sensor reading failed");
}
BENCHMARK(BM_SensorReading)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeInfo(benchmark::State &state)
{
    Logger logger({}, 2000);
    if (!logger.session().connectCowl(1)) {
        state.SkipWithError("no simulated logger");
        return;
    }
    CowlSession &s = logger.session();
    for (auto _ : state) {
        int major, minor;
        QString serial, status;
        QDateTime clock, reset;
        qint32 leak, noLeak;
        std::array<bool, 7> days;
        std::optional<float> volts;
        float level;
        if (!s.readVersion(major, minor) || !s.readSerialNumber(serial) || !s.readLoggerClock(clock)
            || !s.readTransmissionRates(leak, noLeak) || !s.readLoggingDays(days) || !s.readLastResetTime(reset)
            || !s.readLeakStatus(status) || !s.readBatteryVoltage(volts) || !s.readSensorLevel(level))
            state.SkipWithError("info read failed");
    }
}
BENCHMARK(BM_WholeInfo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The share of one core used while a silent logger runs the exchange into a 1 s time-out.
void BM_SilentLoggerTimeout(benchmark::State &state)
{
    Logger logger({QStringLiteral("--fault"), QStringLiteral("silence")}, 1000);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!logger.session().connectCowl(1)) {
            state.SkipWithError("no simulated logger");
            return;
        }
        state.ResumeTiming();
        const double c0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        float level;
        if (logger.session().readSensorLevel(level))
            state.SkipWithError("a silent logger answered");
        cpu += cpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["cpu_percent_of_wall"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(BM_SilentLoggerTimeout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FrameDecoder(benchmark::State &state)
{
    // A megabyte of noise with a good frame of a histogram's size every few hundred bytes.
    QByteArray stream;
    QRandomGenerator rng(42);
    QByteArray message(200, '\0');
    while (stream.size() < 1024 * 1024) {
        for (int i = 0; i < 300; ++i)
            stream.append(char(rng.bounded(256)));
        for (char &c : message)
            c = char(rng.bounded(256));
        stream += Frame::encode(message);
    }
    size_t good = 0;
    for (auto _ : state) {
        FrameDecoder decoder;
        for (const auto &frame : decoder.feed(stream))
            good += frame.ok;
        benchmark::DoNotOptimize(good);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
}
BENCHMARK(BM_FrameDecoder)->Unit(benchmark::kMillisecond);

} // namespace
