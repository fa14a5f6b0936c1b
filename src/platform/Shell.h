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
    virtual QString desktopFolder() = 0;

    static Shell& instance();
};

} // namespace vantrel::platform
