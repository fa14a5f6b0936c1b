#pragma once

// The punch rules as stored in the book's `options` table (widget-free; all values bound).

#include "punch/PunchRules.h"

#include <QSqlDatabase>

namespace vantrel
{

inline const QString PunchRulesOption = QStringLiteral("punch_rules");

// The stored rules; the defaults when none are stored. When the row cannot be read or is no
// rules, `rules` gets the defaults and the result is false with a Chinese `error`.
bool ReadPunchRules(QSqlDatabase db, PunchRules* rules, QString* error);
// Stores `rules`, replacing what was stored; rules that do not make sense together
// (CheckPunchRules) are refused unstored.
bool StorePunchRules(QSqlDatabase db, const PunchRules& rules, QString* error);

} // namespace vantrel
