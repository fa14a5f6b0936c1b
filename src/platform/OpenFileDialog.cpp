/*
 * Opens Qt's open-file dialog for OpenFileDialog::instance unless
 * Replacement<OpenFileDialog>::current is set.
 */
#include "platform/OpenFileDialog.h"

#include "platform/Service.h"

#include <QFileDialog>

namespace vantrel::platform
{
namespace
{

class QtOpenFileDialog final : public OpenFileDialog
{
public:
    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override
    {
        // The empty folder argument lets Qt choose where the dialog starts; a cancel gives an
        // empty text.
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    }
};

} // namespace

OpenFileDialog& OpenFileDialog::instance()
{
    static QtOpenFileDialog real;
    return Replacement<OpenFileDialog>::current ? *Replacement<OpenFileDialog>::current : real;
}

} // namespace vantrel::platform
