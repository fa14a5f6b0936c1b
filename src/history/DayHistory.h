#pragma once

// The history of employees' days: a day's value as the history keeps it (compact JSON of the
// category, the kind of leave, the afternoon of a split day and the remark; empty for a day
// without any), and the rows a batch of day writes leaves.

#include "history/HistoryEntry.h"
#include "legend/LeaveKinds.h"
#include "legend/LegendStore.h"
#include "store/DayStore.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace vantrel
{

// The day's value: `mark` and `remark` as stored.
struct DayState {
    DayMark mark;
    QString remark;
    bool operator==(const DayState&) const = default;
};

QString DayStateText(const DayState& state);
// The state a text of DayStateText names; false for a text it cannot have written.
bool DayStateOf(const QString& text, DayState* state);
// The change that puts the day back to the state `text` names (an empty text clears the day);
// false for a text DayStateText cannot have written.
bool DayChangeOf(const QString& employee, const QDate& day, const QString& text, DayChange* change);
// The value in words ("上午 请假（年假）/ 下午 正常上班；备注：…"; "（无）" for none).
QString DayStateWords(const QString& text, const LegendEntries& legend, const LeaveKinds& kinds);

// The history rows of writing `changes` over what the days held (read here, one query), one row
// per day whose value the batch changes; for the days writer, inside its transaction before the
// writes. `kind` is the rows' kind.
bool DayHistoryOf(QSqlDatabase db, const QVector<DayChange>& changes, const QString& kind,
                  QVector<HistoryChange>* rows, QSqlError* error);

// The table the days' rows name.
extern const QString DayTable;

} // namespace vantrel
