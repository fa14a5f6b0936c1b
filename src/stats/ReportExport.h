#pragma once

// Taking the report on show out of the program: as a picture file, or to the printer.

#include "app/Startup.h"

#include <QDate>
#include <QString>

class QWidget;

namespace vantrel
{

class ReportView;

// Asks where to save (on the Desktop, proposing "<employee>_<period>.bmp"; the period is invalid
// for all records) and writes what the view shows as a 24-bit BMP, or as PNG when the chosen name
// ends in .png; never onto the program's own `places`. A cancel writes nothing; a failed write is said.
void SaveReportPicture(QWidget* parent, ReportView* view, const QString& employee, const QDate& first,
                       const QDate& last, const DataPlaces& places);

// The print preview of the whole report, drawn from its data, with `title` (or the employee's name)
// at the head of each page; nothing when no report is shown.
void PreviewReport(QWidget* parent, ReportView* view, const QString& title = {});

} // namespace vantrel
