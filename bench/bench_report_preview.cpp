// The print preview on a full survey: opening it on the history report with All Loggers
// (7000 loggers of 50 readings, 357,000 lines), and a page change and a zoom change on that
// report beside the same on a 3-page report. A page or zoom change draws only the sheets in
// view, so it should cost the same for both.

#include "BenchContext.h"
#include "BenchWindows.h"
#include "SurveyGenerator.h"

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "report/PreviewWindow.h"
#include "report/ReportComposition.h"
#include "report/ReportPrint.h"
#include "report/ReportPrinter.h"

#include <QApplication>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct World : BenchContext
{
    QFont font = reportQFont(ReportFont());

    World()
    {
        initSurveyModule(ctx);
        generateSurvey(ctx.table, SurveyTable::Capacity, 42);
    }

    ReportSource source(int loggers) const
    {
        ReportSource s = reportSourceFromTable(ctx.table, QStringLiteral("North.pdb"));
        s.records.resize(size_t(loggers));
        return s;
    }

    // What Preview does: measure the page on the printer, compose, open the window and draw
    // the sheets in view.
    std::unique_ptr<PreviewWindow> open(const ReportSource &source, const ReportOptions &options)
    {
        QPrinter &printer = currentPrinter(ctx);
        const int linesPerPage = measureLinesPerPage(printer, font);
        auto preview = std::make_unique<PreviewWindow>(ctx, composeReport(ctx, source, options, linesPerPage), font,
                                                       printer.pageLayout(), printer.resolution());
        preview->resize(1000, 760);
        preview->show();
        draw(*preview);
        return preview;
    }

    static void draw(PreviewWindow &preview)
    {
        QWidget *image = preview.findChild<QWidget *>(QStringLiteral("PrintImage"));
        image->repaint();
        QApplication::processEvents();
    }
};

World &world()
{
    static World &w = keptUntilBenchmarkEnd(new World);
    return w;
}

ReportOptions historyAll()
{
    ReportOptions o;
    o.history = true;
    o.today = QStringLiteral("2026/12/01");
    return o;
}

ReportOptions newestAll()
{
    ReportOptions o;
    o.today = QStringLiteral("2026/12/01");
    return o;
}

void BM_OpenPreviewHistory7000(benchmark::State &state)
{
    World &w = world();
    const ReportSource source = w.source(SurveyTable::Capacity);
    int pages = 0;
    for (auto _ : state) {
        auto preview = w.open(source, historyAll());
        pages = preview->pageCount();
        state.PauseTiming();
        preview.reset(); // closing is not part of opening
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_OpenPreviewHistory7000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The 3-page report: 200 loggers, newest reading.
std::unique_ptr<PreviewWindow> &preview(bool full)
{
    static std::unique_ptr<PreviewWindow> history, small;
    // Closed before the survey they show.
    static const bool kept = (world(), atBenchmarkEnd([] { history.reset(); small.reset(); }), true);
    Q_UNUSED(kept);
    auto &p = full ? history : small;
    if (!p)
        p = full ? world().open(world().source(SurveyTable::Capacity), historyAll()) : world().open(world().source(200), newestAll());
    return p;
}

void pageChange(benchmark::State &state, bool full)
{
    PreviewWindow &p = *preview(full);
    p.home();
    bool down = true;
    for (auto _ : state) {
        if (down)
            p.pageDown();
        else
            p.pageUp();
        down = !down;
        World::draw(p);
    }
    state.counters["pages"] = p.pageCount();
}

void zoomChange(benchmark::State &state, bool full)
{
    PreviewWindow &p = *preview(full);
    p.home();
    p.pageDown();
    bool larger = true;
    for (auto _ : state) {
        p.setZoom(larger ? 110 : 100);
        larger = !larger;
        World::draw(p);
    }
    state.counters["pages"] = p.pageCount();
}

void BM_PageChangeHistory7000(benchmark::State &state) { pageChange(state, true); }
void BM_PageChangeThreePages(benchmark::State &state) { pageChange(state, false); }
void BM_ZoomChangeHistory7000(benchmark::State &state) { zoomChange(state, true); }
void BM_ZoomChangeThreePages(benchmark::State &state) { zoomChange(state, false); }
BENCHMARK(BM_PageChangeHistory7000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageChangeThreePages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomChangeHistory7000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomChangeThreePages)->Unit(benchmark::kMicrosecond);

} // namespace
