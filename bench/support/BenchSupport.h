#pragma once

// Shared helpers of the benchmarks (database generators, running the benchmarks).

#include "support/BenchDatabase.h"

#include <benchmark/benchmark.h>
#include <vector>

class QSqlQuery;

namespace vantrel::bench
{

// Runs the benchmarks named on the command line with their repetitions interleaved, so that the
// disk and the machine's load treat a measured operation and its reference alike.
void RunInterleaved(int argc, char** argv);

// Gives freed memory back to the system and resets the process's peak resident size, so the next
// reading shows the peak from here on.
void ResetPeakMemory();
// The process's peak resident size (its high-water mark) in megabytes.
double PeakMegabytes();

// Reads every row of the executed query, each of its first `columns` values, as a program showing
// them would; returns the number of rows.
int ReadEveryRow(QSqlQuery& query, int columns);

// Reports the medians of a program's times and of its reference's, in milliseconds, and their
// ratio as the benchmark's counters program_ms, reference_ms and ratio.
void ReportMediansBeside(benchmark::State& state, std::vector<double>& programMs,
                         std::vector<double>& referenceMs);

} // namespace vantrel::bench
