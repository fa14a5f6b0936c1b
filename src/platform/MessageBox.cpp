/*
 * Shows a Qt information box for MessageBox::instance unless Replacement<MessageBox>::current is
 * set; showNotice and askYesNo go through instance(), so a replacement also takes their calls.
 */
#include "platform/MessageBox.h"

#include "platform/Service.h"

#include <QMessageBox>

namespace vantrel::platform
{
namespace
{

class QtMessageBox final : public MessageBox
{
public:
    Answer show(QWidget* parent, const QString& text, const QString& title, int flags) override
    {
        // Only the low four bits choose the buttons: 68 & 0x0F is 4, giving Yes and No, while 64 &
        // 0x0F is 0, giving OK.
        const bool yesNo = (flags & 0x0F) == 4;
        QMessageBox box(QMessageBox::Information, title, text,
                        yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
        const int result = box.exec();
        // An OK-only box always answers Ok, whatever closed it.
        if (!yesNo)
            return Answer::Ok;
        // Anything but Yes, such as closing the window, counts as No.
        return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
};

} // namespace

MessageBox& MessageBox::instance()
{
    static QtMessageBox real;
    return Replacement<MessageBox>::current ? *Replacement<MessageBox>::current : real;
}

void showNotice(QWidget* parent, const QString& text, const QString& title)
{
    MessageBox::instance().show(parent, text, title, MbInformation);
}

bool askYesNo(QWidget* parent, const QString& text, const QString& title)
{
    return MessageBox::instance().show(parent, text, title, MbInformationYesNo) == Answer::Yes;
}

} // namespace vantrel::platform
