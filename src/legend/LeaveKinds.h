#pragma once

// The kinds of leave (假别) a category may have, as stored in table `leave_kinds`. Widget-free.

#include <QString>
#include <QVector>

namespace vantrel
{

struct LeaveKind {
    int id = 0;       // 0 for a kind not stored yet
    int category = 0; // 1..8
    QString name;
    bool operator==(const LeaveKind&) const = default;
};
// In list order: by category, then each category's kinds in the user's order.
using LeaveKinds = QVector<LeaveKind>;

// The id of the first kind named `name` (kinds of different categories may share a name); 0 when
// none is.
inline int LeaveKindId(const LeaveKinds& kinds, const QString& name)
{
    for (const LeaveKind& kind : kinds) {
        if (kind.name == name)
            return kind.id;
    }
    return 0;
}

// The mark a kind shows in a cell: its name's first character.
inline QString KindMark(const QString& name)
{
    return name.left(1);
}

} // namespace vantrel
