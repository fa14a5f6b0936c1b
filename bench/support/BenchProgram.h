#pragma once

#include "app/MainWindow.h"

#include <QTemporaryDir>
#include <memory>

namespace vantrel::bench
{

// The program's main window started on a copy of the benchmark database in a temporary folder,
// its queued start-up work done; `window` is null when it could not start.
struct BenchProgram {
    BenchProgram();
    ~BenchProgram();

    QTemporaryDir root;
    std::unique_ptr<MainWindow> window;
    QString databasePath;
};

} // namespace vantrel::bench
