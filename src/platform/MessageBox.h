#pragma once

#include <QString>

class QWidget;

namespace vantrel::platform
{

// Flags of a message box: 64 is an information icon with OK, 68 adds Yes and No instead of OK.
enum MessageFlags : int {
    MbInformation = 64,
    MbInformationYesNo = 68,
};

enum class Answer { Ok, Yes, No };

// The modal message box. Texts and titles are shown exactly as given.
class MessageBox
{
public:
    virtual ~MessageBox() = default;
    virtual Answer show(QWidget* parent, const QString& text, const QString& title, int flags) = 0;

    static MessageBox& instance();
};

// Shorthands for the two kinds of box the windows use.
void showNotice(QWidget* parent, const QString& text, const QString& title = QStringLiteral("提示"));
bool askYesNo(QWidget* parent, const QString& text, const QString& title = QStringLiteral("询问"));

} // namespace vantrel::platform
