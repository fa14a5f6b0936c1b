/*
 * Stores the edited employee list through AttendanceBook and asks the user the questions that come
 * with it. ConfirmRecordMerges is meant to run before storing. For each rename whose old name
 * leaves the list, it counts the records under both names and asks before they merge.
 * StoreEmployeeList then tries the change against the list shown; on a conflict it lets the user
 * replace the newer list or drop the edit.
 */
#include "employees/EmployeeListSaving.h"

#include "employees/EmployeeTable.h"
#include "model/AttendanceBook.h"
#include "platform/MessageBox.h"
#include "store/EmployeeRecords.h"
#include "store/StoredValues.h"

#include <algorithm>

namespace vantrel
{

namespace
{

bool confirmMerge(QWidget* parent, const AttendanceBook& book, const QString& from, const QString& to)
{
    QSqlDatabase db = book.database();
    int held = 0;
    int moving = 0;
    QString error;
    // A failed count under either name stops with a notice, and the caller treats the merge as
    // declined.
    if (!CountEmployeeRecords(db, to, &held, &error) || !CountEmployeeRecords(db, from, &moving, &error)) {
        platform::showNotice(parent, ListNotStoredText + error);
        return false;
    }
    // A target name with no records needs no question; the rename simply moves the records.
    if (held == 0)
        return true;
    return platform::askYesNo(
        parent, QStringLiteral("“%1”已有 %2 条考勤记录。改名后“%3”的 %4 条记录将与之合并"
                               "（同一天都有记录时保留“%3”的状态，备注合并）。\n是否继续？")
                    .arg(DisplayText(to), QString::number(held), DisplayText(from), QString::number(moving)));
}

} // namespace

bool ConfirmRecordMerges(QWidget* parent, const AttendanceBook& book, const Employees& shown,
                         const Employees& edited)
{
    for (const EmployeeRename& rename : RenamesOf(shown, edited)) {
        // If another employee in the edited list still carries the old name, that name is not
        // leaving, so no merge is asked for it.
        const bool stillListed = std::any_of(edited.cbegin(), edited.cend(),
                                             [&](const Employee& e) { return e.name == rename.from; });
        if (!stillListed && !confirmMerge(parent, book, rename.from, rename.to))
            return false;
    }
    return true;
}

bool StoreEmployeeList(QWidget* parent, AttendanceBook& book, const Employees& shown, const Employees& edited,
                       bool* dropped)
{
    *dropped = false;
    QString error;
    bool conflict = false;
    if (book.changeEmployees(shown, edited, &conflict, &error))
        return true;
    // Only a conflict earns the question; any other failure is reported and ends the store.
    if (!conflict) {
        platform::showNotice(parent, ListNotStoredText + error);
        return false;
    }
    const bool replace = platform::askYesNo(
        parent, QStringLiteral("名单已在另一台电脑或另一个窗口中被修改，列表现在显示修改后的名单。\n"
                               "是否仍用您的修改替换它？选“否”则放弃您的修改。"));
    if (!replace) {
        *dropped = true;
        return false;
    }
    // The book now holds the list stored elsewhere: this one replaces it.
    if (!book.changeEmployees(book.employees(), edited, nullptr, &error)) {
        platform::showNotice(parent, ListNotStoredText + error);
        return false;
    }
    return true;
}

} // namespace vantrel
