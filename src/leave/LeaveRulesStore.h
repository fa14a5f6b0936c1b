#pragma once

// The leave rules as stored in the book's `options` table (widget-free; all values bound).

#include "leave/LeaveRules.h"

#include <QSqlDatabase>

namespace vantrel
{

inline const QString LeaveRulesOption = QStringLiteral("leave_rules");

// The stored rules; the defaults when none are stored. When the row cannot be read or is no
// rules, `rules` gets the defaults and the result is false with a Chinese `error`.
bool ReadLeaveRules(QSqlDatabase db, LeaveRules* rules, QString* error);
// Stores `rules`, replacing what was stored; rules that do not make sense (CheckLeaveRules) are
// refused unstored.
bool StoreLeaveRules(QSqlDatabase db, const LeaveRules& rules, QString* error);

} // namespace vantrel
