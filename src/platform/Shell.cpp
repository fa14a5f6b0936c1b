/*
 * Gives the desktop shell through Qt: QtShell passes each call to QDesktopServices, QStandardPaths
 * or QDir, and Shell::instance returns a test's installed replacement when there is one, so
 * PictureSaveFolder can run against either.
 */
#include "platform/Shell.h"

#include "platform/Service.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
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
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    QString picturesFolder() override
    {
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    }
    QString homeFolder() override { return QDir::homePath(); }
};

} // namespace

QString PictureSaveFolder(Shell& shell)
{
    // An empty path or one that is not an existing directory moves on to the next folder; the home
    // folder is returned without being checked.
    for (const QString& folder : {shell.desktopFolder(), shell.picturesFolder()}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return shell.homeFolder();
}

Shell& Shell::instance()
{
    static QtShell real;
    return Replacement<Shell>::current ? *Replacement<Shell>::current : real;
}

} // namespace vantrel::platform
