#pragma once

// Windows that fit the screen: a window opens at the size that shows its content, no larger than
// the screen's free area (task bars and panels excluded), and wholly inside it.

#include <QSize>

class QString;
class QWidget;

namespace vantrel
{

class AttendanceBook;

// Room a window's frame and title bar take around its client area.
inline constexpr QSize FrameAllowance(16, 40);

// Sizes the (not yet shown) window to `wanted`, shrunk to the free area of its screen, and moves
// it inside that area.
void FitWindow(QWidget* window, const QSize& wanted);

// Moves the window inside the free area of its screen, shrinking it where it is larger.
void KeepWindowOnScreen(QWidget* window);

// Gives the window the place and size the book stores under `option` (kept on the screen), or
// else `wanted` fitted to the screen, and stores them whenever the window closes. Storing is a
// convenience: when it fails the window simply opens at `wanted` the next time.
void RememberWindowSize(QWidget* window, AttendanceBook& book, const QString& option, const QSize& wanted);

} // namespace vantrel
