/*
 * Gives the local date-time through Clock::instance, which returns Replacement<Clock>::current
 * when set and otherwise a SystemClock reading the system clock.
 */
#include "platform/Clock.h"

#include "platform/Service.h"

namespace vantrel::platform
{
namespace
{

class SystemClock final : public Clock
{
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

} // namespace

Clock& Clock::instance()
{
    static SystemClock real;
    return Replacement<Clock>::current ? *Replacement<Clock>::current : real;
}

} // namespace vantrel::platform
