#pragma once

// The team sheet's way out: 导出 (everyone's month as XLSX, CSV or PDF), 打印… and 打印预览 of
// the month's sheet of the department shown (or of everyone), each read from the attendance book
// when clicked.

#include "app/Startup.h"

#include <QDate>
#include <QString>
#include <functional>

class QBoxLayout;
class QWidget;

namespace vantrel
{

class AttendanceBook;

// Adds the buttons buttonExport, buttonPrint and buttonPrintPreview to the bar of `window`;
// `shownMonth` gives the first day of the month on show (invalid: nothing to do) and
// `shownDepartment` the department on show (empty: every department).
void AddSheetOutputButtons(QBoxLayout* bar, QWidget* window, const AttendanceBook& book,
                           const DataPlaces& places, const std::function<QDate()>& shownMonth,
                           const std::function<QString()>& shownDepartment);

} // namespace vantrel
