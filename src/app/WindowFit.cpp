#include "app/WindowFit.h"

#include "holidays/HolidayStore.h"
#include "model/AttendanceBook.h"
#include "platform/Screens.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace vantrel
{
namespace
{

// What the window's frame and title bar add to its size: as the desktop draws them once the
// window is shown, an allowance before.
QSize frameExtra(const QWidget* window)
{
    if (window->isVisible()) {
        const QSize extra = window->frameGeometry().size() - window->size();
        if (extra.isValid())
            return extra;
    }
    return FrameAllowance;
}

// Stores the window's place and size as it closes.
class SizeKeeper : public QObject
{
public:
    SizeKeeper(QWidget* window, AttendanceBook& book, const QString& option)
        : QObject(window), m_window(window), m_book(book), m_option(option)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Close) {
            QString error;
            StoreOption(m_book.database(), m_option, QString::fromLatin1(m_window->saveGeometry().toBase64()),
                        &error);
        }
        return false;
    }

private:
    QWidget* m_window;
    AttendanceBook& m_book;
    QString m_option;
};

} // namespace

void RememberWindowSize(QWidget* window, AttendanceBook& book, const QString& option, const QSize& wanted)
{
    new SizeKeeper(window, book, option);
    QString stored;
    QString error;
    if (ReadOption(book.database(), option, &stored, &error) && !stored.isEmpty() &&
        window->restoreGeometry(QByteArray::fromBase64(stored.toLatin1()))) {
        KeepWindowOnScreen(window);
        return;
    }
    FitWindow(window, wanted);
}

void FitWindow(QWidget* window, const QSize& wanted)
{
    window->resize(wanted.expandedTo(window->minimumSize()));
    KeepWindowOnScreen(window);
}

void KeepWindowOnScreen(QWidget* window)
{
    const QRect area = platform::Screens::instance().availableArea(window->frameGeometry().center());
    if (area.isEmpty())
        return;
    const QSize extra = frameExtra(window);
    const QSize size = window->size().boundedTo(area.size() - extra).expandedTo(window->minimumSize());
    window->resize(size);
    // A window's position is its frame's.
    const QSize frame = size + extra;
    const int x =
        std::clamp(window->x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y =
        std::clamp(window->y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    window->move(x, y);
}

} // namespace vantrel
