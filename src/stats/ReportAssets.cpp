/*
 * Copies the report page's pictures out of the program's resources into a folder through the
 * platform file service. Every name is tried even after one fails, and all failures are collected
 * into a single message.
 */
#include "stats/ReportAssets.h"

#include "platform/Files.h"

#include <QFile>

namespace vantrel
{
namespace
{

bool writeAsset(const QString& folder, const QString& name, QString* reason)
{
    // The folder is joined to the name with no separator added, so callers pass a folder that ends
    // in one.
    QFile resource(QStringLiteral(":/stats/") + name);
    if (!resource.open(QIODevice::ReadOnly)) {
        *reason = resource.errorString();
        return false;
    }
    return platform::Files::instance().writePrivate(folder + name, resource.readAll(), reason);
}

} // namespace

const QStringList& ReportAssetNames()
{
    static const QStringList names = {
        QStringLiteral("pic1.gif"), QStringLiteral("pic2.gif"),       QStringLiteral("pic3.gif"),
        QStringLiteral("pic4.gif"), QStringLiteral("pic5.gif"),       QStringLiteral("pic6.gif"),
        QStringLiteral("pic7.gif"), QStringLiteral("pic8.gif"),       QStringLiteral("pic9.gif"),
        QStringLiteral("20.gif"),   QStringLiteral("blue32_066.gif"),
    };
    return names;
}

bool WriteReportAssets(const QString& folder, QString* error)
{
    QStringList failed;
    for (const QString& name : ReportAssetNames()) {
        QString reason;
        if (!writeAsset(folder, name, &reason))
            failed.append(folder + name + QStringLiteral(": ") + reason);
    }
    // On success `error` is set to an empty text. Otherwise it gets one line per failed picture,
    // giving its path and reason.
    if (error)
        *error = failed.join(u'\n');
    return failed.isEmpty();
}

} // namespace vantrel
