#include "roster/EmployeeList.h"

namespace vantrel {

void FillEmployeeList(MainWindow&) {}

} // namespace vantrel
