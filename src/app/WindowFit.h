#pragma once

// Windows that fit the screen: a window opens at the size that shows its content, no larger than
// the screen's free area (task bars and panels excluded), and wholly inside it.

#include <QSize>

class QString;
class QWidget;

namespace vantrel
{

class AttendanceBook;
class LocalSettings;

// Room a window's frame and title bar take around its client area.
inline constexpr QSize FrameAllowance(16, 40);

// Sizes the (not yet shown) window to `wanted`, shrunk to the free area of its screen, and moves
// it inside that area.
void FitWindow(QWidget* window, const QSize& wanted);

// Moves the window inside the free area of its screen, shrinking it where it is larger.
void KeepWindowOnScreen(QWidget* window);

// Gives the window the place and size this PC's settings keep under `name` (kept on the screen),
// or else `wanted` fitted to the screen, and keeps them whenever the window closes. Keeping them is
// a convenience: when the settings cannot be written the window simply opens at `wanted` the next
// time.
void RememberWindowSize(QWidget* window, LocalSettings& settings, const AttendanceBook& book,
                        const QString& name, const QSize& wanted);

// Gives the window the place and size kept under `name` (kept on the screen): those of this PC's
// settings, or while they keep none, those earlier versions stored in `book`. False, with the
// window untouched, when there are none that can be used.
bool RestoreWindowSize(QWidget* window, const LocalSettings& settings, const AttendanceBook& book,
                       const QString& name);

// Keeps the window's place and size under `name` in this PC's settings whenever it closes.
void KeepWindowSize(QWidget* window, LocalSettings& settings, const QString& name);

} // namespace vantrel
