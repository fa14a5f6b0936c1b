#include "legend/LeaveKindStore.h"

#include "store/RecordSet.h"

namespace vantrel
{

LeaveKinds DefaultLeaveKinds()
{
    return {};
}

bool ReadLeaveKinds(QSqlDatabase, LeaveKinds* kinds, QString*)
{
    kinds->clear();
    return true;
}

bool WriteLeaveKinds(QSqlDatabase, const LeaveKinds&, const LeaveKinds&, bool* conflict, QString* error)
{
    if (conflict)
        *conflict = false;
    return Fail(error, QStringLiteral("假别暂不能保存"));
}

} // namespace vantrel
