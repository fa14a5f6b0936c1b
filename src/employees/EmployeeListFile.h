#pragma once

// The list of employees written to a file: XLSX or CSV (UTF-8 with a byte order mark, as the
// program's other CSV files), a header row with the field titles the import maps back by itself,
// then one row per employee in list order. Written privately through a temporary file. Widget-free.

#include "employees/Employee.h"

#include <QString>

namespace vantrel
{

enum class EmployeeListFormat { Xlsx, Csv };

// The format a file name asks for: .csv is CSV, anything else XLSX.
EmployeeListFormat EmployeeListFormatOf(const QString& path);

// The CSV text of the list (with its byte order mark).
QByteArray EmployeeListCsv(const Employees& employees);

// Writes the list to `path`; false, with a Chinese `error`, and nothing left behind, on failure.
bool WriteEmployeeList(const QString& path, EmployeeListFormat format, const Employees& employees,
                       QString* error);

} // namespace vantrel
