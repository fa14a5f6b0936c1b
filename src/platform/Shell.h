#pragma once

#include <QString>
#include <QUrl>

namespace vantrel::platform
{

// The desktop shell: opens addresses in the default browser and names the user's folders.
class Shell
{
public:
    virtual ~Shell() = default;
    // Hands the address to the desktop; does not wait for the browser.
    virtual bool openUrl(const QUrl& url) = 0;
    // The user's folders by their usual places; a folder named here need not exist.
    virtual QString desktopFolder() = 0;
    virtual QString picturesFolder() = 0;
    virtual QString homeFolder() = 0;

    static Shell& instance();
};

// The folder a picture's save dialog starts in: the Desktop, else Pictures, else the home folder,
// the first of them that exists.
QString PictureSaveFolder(Shell& shell);

} // namespace vantrel::platform
