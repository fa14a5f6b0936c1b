/*
 * Builds a modal dialog with one line edit and two buttons for InputBox::instance, which returns
 * Replacement<InputBox>::current when set. The edit starts with request.initialText and hides what
 * is typed when request.masked is set; the buttons carry the request's texts.
 */
#include "platform/InputBox.h"

#include "platform/Service.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::platform
{
namespace
{

class QtInputBox final : public InputBox
{
public:
    std::optional<QString> ask(QWidget* parent, const InputRequest& request) override
    {
        QDialog dialog(parent);
        dialog.setWindowTitle(request.title);
        auto* edit = new QLineEdit(request.initialText, &dialog);
        edit->setObjectName(QStringLiteral("inputEdit"));
        edit->setEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
        edit->setMinimumWidth(280);
        auto* buttons = new QDialogButtonBox(&dialog);
        QPushButton* ok = buttons->addButton(request.okText, QDialogButtonBox::AcceptRole);
        buttons->addButton(request.cancelText, QDialogButtonBox::RejectRole);
        // As the default button, OK is pressed by Enter in the edit.
        ok->setDefault(true);
        // Mapping the roles to accept and reject makes Cancel, Escape and closing the window all
        // end in a result other than Accepted.
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(buttons);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The edit is a child of the dialog, so its text is read here, before the dialog leaves
        // scope.
        return edit->text();
    }
};

} // namespace

InputBox& InputBox::instance()
{
    static QtInputBox real;
    return Replacement<InputBox>::current ? *Replacement<InputBox>::current : real;
}

} // namespace vantrel::platform
