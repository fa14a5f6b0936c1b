#pragma once

#include "app/MainWindow.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace vantrel::bench
{

// The program's main window started on a copy of the benchmark database in a temporary folder,
// its queued start-up work and the day's backup done; `window` is null when it could not start.
struct BenchProgram {
    BenchProgram();
    ~BenchProgram();

    QTemporaryDir root;
    std::unique_ptr<MainWindow> window;
    QString databasePath;
};

// The main() of a benchmark that shows windows: offscreen unless told otherwise, a QApplication,
// every benchmark run interleaved, then the program's window closed while the application lives.
int RunWindowBenchmarks(int argc, char** argv, const std::function<BenchProgram&()>& program);

} // namespace vantrel::bench
