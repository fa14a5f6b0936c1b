#pragma once

// The statistics report as an HTML page: the report template filled from a ReportModel,
// written to the report file as GBK bytes.

#include "stats/ReportModel.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace vantrel
{

// The captions of legend categories 1..8 (captions[n - 1] for category n).
using LegendCaptions = std::array<QString, LegendCount>;

// The page, the day row and the count line, with their "{/name}" placeholders.
const QString& ReportTemplate();
const QString& RowTemplate();
const QString& CountLineTemplate();

// The report file's name in the data folder.
inline const QString ReportFileName = QStringLiteral("temp.htm");

// "2015/03/02" -> "2015年03月02日".
QString DisplayDate(const QString& dateKey);
// The grey weekday after a display date: "(星期一)" .. "(星期六)", "(<b>星期日</b>)" for Sundays;
// empty when the text is not a date.
QString WeekdayLabel(const QString& displayDate);

// Text as typed, safe inside the page: markup characters and placeholder braces become
// character references, and so does any character the GBK page cannot hold.
QString EscapeUserText(const QString& text);

// The filled page. The model must have at least one row.
QString BuildReportPage(const ReportModel& model, const QString& employee, const LegendCaptions& captions);

// The page as the report file holds it: GBK bytes, no byte-order mark.
QByteArray ReportPageBytes(const QString& page);

// Writes the page to `folder` + ReportFileName; false with the reason when it cannot.
bool WriteReportPage(const QString& folder, const QString& page, QString* error);

} // namespace vantrel
