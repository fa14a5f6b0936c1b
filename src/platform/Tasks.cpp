/*
 * Runs each task through a queued invocation on its context object, so the task runs from that
 * object's event loop; instance() returns a test's installed replacement when there is one.
 */
#include "platform/Tasks.h"

#include "platform/Service.h"

#include <QMetaObject>
#include <QObject>

namespace vantrel::platform
{
namespace
{

class QueuedTasks final : public Tasks
{
public:
    void post(QObject* context, Task task) override
    {
        QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
    }
};

} // namespace

Tasks& Tasks::instance()
{
    static QueuedTasks real;
    return Replacement<Tasks>::current ? *Replacement<Tasks>::current : real;
}

} // namespace vantrel::platform
