#pragma once

// The history of days moved from one employee's name to another (a rename): what the days of the
// names involved held before the move beside what they hold after it, one row per day whose value
// changed, written in the move's transaction.

#include "history/HistoryEntry.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVector>

namespace vantrel
{

// The days' values of some employees, read before and again after a move among them.
class MovedDaysHistory
{
public:
    // Reads what the days of `employees` hold now; nothing where the book keeps no history.
    bool readBefore(QSqlDatabase db, const QStringList& employees, QSqlError* error);
    // Reads them again and writes one row of `kind` per day whose value the move changed (the
    // day left by the old name, the day it joined under the new one), inside the caller's
    // transaction.
    bool writeAfter(QSqlDatabase db, const QString& kind, QSqlError* error);

private:
    // DayStateText of every stored day, by DayHistoryKey.
    using DayTexts = QHash<QString, QString>;
    bool readDays(QSqlDatabase db, DayTexts* days, QSqlError* error) const;

    bool m_keeps = false;
    QStringList m_employees;
    DayTexts m_before;
};

} // namespace vantrel
