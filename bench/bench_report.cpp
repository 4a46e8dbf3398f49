// Report composition on a full survey: the history report with All Loggers (7000 loggers of
// 50 readings, 357,000 lines) and the summary report on ten dates, beside a 3-page report.

#include "BenchContext.h"
#include "SurveyGenerator.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "report/ReportComposition.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Only fills ctx.table; composing reads the table directly, so no file is written.
struct World : BenchContext
{
    World()
    {
        initSurveyModule(ctx);
        generateSurvey(ctx.table, SurveyTable::Capacity, 42);
    }
};

// Built once on first use, outside every timing loop, because each benchmark calls it before its
// loop.
World &world()
{
    static World w;
    return w;
}

// Lines per page of Courier New 8 point on A4 with 10 mm margins.
constexpr int linesPerPage = 76;

// pages holds the last iteration's page count, which is reported as a counter.
void compose(benchmark::State &state, const ReportSource &source, const ReportOptions &options)
{
    World &w = world();
    size_t pages = 0;
    for (auto _ : state) {
        const auto composed = composeReport(w.ctx, source, options, linesPerPage);
        pages = composed.size();
        benchmark::DoNotOptimize(composed.data());
    }
    state.counters["pages"] = double(pages);
}

void BM_ComposeHistoryAllLoggers(benchmark::State &state)
{
    World &w = world();
    ReportOptions options;
    options.history = true;
    // One day past the generator's newest night, 2026/11/30.
    options.today = QStringLiteral("2026/12/01");
    // At 76 lines a page, 357,000 lines come to 4698 pages (357,000 / 76 = 4697.4, rounded up).
    compose(state, reportSourceFromTable(w.ctx.table, QStringLiteral("North.pdb")), options);
}
BENCHMARK(BM_ComposeHistoryAllLoggers)->Unit(benchmark::kMillisecond);

void BM_ComposeSummaryTenDates(benchmark::State &state)
{
    World &w = world();
    const ReportSource source = reportSourceFromTable(w.ctx.table, QStringLiteral("North.pdb"));
    ReportOptions options;
    options.summary = true;
    options.today = QStringLiteral("2026/12/01");
    // The first ten dates of the list; mid gives fewer if the list is shorter.
    options.selectedDates = reportDateList(source).mid(0, 10);
    compose(state, source, options);
}
BENCHMARK(BM_ComposeSummaryTenDates)->Unit(benchmark::kMillisecond);

void BM_ComposeThreePages(benchmark::State &state)
{
    World &w = world();
    ReportSource source = reportSourceFromTable(w.ctx.table, QStringLiteral("North.pdb"));
    // Keeps the first 200 loggers; at one line each and 76 lines per page, that makes pages of 76,
    // 76 and 48.
    source.records.resize(200);
    ReportOptions options;
    options.today = QStringLiteral("2026/12/01");
    compose(state, source, options);
}
BENCHMARK(BM_ComposeThreePages)->Unit(benchmark::kMicrosecond);

} // namespace
