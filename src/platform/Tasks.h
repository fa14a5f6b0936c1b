#pragma once

#include <functional>

class QObject;

namespace vantrel::platform
{

// Background tasks. They run on the user-interface thread after the current event has been
// handled, one after another in the order posted, so they may touch widgets and never overlap
// each other or any other use of the record set.
class Tasks
{
public:
    using Task = std::function<void()>;
    virtual ~Tasks() = default;
    // Runs `task` later unless `context` has been destroyed by then.
    virtual void post(QObject* context, Task task) = 0;

    static Tasks& instance();
};

inline void runInBackground(QObject* context, Tasks::Task task)
{
    Tasks::instance().post(context, std::move(task));
}

} // namespace vantrel::platform
