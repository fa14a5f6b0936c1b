/*
 * Hands out the chart views: from a module beside the executable, found through its exported entry
 * point, when VANTREL_CHARTS_MODULE names that module, or else from the views linked into the
 * program.
 */
#include "charts/ChartViews.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifndef VANTREL_CHARTS_MODULE
#include "charts/QtChartViews.h"
#endif

namespace vantrel
{

ChartViews* LoadedChartViews(QString* error)
{
#ifdef VANTREL_CHARTS_MODULE
    using Entry = ChartViews* (*)();
    static QString failure;
    // Function statics are initialised once, so a load that failed is never tried again, and every
    // later call gets the same pointer or the kept failure text.
    static ChartViews* const loaded = []() -> ChartViews* {
        const QString folder = QCoreApplication::applicationDirPath();
        const QString path =
            QFileInfo(QDir(folder).filePath(QStringLiteral(VANTREL_CHARTS_MODULE))).absoluteFilePath();
        // Left loaded: the views live until the program ends.
        QLibrary library(path);
        const auto entry = reinterpret_cast<Entry>(library.resolve("vantrel_chart_views"));
        if (!entry) {
            failure = QStringLiteral("无法载入图表模块 %1：%2")
                          .arg(QDir::toNativeSeparators(path), library.errorString());
            return nullptr;
        }
        return entry();
    }();
    if (!loaded && error)
        *error = failure;
    return loaded;
#else
    Q_UNUSED(error);
    return vantrel_chart_views();
#endif
}

} // namespace vantrel
