#pragma once

#include <functional>

// What a window benchmark makes once and keeps (a main window, a loaded map, a preview) must
// go while the QApplication still exists: a widget left to the static destructors outlives
// it and crashes the process on its way out. Made with keptUntilBenchmarkEnd, it is deleted
// by the shared main right after the benchmarks, newest first.
void atBenchmarkEnd(std::function<void()> teardown);

template <typename T>
T &keptUntilBenchmarkEnd(T *object)
{
    atBenchmarkEnd([object] { delete object; });
    return *object;
}
