#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vantrel::platform
{

struct InputRequest {
    QString title;
    QString initialText;
    bool masked = false; // the entry is a secret: typed characters are not shown
    QString okText = QStringLiteral("确定");
    QString cancelText = QStringLiteral("取消");
};

// The modal input box: gives the typed text on OK and nothing on Cancel.
class InputBox
{
public:
    virtual ~InputBox() = default;
    virtual std::optional<QString> ask(QWidget* parent, const InputRequest& request) = 0;

    static InputBox& instance();
};

} // namespace vantrel::platform
