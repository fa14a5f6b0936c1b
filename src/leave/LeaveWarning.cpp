/*
 * Asks whether to record changes that leaveBeyondBalance warns about as of today's date. Without a
 * warning, or when the check fails, the changes go through.
 */
#include "leave/LeaveWarning.h"

#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

namespace vantrel
{

bool ConfirmLeaveBeyondBalance(QWidget* parent, const AttendanceBook& book, const QVector<DayChange>& changes)
{
    QString warning;
    QString error;
    if (!book.leaveBeyondBalance(changes, platform::Clock::currentDate(), &warning, &error) ||
        warning.isEmpty())
        return true;
    return platform::askYesNo(parent, QStringLiteral("%1\n\n仍要记录吗？").arg(warning),
                              QStringLiteral("假期余额不足"));
}

} // namespace vantrel
