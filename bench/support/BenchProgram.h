#pragma once

// The program's main window started on a copy of the benchmark database, in folders of its own.

#include "app/MainWindow.h"

#include <QTemporaryDir>
#include <memory>

namespace vantrel::bench
{

struct BenchProgram {
    QTemporaryDir root;
    std::unique_ptr<MainWindow> window; // null when the program did not start
    QString databasePath;

    BenchProgram();
};

} // namespace vantrel::bench
