/*
 * Helpers the benchmarks share: starting Google Benchmark with random interleaving forced on,
 * resetting and reading the Linux peak resident size through /proc, draining a query's values, and
 * reporting the median times of a program and its reference as counters.
 */
#include "support/BenchSupport.h"

#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vector>

namespace vantrel::bench
{

void RunInterleaved(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    // The flag goes right after the program name. Initialize may shorten and reorder the
    // arguments, so it gets the vector's own count.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

void ResetPeakMemory()
{
    malloc_trim(0); // memory an earlier run freed no longer counts as resident
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs resets the VmHWM high-water mark; when the file cannot be opened,
    // the peak stays as it was.
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

double PeakMegabytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

int ReadEveryRow(QSqlQuery& query, int columns)
{
    int rows = 0;
    while (query.next()) {
        for (int column = 0; column < columns; ++column)
            benchmark::DoNotOptimize(query.value(column));
        ++rows;
    }
    return rows;
}

void ReportMediansBeside(benchmark::State& state, std::vector<double>& programMs,
                         std::vector<double>& referenceMs)
{
    const auto median = [](std::vector<double>& values) {
        // nth_element reorders the caller's vectors in place. With an even count the upper middle
        // is taken, index 2 of four. Both vectors must be non-empty.
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    const double programMedian = median(programMs);
    const double referenceMedian = median(referenceMs);
    state.counters["program_ms"] = programMedian;
    state.counters["reference_ms"] = referenceMedian;
    // The ratio is above 1 when the program is slower than its reference.
    state.counters["ratio"] = programMedian / referenceMedian;
}

} // namespace vantrel::bench
