#include "platform/Shell.h"

#include "platform/Service.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>

namespace vantrel::platform
{
namespace
{

class QtShell final : public Shell
{
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    QString desktopFolder() override
    {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        return desktop.isEmpty() ? QDir::homePath() : desktop;
    }
};

} // namespace

Shell& Shell::instance()
{
    static QtShell real;
    return Replacement<Shell>::current ? *Replacement<Shell>::current : real;
}

} // namespace vantrel::platform
