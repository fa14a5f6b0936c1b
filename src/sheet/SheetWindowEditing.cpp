/*
 * The sheet window's status menu and remark editing, both working on the view's selection and
 * storing through the same apply step as marking. The menu mirrors the window's workdays option
 * and turns each choice into a call to markSelection or editRemark; remarks are asked once and
 * stored on all chosen days as one undo step.
 */
#include "sheet/SheetWindow.h"

#include "admin/RoleGate.h"
#include "calendar/StatusMenu.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"
#include "sheet/SheetView.h"

#include <QCheckBox>
#include <algorithm>

// The sheet window's status menu and remarks.

namespace vantrel
{

void SheetWindow::openMenu(const QPoint& globalPos)
{
    // With nothing selected, no menu opens, even though its history item would use only the
    // current cell.
    if (m_view->selection().isEmpty())
        return;
    // The menu belongs to the window the sheet opened over, as the calendar's menu does.
    QWidget* owner = parentWidget() ? parentWidget() : this;
    // Only one status menu stays open under the owner: any earlier one is closed before the new
    // one is built.
    for (StatusMenu* open : owner->findChildren<StatusMenu*>(Qt::FindDirectChildrenOnly))
        open->close();
    auto* menu = new StatusMenu(owner, m_book.legend(), m_book.leaveKinds());
    // The menu's option is the sheet's: it shows it and changes it.
    QCheckBox* workdays = menu->addWorkdaysOnlyOption();
    workdays->setChecked(m_workdaysOnly->isChecked());
    // Ticking it in the menu changes the window's option, which in turn saves it through
    // keepWorkdaysOption.
    connect(workdays, &QCheckBox::toggled, m_workdaysOnly, &QCheckBox::setChecked);
    // The day's history is there for every role; the marks and the remark as the role allows.
    menu->followRole(m_session);
    FollowRole(workdays, m_session, Action::RecordDays);
    menu->addHistoryItem();
    connect(menu, &StatusMenu::historyChosen, this, [this, menu] {
        menu->close();
        openDayHistory();
    });
    menu->move(globalPos + QPoint(8, 8));
    connect(menu, &StatusMenu::categoryChosen, this, [this, menu](int category) {
        // The half is read before closing, while the menu still holds it.
        const DayPart part = menu->dayPart();
        menu->close();
        markSelection(part, {category, 0});
    });
    connect(menu, &StatusMenu::kindChosen, this, [this, menu](int category, int kind) {
        const DayPart part = menu->dayPart();
        menu->close();
        markSelection(part, {category, kind});
    });
    connect(menu, &StatusMenu::clearChosen, this, [this, menu] {
        const DayPart part = menu->dayPart();
        menu->close();
        // An empty mark clears the chosen part; markSelection(part, mark) still asks about days
        // off only for a nonzero status.
        markSelection(part, {});
    });
    connect(menu, &StatusMenu::remarkChosen, this, [this, menu] {
        menu->close();
        editRemark();
    });
    menu->show();
}

QVector<SheetCell> SheetWindow::remarkCells() const
{
    QVector<SheetCell> cells = m_view->selection().cells();
    if (cells.isEmpty())
        cells.append(m_view->currentCell());
    cells.removeIf([this](const SheetCell& cell) {
        // Cells outside the month are dropped, so a current cell of row -1 on an empty month
        // yields an empty list.
        return cell.row < 0 || cell.row >= m_month.rows() || cell.day < 0 || cell.day >= m_month.days();
    });
    return cells;
}

void SheetWindow::editRemark()
{
    const QVector<SheetCell> cells = remarkCells();
    if (cells.isEmpty() || !m_session.allows(Action::Remarks))
        return;
    // The remark the days share is offered for editing; differing ones are not.
    QString shared = m_month.at(cells.first().row, cells.first().day).remark;
    for (const SheetCell& cell : cells) {
        if (m_month.at(cell.row, cell.day).remark != shared)
            shared.clear();
    }
    platform::InputRequest request;
    request.title = cells.size() == 1 ? QStringLiteral("输入备注")
                                      : QStringLiteral("输入备注（所选 %1 天）").arg(cells.size());
    request.initialText = shared;
    request.okText = QStringLiteral("确认输入(&O)");
    request.cancelText = QStringLiteral("取消(&C)");
    const QString entry = platform::InputBox::instance().ask(this, request).value_or(QString());
    // A cancel and an empty entry both store nothing, so this dialog never clears remarks.
    if (entry.isEmpty())
        return;
    // Only days holding a different non-empty remark count, e.g. five days of which two hold "x"
    // and the entry is "y" ask about 2.
    const int others = int(std::count_if(cells.begin(), cells.end(), [&](const SheetCell& cell) {
        const QString& remark = m_month.at(cell.row, cell.day).remark;
        return !remark.isEmpty() && remark != entry;
    }));
    if (others > 0 &&
        !platform::askYesNo(this, QStringLiteral("所选的 %1 天中有 %2 天已有不同的备注。是否全部改为“%3”？")
                                      .arg(cells.size())
                                      .arg(others)
                                      .arg(entry)))
        return;
    QVector<DayChange> changes;
    for (const SheetCell& cell : cells)
        changes.append({m_month.employees()[cell.row], m_month.dateOf(cell.day), std::nullopt, entry});
    apply(QStringLiteral("备注"), changes);
}

} // namespace vantrel
