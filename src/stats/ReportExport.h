#pragma once

// Taking the report on show out of the program: as a picture file, or to the printer.

#include <QString>

class QWidget;

namespace vantrel
{

class ReportView;

// Asks where to save (on the Desktop, proposing `employee` + "_", as a BMP picture) and writes
// what the view shows as a 24-bit BMP. A cancel writes nothing; a failed write is said.
void SaveReportPicture(QWidget* parent, ReportView* view, const QString& employee);

// The print preview of the whole report, drawn from its data, with `title` (or the employee's name)
// at the head of each page; nothing when no report is shown.
void PreviewReport(QWidget* parent, ReportView* view, const QString& title = {});

} // namespace vantrel
