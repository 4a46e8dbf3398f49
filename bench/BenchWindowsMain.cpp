// The main of every benchmark that drives windows: a QApplication (offscreen unless a display
// is asked for: the figures are the drawing's, not a screen's), Google Benchmark, then what
// the benchmarks kept, deleted while the application is still there.

#include "BenchWindows.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
std::vector<std::function<void()>> &teardowns()
{
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void atBenchmarkEnd(std::function<void()> teardown)
{
    teardowns().push_back(std::move(teardown));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto it = teardowns().rbegin(); it != teardowns().rend(); ++it)
        (*it)();
    teardowns().clear();
    return 0;
}
