#pragma once

#include "app/Startup.h"

// Exporting from a window: the save dialog proposes "<who>_<period>.<ext>" in the user's
// Documents (or home) folder and asks before replacing a file; the file is written whole, with a
// progress dialog that can cancel once the work takes longer than half a second; the outcome is
// told in Chinese. A failed or cancelled export leaves no file.

#include "export/ExportFormat.h"
#include "platform/SafeFiles.h"

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

namespace vantrel
{

// Writes the export in the format to `path`, whole or not at all.
using WriteExportFile =
    std::function<bool(ExportFormat format, const QString& path, QString* error, const KeepGoing& keepGoing)>;

struct ExportJob {
    QString who; // an employee's name or "全员"
    QDate first;
    QDate last;
    WriteExportFile write;
};

// "全员_2015-03.xlsx" for a whole month, "甲_2015-03-02至2015-03-04.csv" for other periods.
QString ExportFileName(const QString& who, const QDate& first, const QDate& last, const QString& extension);

// The open database and the data folder, which no file the user saves may land on.
platform::ProtectedPlaces OpenDataPlaces(const DataPlaces& places);

// Asks where to save, then runs the job; a path on the program's own data is refused.
void RunExport(QWidget* parent, const ExportJob& job, const DataPlaces& places);

// A job that reads the period of the source's employees when it runs (cancellable), then writes it.
ExportJob PeriodExportJob(const ExportSource& source, const QString& who, const QDate& first,
                          const QDate& last);

} // namespace vantrel
