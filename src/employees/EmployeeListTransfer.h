#pragma once

// The list of employees to and from files, as 员工档案 offers it: the export asks where to save
// (XLSX or CSV by the name chosen); the import asks for a file, reads it and opens its preview.

#include "employees/EmployeeImport.h"

class QWidget;

namespace vantrel
{

class EmployeeImportDialog;
class LocalSettings;

// Writes `employees` where the user chooses; tells the user how it went. False when cancelled or failed.
bool ExportEmployeeList(QWidget* parent, const Employees& employees);

// Asks for a file and opens the preview of its import into `existing`: the columns mapped as they
// were chosen for the last file with the same header on this PC, else guessed from the header.
// Null when cancelled or the file cannot be read (the user is told why). The preview is open, not
// yet answered; once it is accepted, its columns are remembered in `settings`.
EmployeeImportDialog* OpenEmployeeImport(QWidget* parent, const Employees& existing, const QDate& today,
                                         LocalSettings& settings);

} // namespace vantrel
