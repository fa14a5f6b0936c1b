#include "calendar/Calendar.h"

namespace vantrel {

void FillMonthList(MainWindow&) {}
void AttachCalendar(MainWindow&) {}

} // namespace vantrel
