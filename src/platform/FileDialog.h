#pragma once

#include <QString>

class QWidget;

namespace vantrel::platform
{

struct SaveFileRequest {
    QString title;
    QString folder;        // the folder the dialog starts in
    QString proposedName;  // file name proposed in the name box
    QString filter;        // e.g. "BMP位图(*.bmp)"
    QString defaultSuffix; // appended when the user types a name without one
    bool confirmOverwrite = true;
};

// The save-file dialog: gives the chosen path, or an empty text when cancelled.
class FileDialog
{
public:
    virtual ~FileDialog() = default;
    virtual QString saveFileName(QWidget* parent, const SaveFileRequest& request) = 0;

    static FileDialog& instance();
};

} // namespace vantrel::platform
