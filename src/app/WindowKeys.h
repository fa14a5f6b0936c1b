#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

namespace vantrel
{

// Escape in `window` runs `cancel` (closing it without keeping anything); Enter and Return click
// the focused push button, or else `defaultButton` (when given). Keys the focused control uses
// itself (a line break in a text box, a list's open pop-up) stay with it.
void SetWindowKeys(QWidget* window, QAbstractButton* defaultButton, std::function<void()> cancel);

} // namespace vantrel
