#pragma once

// One employee as the book keeps it: who the person is to the office (name, 工号, 部门), to the
// punch clock (考勤号), and the dates that decide in which months the person is listed and what
// leave the person is due. Widget-free.

#include <QDate>
#include <QString>
#include <QVector>

namespace vantrel
{

struct Employee {
    qint64 id = 0;       // the stored row's key; 0 for an employee not stored yet
    // An employee the book holds without a row (a name of the roster text) is numbered from 1 as
    // the book reads the roster: the number follows the person through the editors, so that a
    // rename is told from a removal and an addition until the change that stores the person.
    // 0 for every other employee.
    int provisional = 0;
    QString name;        // unique among the people currently employed
    QString staffNumber; // 工号, unique where set
    QString department;  // 部门
    QString clockNumber; // 考勤号, unique where set
    QDate hired;         // 入职日期
    QDate startedWork;   // 参加工作日期
    QDate left;          // 离职日期; null while employed
    QString note;        // 备注

    bool operator==(const Employee& other) const = default;

    // Still employed on `day` (no leaving date, or one after it).
    bool employedOn(const QDate& day) const { return !left.isValid() || left >= day; }
    // Listed in the month of `anyDay`: from the month of joining to the month of leaving.
    bool listedInMonth(const QDate& anyDay) const
    {
        const QDate first(anyDay.year(), anyDay.month(), 1);
        const QDate last = first.addMonths(1).addDays(-1);
        return (!hired.isValid() || hired <= last) && (!left.isValid() || left >= first);
    }
    // Listed in some day of the period from `first` to `last`.
    bool listedInPeriod(const QDate& first, const QDate& last) const
    {
        return (!hired.isValid() || hired <= last) && (!left.isValid() || left >= first);
    }
};

// The employees in list order.
using Employees = QVector<Employee>;

} // namespace vantrel
