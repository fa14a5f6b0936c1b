#pragma once

#include <QRect>

namespace vantrel::platform
{

// The desktop's screens as windows may use them; tests give a screen of a chosen size.
class Screens
{
public:
    virtual ~Screens() = default;
    // The part of the screen at `point` (the primary one when none is there) that windows may
    // cover: the screen less its task bars and panels.
    virtual QRect availableArea(const QPoint& point) = 0;

    static Screens& instance();
};

} // namespace vantrel::platform
