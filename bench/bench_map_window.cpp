// Map speed on a full-size survey: placing 7000 loggers' pins (the map window's load), and
// one frame of the map with all 7000 labelled pins after a pan and after a zoom step,
// drawn into a 1280 x 800 image.

#include "BenchContext.h"
#include "BenchWindows.h"
#include "SurveyGenerator.h"

#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"
#include "map/GpsWindow.h"
#include "map/MapView.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyLoader.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Members are built in declaration order, so the main window exists before the body writes and
// opens the survey; the document openSurvey returns is what every map here shows.
struct World : BenchContext
{
    QString path = dir.filePath(QStringLiteral("full.pdb"));
    MainWindow window{ctx};
    SurveyDocument *survey = nullptr;

    World()
    {
        initSurveyModule(ctx);
        writeGeneratedSurvey(ctx, path);
        survey = openSurvey(ctx, path);
        if (!survey)
            qFatal("cannot open the benchmark survey");
    }
};

World &world()
{
    // Made on the heap and handed to the shared main, so it is deleted after the benchmarks while
    // the QApplication still exists.
    static World &w = keptUntilBenchmarkEnd(new World);
    return w;
}

void BM_PlaceAllLoggers(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state) {
        // A new window each iteration, so every load places all pins from scratch.
        GpsWindow map(w.ctx, w.survey, nullptr);
        map.resize(1280, 800);
        if (!map.load() || map.mapView()->pinCount() != SurveyTable::Capacity)
            state.SkipWithError("placing failed");
        // Closing is kept out of the timing.
        state.PauseTiming();
        map.close();
        state.ResumeTiming();
    }
}
// Three runs, reporting only their mean, median and standard deviation.
BENCHMARK(BM_PlaceAllLoggers)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The map window loaded once, its map 1280 x 800, every pin in view with its label.
struct Frame
{
    GpsWindow map{world().ctx, world().survey, nullptr};
    QImage image{1280, 800, QImage::Format_ARGB32_Premultiplied};

    Frame()
    {
        map.load();
        map.mapView()->setFixedSize(1280, 800);
        map.adjustSize();
        // Lets the queued resize and layout events run before zoomToSet fits the view to the set.
        QApplication::processEvents();
        map.mapView()->zoomToSet(QStringLiteral("NewDataSet"));
    }
    void draw()
    {
        // Each call draws over the same image without clearing it.
        QPainter painter(&image);
        map.mapView()->renderMap(painter, image.rect());
    }
};

Frame &frame()
{
    // new Frame calls world() first, which registers World's teardown before Frame's; teardowns
    // run newest first, so the map goes before the survey and context it uses.
    static Frame &f = keptUntilBenchmarkEnd(new Frame);
    return f;
}

void BM_PanFrame(benchmark::State &state)
{
    Frame &f = frame();
    int k = 0;
    for (auto _ : state) {
        // With k starting at 0 this pans by 6, then 4, alternating.
        f.map.mapView()->pan((k++ % 2) ? 4 : 6);
        f.draw();
    }
    state.counters["pins"] = f.map.mapView()->pinCount();
}
BENCHMARK(BM_PanFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ZoomFrame(benchmark::State &state)
{
    Frame &f = frame();
    int k = 0;
    for (auto _ : state) {
        // Starts with zoomIn, then alternates with zoomOut.
        if (k++ % 2)
            f.map.mapView()->zoomOut();
        else
            f.map.mapView()->zoomIn();
        f.draw();
    }
    state.counters["zoom"] = f.map.mapView()->zoomLevel();
}
BENCHMARK(BM_ZoomFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
