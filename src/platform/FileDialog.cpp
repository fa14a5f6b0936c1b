/*
 * Shows Qt's save dialog for FileDialog::instance unless Replacement<FileDialog>::current is set,
 * filling it from one SaveFileRequest.
 */
#include "platform/FileDialog.h"

#include "platform/Service.h"

#include <QDir>
#include <QFileDialog>

namespace vantrel::platform
{
namespace
{

class QtFileDialog final : public FileDialog
{
public:
    QString saveFileName(QWidget* parent, const SaveFileRequest& request) override
    {
        QFileDialog dialog(parent, request.title, request.folder, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        // The option is negated: confirmOverwrite true clears DontConfirmOverwrite, so the dialog
        // asks before replacing an existing file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        // Pre-fills the name box with proposedName inside the starting folder; folder "/tmp" and
        // name "a.bmp" give "/tmp/a.bmp".
        dialog.selectFile(QDir(request.folder).filePath(request.proposedName));
        // A cancelled dialog, or one accepted with no file, gives an empty text.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

} // namespace

FileDialog& FileDialog::instance()
{
    static QtFileDialog real;
    return Replacement<FileDialog>::current ? *Replacement<FileDialog>::current : real;
}

} // namespace vantrel::platform
