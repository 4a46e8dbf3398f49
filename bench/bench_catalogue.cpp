// The catalogue search on a folder of 1000 district surveys (100 loggers, 50 readings
// each): in process, and as the command-line companion's whole process beside a grep that
// finds the same files, the two timed in turn in one run.

#include "BenchContext.h"
#include "SurveyGenerator.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"
#include "exchange/CatalogueSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int fileCount = 1000;
constexpr int loggersPerFile = 100;

struct World : BenchContext
{
    QString folder = dir.filePath(QStringLiteral("surveys"));
    QStringList serials;

    World()
    {
        initSurveyModule(ctx);
        QDir().mkpath(folder);
        for (int f = 0; f < fileCount; ++f) {
            // Every district its own seed, so its loggers read on nights of their own.
            generateSurvey(ctx.table, loggersPerFile, unsigned(f + 1));
            for (int i = 1; i <= loggersPerFile; ++i)
                ctx.table.slot[i].serial = 20000000 + f * 1000 + i;
            const QString path = QDir(folder).filePath(QStringLiteral("DMA-%1.pdb").arg(f, 4, 10, QLatin1Char('0')));
            if (writeSurveyFile(ctx, path, false, false) != SurveyFileOk)
                qFatal("cannot write the benchmark surveys");
        }
        // Ten loggers spread over the folder, two of them in no file.
        for (const int f : {3, 150, 299, 420, 555, 610, 777, 998})
            serials.append(QString::number(20000000 + f * 1000 + 42));
        serials << QStringLiteral("30000001") << QStringLiteral("30000002");
    }

    QStringList commandArgs() const { return QStringList{QStringLiteral("catalogue"), folder} + serials; }
    QStringList grepArgs() const
    {
        return {QStringLiteral("-rlE"), QStringLiteral("^(") + serials.join(u'|') + QStringLiteral("),"), folder};
    }
};

World &world()
{
    static World w;
    return w;
}

double runProcess(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        qFatal("%s did not finish", qPrintable(program));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (output)
        *output = p.readAllStandardOutput();
    return ms;
}

QString companion()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("noctavox-survey"));
}

void BM_CatalogueInProcess(benchmark::State &state)
{
    World &w = world();
    QList<qint32> serials;
    for (const QString &s : std::as_const(w.serials))
        serials.append(s.toInt());
    for (auto _ : state) {
        CatalogueSearch search(w.folder, serials);
        int hits = 0;
        while (!search.atEnd())
            hits += int(search.step().size());
        if (hits != 8)
            state.SkipWithError("wrong number of hits");
    }
}
BENCHMARK(BM_CatalogueInProcess)->Unit(benchmark::kMillisecond);

// Each iteration runs the companion, then grep, on the same warm folder; the counters give
// both and their ratio.
void BM_CatalogueCommandBesideGrep(benchmark::State &state)
{
    World &w = world();
    QByteArray found;
    runProcess(companion(), w.commandArgs(), &found);
    QByteArray grepped;
    runProcess(QStringLiteral("grep"), w.grepArgs(), &grepped);
    QStringList commandFiles;
    for (const QByteArray &line : found.split('\n'))
        if (!line.isEmpty())
            commandFiles.append(QString::fromUtf8(line.mid(line.indexOf('\t') + 1)));
    QStringList grepFiles = QString::fromUtf8(grepped).split(u'\n', Qt::SkipEmptyParts);
    grepFiles.sort();
    if (commandFiles.size() != 8 || commandFiles != grepFiles) {
        state.SkipWithError("the command and grep did not find the same eight files");
        return;
    }
    double command = 0;
    double grep = 0;
    for (auto _ : state) {
        command += runProcess(companion(), w.commandArgs());
        grep += runProcess(QStringLiteral("grep"), w.grepArgs());
    }
    const double n = double(state.iterations());
    state.counters["command_ms"] = command / n;
    state.counters["grep_ms"] = grep / n;
    state.counters["ratio"] = command / grep;
}
BENCHMARK(BM_CatalogueCommandBesideGrep)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
