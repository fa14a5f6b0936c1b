#pragma once

// Who in a punch file is which employee: by 考勤号, then 工号, then name (an employee still
// employed before a leaver of the same name); the user's own matches first. Only stored
// employees are matched (their id keeps the punches). Widget-free.

#include "employees/Employee.h"

#include <QHash>
#include <QString>

namespace vantrel
{

class PunchMatcher
{
public:
    PunchMatcher(const Employees& employees, const QHash<QString, qint64>& matches);

    // The employee `who` (as a file gives it) is, or null when none.
    const Employee* find(const QString& who) const;

    // The 考勤号 each match gives an employee who has none yet: by employee id, only numbers no
    // employee has, one per employee (the first `who` in text order).
    QHash<qint64, QString> newClockNumbers() const;

private:
    const Employees& m_employees;
    QHash<QString, int> m_byMatch;
    QHash<QString, int> m_byClock;
    QHash<QString, int> m_byStaff;
    QHash<QString, int> m_byName;
    QHash<QString, qint64> m_matches;
};

} // namespace vantrel
