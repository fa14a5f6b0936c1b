#include "app/WindowFit.h"

#include "holidays/HolidayStore.h"
#include "local/LocalSettings.h"
#include "model/AttendanceBook.h"
#include "platform/Screens.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace vantrel
{
namespace
{

// The group of this PC's settings that keeps the windows' places and sizes.
const QString SizesGroup = QStringLiteral("windows");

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

// Keeps the window's place and size as it closes.
class SizeKeeper : public QObject
{
public:
    SizeKeeper(QWidget* window, LocalSettings& settings, const QString& name)
        : QObject(window), m_window(window), m_settings(settings), m_name(name)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Close) {
            QString error;
            m_settings.setValue(SizesGroup, m_name, QString::fromLatin1(m_window->saveGeometry().toBase64()),
                                &error);
        }
        return false;
    }

private:
    QWidget* m_window;
    LocalSettings& m_settings;
    QString m_name;
};

// The place and size kept under `name`, as saveGeometry gave them; empty when none is kept.
QByteArray keptGeometry(const LocalSettings& settings, const AttendanceBook& book, const QString& name)
{
    const QJsonValue kept = settings.value(SizesGroup, name);
    QString text = kept.toString();
    QString error;
    if (!kept.isString())
        ReadOption(book.database(), name, &text, &error);
    return QByteArray::fromBase64(text.toLatin1());
}

} // namespace

void RememberWindowSize(QWidget* window, LocalSettings& settings, const AttendanceBook& book,
                        const QString& name, const QSize& wanted)
{
    KeepWindowSize(window, settings, name);
    if (!RestoreWindowSize(window, settings, book, name))
        FitWindow(window, wanted);
}

bool RestoreWindowSize(QWidget* window, const LocalSettings& settings, const AttendanceBook& book,
                       const QString& name)
{
    const QByteArray geometry = keptGeometry(settings, book, name);
    if (geometry.isEmpty() || !window->restoreGeometry(geometry))
        return false;
    if (!window->isMaximized())
        KeepWindowOnScreen(window);
    return true;
}

void KeepWindowSize(QWidget* window, LocalSettings& settings, const QString& name)
{
    new SizeKeeper(window, settings, name);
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
