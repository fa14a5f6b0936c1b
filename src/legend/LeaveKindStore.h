#pragma once

// The kinds of leave as stored (table `leave_kinds`). Widget-free.

#include "legend/LeaveKinds.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace vantrel
{

inline const QString LeaveKindTable = QStringLiteral("leave_kinds");

// The kinds a new book starts with: 休假 → 年假, 调休, 婚假, 产假, 丧假; 请假 → 事假, 病假 (ids 0).
LeaveKinds DefaultLeaveKinds();

// Creates table `leave_kinds` with the default kinds, inside the caller's transaction.
bool CreateLeaveKindTable(QSqlDatabase db, QSqlError* error);

// Reads the stored kinds in list order (by category, then each one's order). A book without the
// table (an older schema read as it is) has none.
bool ReadLeaveKinds(QSqlDatabase db, LeaveKinds* kinds, QString* error);

// Stores `kinds` in one transaction, provided the stored ones are still `expected` (`conflict`
// set when they are not: nothing is stored then). Kinds with id 0 are added; stored kinds missing
// from `kinds` are removed, unless some day records them (refused, nothing stored). Names are
// trimmed, must not be empty and must be distinct within a category.
bool WriteLeaveKinds(QSqlDatabase db, const LeaveKinds& expected, const LeaveKinds& kinds, bool* conflict,
                     QString* error);

} // namespace vantrel
