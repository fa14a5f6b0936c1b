#pragma once

// Print preview and printing of a period's summary or team sheet, drawn straight from its data as
// the PDF pages are (every column on the page, the title with the period and the heading row on
// each page, page numbers). The team sheet is printed landscape.

#include "export/PdfExport.h"

#include <functional>

class QBoxLayout;
class QWidget;

namespace vantrel
{

void PreviewPeriod(QWidget* parent, const PeriodExport& period, PeriodTables tables);
void PrintPeriod(QWidget* parent, const PeriodExport& period, PeriodTables tables);

// Reads the period to print when asked; false (the reason said to the user) when it cannot.
using ReadShownPeriod = std::function<bool(PeriodExport* period)>;

// Adds "打印…" (buttonPrint) and "打印预览" (buttonPrintPreview) to the bar of `window`.
void AddPrintButtons(QBoxLayout* bar, QWidget* window, PeriodTables tables, const ReadShownPeriod& read);

} // namespace vantrel
