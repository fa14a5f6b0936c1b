#pragma once

// Before days are recorded: when they would take someone's annual leave or 调休 below what is due,
// the user is told and chooses whether to go on.

#include "store/DayStore.h"

#include <QVector>

class QWidget;

namespace vantrel
{

class AttendanceBook;

// True when the changes may be stored: they take no balance below 0, or the user chose to go on.
// Balances that cannot be read do not hold the recording up.
bool ConfirmLeaveBeyondBalance(QWidget* parent, const AttendanceBook& book,
                               const QVector<DayChange>& changes);

} // namespace vantrel
