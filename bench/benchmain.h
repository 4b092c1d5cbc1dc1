#pragma once
// The main every benchmark executable shares: the application, then the benchmarks the command
// line selects.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <functional>
#include <type_traits>

namespace tavro::bench {

// Runs the benchmarks under an application of type `App` (a QApplication on the offscreen
// platform unless QT_QPA_PLATFORM names another). `setUp` runs before the first benchmark (work
// that must not fall into any timing, such as generating the park); `tearDown` after the last,
// while the application still stands (what holds widgets goes there).
template <class App = QCoreApplication>
int runBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {},
                  const std::function<void()>& tearDown = {}) {
    if constexpr (std::is_base_of_v<QApplication, App>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (setUp) setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown) tearDown();
    return 0;
}

}  // namespace tavro::bench
