// Survey window speed on a full-size survey: opening 7000 loggers into a window (read,
// duplicate check, model filled, list shown), sorting by a column, searching every line.

#include "BenchContext.h"
#include "BenchWindows.h"
#include "SurveyGenerator.h"

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLoader.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct World : BenchContext
{
    QString survey = dir.filePath(QStringLiteral("full.pdb"));
    MainWindow window{ctx};

    World()
    {
        initSurveyModule(ctx);
        writeGeneratedSurvey(ctx, survey);
        window.resize(1200, 800);
        window.show();
    }

    // An open survey window for the benchmarks that work on one.
    SurveyDocument *opened()
    {
        if (!open)
            open = openSurvey(ctx, survey);
        return open;
    }
    SurveyDocument *open = nullptr;
};

World &world()
{
    static World &w = keptUntilBenchmarkEnd(new World);
    return w;
}

void BM_OpenSurveyIntoWindow(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state) {
        SurveyDocument *survey = openSurvey(w.ctx, w.survey);
        if (!survey || survey->recordCount() != SurveyTable::Capacity)
            state.SkipWithError("open failed");
        QApplication::processEvents(); // the list is laid out and painted
        state.PauseTiming();
        w.ctx.workspace->closeSurveyWindow(survey);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSurveyIntoWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SortByColumn(benchmark::State &state)
{
    SurveyDocument *survey = world().opened();
    const int column = int(state.range(0));
    for (auto _ : state) {
        survey->sortByColumn(column);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SortByColumn)
    ->Arg(SurveyDocument::SerialColumn)
    ->Arg(SurveyDocument::Comment1Column)
    ->Arg(SurveyDocument::LevelColumn)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A text no line holds: the search looks at every column of all 7000 lines.
void BM_FindThroughEveryLine(benchmark::State &state)
{
    SurveyDocument *survey = world().opened();
    for (auto _ : state)
        survey->find(QStringLiteral("no such text"));
}
BENCHMARK(BM_FindThroughEveryLine)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
