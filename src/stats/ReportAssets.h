#pragma once

#include <QString>
#include <QStringList>

namespace vantrel
{

// The pictures the report page shows, carried in the program (":/stats/<name>").
const QStringList& ReportAssetNames();

// Writes the report pictures into `folder`, replacing earlier copies. False when any could
// not be written; `error` then names them.
bool WriteReportAssets(const QString& folder, QString* error);

} // namespace vantrel
