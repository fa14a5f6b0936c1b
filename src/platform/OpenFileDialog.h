#pragma once

#include <QString>

class QWidget;

namespace vantrel::platform
{

// The open-file dialog: gives the chosen path of an existing file, or an empty text when cancelled.
class OpenFileDialog
{
public:
    virtual ~OpenFileDialog() = default;
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& filter) = 0;

    static OpenFileDialog& instance();
};

} // namespace vantrel::platform
