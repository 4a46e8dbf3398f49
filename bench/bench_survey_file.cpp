// Survey file speed on a full-size survey: 7000 loggers with 50 readings each.

#include "BenchContext.h"
#include "SurveyGenerator.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/DuplicateSerials.h"
#include "data/SurveyFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One context and one generated survey file for every benchmark of the run.
struct World : BenchContext
{
    QString survey = dir.filePath(QStringLiteral("full.pdb"));
    QString neighbour = dir.filePath(QStringLiteral("neighbour.pdb")); // another district

    World()
    {
        initSurveyModule(ctx);
        writeGeneratedSurvey(ctx, neighbour, 43);
        writeGeneratedSurvey(ctx, survey);
    }
};

World &world()
{
    static World w;
    return w;
}

// Reading into a table that holds another district's survey, as reads after the first do.
void BM_ReadSurvey(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state) {
        state.PauseTiming();
        readSurveyFile(w.ctx, w.neighbour);
        state.ResumeTiming();
        if (readSurveyFile(w.ctx, w.survey) != SurveyFileOk)
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(w.survey).size());
    state.counters["loggers"] = w.ctx.table.surveyCount;
}

// Opening a survey right after start-up: the table holds nothing yet.
void BM_ReadSurveyIntoEmptyTable(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state) {
        state.PauseTiming();
        w.ctx.table.slot.clear();
        state.ResumeTiming();
        if (readSurveyFile(w.ctx, w.survey) != SurveyFileOk)
            state.SkipWithError("read failed");
    }
}

// Reading, duplicate check and the survey held in the table: what opening a survey costs
// before its window fills.
void BM_ReadAndCheckDuplicates(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state) {
        state.PauseTiming();
        readSurveyFile(w.ctx, w.neighbour);
        state.ResumeTiming();
        readSurveyFile(w.ctx, w.survey);
        benchmark::DoNotOptimize(findDuplicateSerials(w.ctx));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(w.survey).size());
}

void BM_FindDuplicateSerials(benchmark::State &state)
{
    World &w = world();
    readSurveyFile(w.ctx, w.survey);
    for (auto _ : state)
        benchmark::DoNotOptimize(findDuplicateSerials(w.ctx));
}

void BM_WriteSurvey(benchmark::State &state)
{
    World &w = world();
    readSurveyFile(w.ctx, w.survey);
    const bool csv = state.range(0) != 0;
    const QString out = w.dir.filePath(QStringLiteral("out.pdb"));
    for (auto _ : state) {
        if (writeSurveyFile(w.ctx, out, false, csv) != SurveyFileOk)
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(out).size());
}

} // namespace

BENCHMARK(BM_ReadSurvey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSurveyIntoEmptyTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndCheckDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDuplicateSerials)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSurvey)->Arg(0)->Arg(1)->ArgName("export")->Unit(benchmark::kMillisecond);
