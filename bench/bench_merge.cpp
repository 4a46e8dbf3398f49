// Merge speed on full-size surveys: a 7000-logger patrol into a 7000-logger survey, by
// serial and by location, beside reading the two files once.

#include "BenchContext.h"
#include "SurveyGenerator.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"
#include "survey/PatrolMerge.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct World : BenchContext
{
    QString pristine = dir.filePath(QStringLiteral("pristine.pdb"));
    QString survey = dir.filePath(QStringLiteral("North.pdb"));
    QString patrol = dir.filePath(QStringLiteral("DMA_North.pdb"));

    World()
    {
        initSurveyModule(ctx);
        writeGeneratedSurvey(ctx, pristine);
        generatePatrol(ctx.table, SurveyTable::Capacity, 42);
        if (writeSurveyFile(ctx, patrol, false, false) != SurveyFileOk)
            qFatal("cannot write the benchmark patrol");
        ctx.showDocument = [](const QString &, const QString &) {};
    }

    // The survey as it was before any merge, and no backups beside it.
    void restore()
    {
        QFile::remove(survey);
        QFile::copy(pristine, survey);
        for (const QString &b : QDir(dir.path()).entryList({QStringLiteral("North.pdb.*")}))
            QFile::remove(dir.filePath(b));
    }
};

World &world()
{
    static World w;
    return w;
}

void openWindow(World &w, SurveyDocument &window, const QString &path)
{
    if (!loadSurveyFile(w.ctx, path))
        qFatal("cannot read the benchmark survey");
    window.setCaption(path);
    window.dmaName = QFileInfo(path).fileName();
    window.copyFromDMAModule();
}

void BM_ReadBothOnce(benchmark::State &state)
{
    World &w = world();
    w.restore();
    for (auto _ : state) {
        if (readSurveyFile(w.ctx, w.patrol) != SurveyFileOk || readSurveyFile(w.ctx, w.survey) != SurveyFileOk)
            state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_ReadBothOnce)->Unit(benchmark::kMillisecond);

// The patrol open in a window, merged into the survey file: read, match, report, backup,
// rewrite. Every logger gets a new reading.
void BM_MergePatrolIntoFile(benchmark::State &state)
{
    World &w = world();
    SurveyDocument window(w.ctx);
    openWindow(w, window, w.patrol);
    for (auto _ : state) {
        state.PauseTiming();
        w.restore();
        state.ResumeTiming();
        if (mergePatrolIntoFile(w.ctx, window, w.survey).result != MergeResult::Merged)
            state.SkipWithError("merge failed");
    }
}
BENCHMARK(BM_MergePatrolIntoFile)->Unit(benchmark::kMillisecond);

// The survey open in a window, the patrol file merged into it by location.
void BM_MergeFileByCoordinate(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state) {
        state.PauseTiming();
        w.restore();
        SurveyDocument window(w.ctx);
        openWindow(w, window, w.survey);
        state.ResumeTiming();
        if (mergeFileByCoordinate(w.ctx, window, w.patrol).result != MergeResult::Merged)
            state.SkipWithError("merge failed");
    }
}
BENCHMARK(BM_MergeFileByCoordinate)->Unit(benchmark::kMillisecond);

} // namespace
