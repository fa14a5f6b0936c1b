/*
 * Asks the questions that come before an employee leaves the list and returns the choice. Records
 * are counted only after the first yes. The second question, whether to set a leaving date
 * instead, is asked only for someone employed today who has records.
 */
#include "employees/EmployeeRemoval.h"

#include "employees/EmployeeListSaving.h"
#include "platform/MessageBox.h"
#include "store/EmployeeRecords.h"
#include "store/StoredValues.h"

namespace vantrel
{

RemovalChoice AskEmployeeRemoval(QWidget* parent, QSqlDatabase db, const Employee& employee,
                                 const QDate& today)
{
    if (!platform::askYesNo(parent,
                            QStringLiteral("是否从名单中删除 %1？\n%1 的考勤记录不会删除，仍保存在数据库中。")
                                .arg(employee.name)))
        return RemovalChoice::Keep;
    int records = 0;
    QString error;
    // An empty name skips the count, which leaves records at 0, so the answer becomes Remove with
    // no second question.
    if (!employee.name.isEmpty() && !CountEmployeeRecords(db, employee.name, &records, &error)) {
        platform::showNotice(parent, ListNotStoredText + error);
        return RemovalChoice::Keep;
    }
    // The && chain asks the second question only when records > 0 and the employee is employed
    // today. Yes gives SetLeft, no gives Remove.
    const bool offerLeaving =
        records > 0 && employee.employedOn(today) &&
        platform::askYesNo(
            parent, QStringLiteral("“%1”有 %2 条考勤记录。是否改为记录离职日期（%3），不从名单中删除？\n"
                                   "选“否”则从名单中删除。无论选哪一项，考勤记录都会保留。")
                        .arg(DisplayText(employee.name))
                        .arg(records)
                        .arg(today.toString(QStringLiteral("yyyy-MM-dd"))));
    return offerLeaving ? RemovalChoice::SetLeft : RemovalChoice::Remove;
}

} // namespace vantrel
