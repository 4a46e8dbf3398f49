// The map's logic on a full-size survey: the GeoJSON and KML export of 7000 loggers, the
// companion's whole command as a process, and the position check alone.

#include "BenchContext.h"
#include "SurveyGenerator.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"
#include "map/LatLongText.h"
#include "map/MapExport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Writes the full generated survey to full.pdb once; writeGeneratedSurvey leaves the same loggers
// in ctx.table, which the in-process benchmarks read, while the companion reads the file.
struct World : BenchContext
{
    QString survey = dir.filePath(QStringLiteral("full.pdb"));

    World()
    {
        initSurveyModule(ctx);
        writeGeneratedSurvey(ctx, survey);
    }
};

// A function-local static, built on first call before any timing loop and shared by every
// benchmark here.
World &world()
{
    static World w;
    return w;
}

void BM_ExportSurvey(benchmark::State &state)
{
    World &w = world();
    // Argument 0 exports GeoJSON and 1 exports KML; the label set at the end names which one ran.
    const auto format = state.range(0) ? MapExportFormat::Kml : MapExportFormat::GeoJson;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const MapExportResult r = exportLoggers(w.ctx.table, format);
        if (r.exported != SurveyTable::Capacity)
            state.SkipWithError("loggers left out");
        // Keeps only the last iteration's text size, which is reported as the bytes counter.
        bytes = r.text.size();
        benchmark::DoNotOptimize(r.text.data());
    }
    state.counters["bytes"] = double(bytes);
    state.SetLabel(state.range(0) ? "kml" : "geojson");
}
BENCHMARK(BM_ExportSurvey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole command: start, read the file, export, write to a pipe, end.
void BM_CompanionCommand(benchmark::State &state)
{
    World &w = world();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/noctavox-survey");
    const QString command = state.range(0) ? QStringLiteral("kml") : QStringLiteral("geojson");
    for (auto _ : state) {
        QProcess p;
        p.start(program, {command, w.survey});
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            state.SkipWithError("the command failed");
        benchmark::DoNotOptimize(p.readAllStandardOutput().size());
    }
    state.SetLabel(command.toStdString());
}
// Real time, because the work runs in a child process whose CPU time this process does not count.
BENCHMARK(BM_CompanionCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every logger's position checked once, as placing a survey's pins does.
void BM_CheckPositions(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state) {
        int ok = 0;
        // surveyCount equals SurveyTable::Capacity here because the survey was generated full,
        // which the items count below relies on.
        for (int i = 1; i <= w.ctx.table.surveyCount; ++i)
            ok += checkLatLongText(w.ctx.table.slot[i].comment2).ok();
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * SurveyTable::Capacity);
}
BENCHMARK(BM_CheckPositions)->Unit(benchmark::kMicrosecond);

void BM_CheckOnePosition(benchmark::State &state)
{
    // Four inputs: dot form, padded comma form, a text with no coordinates, and a latitude above
    // 90.
    const QString texts[] = {QStringLiteral("51.97822/-0.72346"), QStringLiteral(" 51,97822 / -0,72346 "),
                             QStringLiteral("Church Road 5"), QStringLiteral("95.123456/-0.5")};
    const QString &text = texts[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(checkLatLongText(text));
}
// DenseRange runs one benchmark for each text index from 0 to 3.
BENCHMARK(BM_CheckOnePosition)->DenseRange(0, 3);

} // namespace
