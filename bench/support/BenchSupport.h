#pragma once
// Shared helpers of the benchmarks (database generators, running the benchmarks).

#include "support/BenchDatabase.h"

namespace vantrel::bench
{

// Runs the benchmarks named on the command line with their repetitions interleaved, so that the
// disk and the machine's load treat a measured operation and its reference alike.
void RunInterleaved(int argc, char** argv);

} // namespace vantrel::bench
