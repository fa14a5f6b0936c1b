#pragma once

#include <QDate>
#include <QDateTime>

namespace vantrel::platform
{

// The current local date-time; tests fix it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() = 0;

    static Clock& instance();
    static QDateTime currentDateTime() { return instance().now(); }
    static QDate currentDate() { return instance().now().date(); }
};

} // namespace vantrel::platform
