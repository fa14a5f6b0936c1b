#pragma once
// Shared helpers of the benchmarks (database generators, timing of whole processes).

#include "support/BenchDatabase.h"
