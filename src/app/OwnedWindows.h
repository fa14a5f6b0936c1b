#pragma once

#include <QWidget>
#include <utility>

namespace vantrel
{

// Brings the shown window of this kind that `owner` owns to the front, restoring it when
// minimised, and returns it; null when none is shown. A closed window may linger hidden until
// it is deleted, so only a shown one counts.
// Restores the window when minimised, raises it and gives it the focus.
inline void BringToFront(QWidget& window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

template <class Window> Window* BringShownWindowToFront(QWidget& owner)
{
    const auto windows = owner.findChildren<Window*>(Qt::FindDirectChildrenOnly);
    for (Window* window : windows) {
        if (window->isVisible()) {
            BringToFront(*window);
            return window;
        }
    }
    return nullptr;
}

// Brings the shown window of this kind to the front, or opens a new one owned by `owner`, made
// from `arguments` (by default from the owner alone).
template <class Window, class Owner, class... Arguments>
Window* ShowSingleWindow(Owner& owner, Arguments&&... arguments)
{
    if (Window* shown = BringShownWindowToFront<Window>(owner))
        return shown;
    Window* window = nullptr;
    if constexpr (sizeof...(Arguments) == 0)
        window = new Window(owner);
    else
        window = new Window(std::forward<Arguments>(arguments)...);
    window->show();
    return window;
}

} // namespace vantrel
