/*
 * Installs an event filter on a window that turns an unmodified Escape into the cancel callback
 * and Enter or Return into a button click. The key is consumed only when it acts; otherwise it
 * passes on.
 */
#include "app/WindowKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace vantrel
{
namespace
{

// Sees the keys that reached the window because no control inside it took them.
class WindowKeyFilter : public QObject
{
public:
    WindowKeyFilter(QWidget* window, QAbstractButton* defaultButton, std::function<void()> cancel)
        : QObject(window), m_window(window), m_default(defaultButton), m_cancel(std::move(cancel))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto* press = static_cast<QKeyEvent*>(event);
        // Any modifier except the keypad flag lets the key through, so Ctrl+Enter or Shift+Escape
        // are not handled here, while the numeric pad's Enter still counts.
        if (press->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (press->key() == Qt::Key_Escape) {
            m_cancel();
            return true;
        }
        if (press->key() != Qt::Key_Return && press->key() != Qt::Key_Enter)
            return false;
        // A focused push button outside this window is ignored in favour of the default. The
        // default is held by QPointer, so if it is deleted the check below lets the key pass.
        QAbstractButton* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || !m_window->isAncestorOf(button))
            button = m_default;
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

private:
    QWidget* m_window;
    QPointer<QAbstractButton> m_default;
    std::function<void()> m_cancel;
};

} // namespace

void SetWindowKeys(QWidget* window, QAbstractButton* defaultButton, std::function<void()> cancel)
{
    window->installEventFilter(new WindowKeyFilter(window, defaultButton, std::move(cancel)));
}

} // namespace vantrel
