#pragma once

// The shared benchmark database: 200 employees "员工001".."员工200" in the roster, each with 5,000
// consecutive days of attendance records ending on 2026-12-31 (1,000,000 rows of `who`).

#include <QString>

namespace vantrel::bench
{

constexpr int BenchEmployeeCount = 200;
constexpr int BenchDaysPerEmployee = 5000;

// The name of employee i (1..200): "员工001".."员工200".
QString BenchEmployee(int i);

// The path of the benchmark database, generated on first use and cached under /tmp/vantrel-bench/
// (reused by later runs). Benchmarks that write should work on a copy (BenchDatabaseCopy).
// Empty when the database cannot be generated; the reason is printed.
QString BenchDatabasePath();

// Copies the benchmark database into `folder` under the program's database file name and returns
// the copy's path (empty on failure).
QString BenchDatabaseCopy(const QString& folder);

} // namespace vantrel::bench
