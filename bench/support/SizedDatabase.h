#pragma once

// Benchmark databases of a given total size in which one employee ("十年员工") holds the same
// 3,650 days whatever the size, so a query of that employee can be timed against the size of the
// file. The other records belong to numbered employees. The file carries the covering index of
// the report and month queries. Generated once into /tmp/vantrel-bench/sized/ and reused.

#include <QString>

namespace vantrel::bench
{

constexpr int SizedEmployeeDays = 3650;
QString SizedEmployee();

// The path of the database holding `records` records in all (at least SizedEmployeeDays); empty,
// with the reason printed, when it cannot be generated.
QString SizedBenchDatabase(qint64 records);

} // namespace vantrel::bench
