// The month calendar's recording: the status menu of a pressed day and the day's remark, stored
// through the book.

#include "app/Controls.h"
#include "calendar/MonthCalendar.h"
#include "calendar/StatusMenu.h"
#include "leave/LeaveWarning.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"
#include "store/DateText.h"
#include "store/Settings.h"

#include <QTimer>

namespace vantrel
{
namespace
{

// The menu's top-left corner from the point it opens at (where the cell was pressed).
const QPoint AnchorOffset(30, -70);
constexpr int RemarkTimerPeriodItem = 12;

void reportUnsavedRemark(QWidget* host, const QString& error)
{
    platform::showNotice(host, QStringLiteral("备注未保存：\n%1").arg(error));
}

} // namespace

void MonthCalendar::closeStatusMenus()
{
    for (StatusMenu* menu : m_controls.host->findChildren<StatusMenu*>(Qt::FindDirectChildrenOnly))
        menu->close();
}

void MonthCalendar::openStatusMenu(int i, const QPoint& anchor)
{
    if (!isOpen())
        return;
    m_pressedCell = i;
    if (i < 1 || i > DayCellCount || !mayChangeDays())
        return;
    closeStatusMenus();
    auto* menu = new StatusMenu(m_controls.host, m_book.legend(), m_book.leaveKinds());
    menu->followRole(m_session);
    menu->move(anchor + AnchorOffset);
    connect(menu, &StatusMenu::categoryChosen, this, [this, menu](int category) {
        recordDayMark(menu->dayPart(), {category, 0});
    });
    connect(menu, &StatusMenu::kindChosen, this, [this, menu](int category, int kind) {
        recordDayMark(menu->dayPart(), {category, kind});
    });
    connect(menu, &StatusMenu::clearChosen, this, [this, menu] { recordDayMark(menu->dayPart(), {}); });
    connect(menu, &StatusMenu::remarkChosen, this, [this, menu] {
        armRemarkTimer();
        menu->close();
    });
    menu->show();
}

void MonthCalendar::recordDayStatus(int statusCode)
{
    recordDayMark(DayPart::Whole, {statusCode, 0});
}

void MonthCalendar::recordDayMark(DayPart part, HalfMark mark)
{
    const QDate day = dateOfCell(m_pressedCell);
    if (!day.isValid() || !m_session.allows(Action::RecordDays)) {
        closeStatusMenus();
        return;
    }
    // A half is marked over what the day holds now, as stored.
    DayValue stored{};
    QString error;
    bool saved = part == DayPart::Whole || m_book.readDay(m_employee, day, &stored, &error);
    // The calendar paints the cell when the book reports the change stored.
    if (saved) {
        const QVector<DayChange> change{
            ChangeOfMark(m_employee, day, MarkDayPart(stored.mark(), part, mark))};
        if (!ConfirmLeaveBeyondBalance(m_controls.host, m_book, change)) {
            closeStatusMenus();
            return;
        }
        saved = m_book.setDays(change, &error);
    }
    closeStatusMenus();
    if (!saved)
        platform::showNotice(m_controls.host, QStringLiteral("考勤状态未保存：\n%1").arg(error));
}

void MonthCalendar::armRemarkTimer()
{
    m_controls.remarkTimer->start(SettingsItem(RemarkTimerPeriodItem).toInt());
}

void MonthCalendar::editDayRemark()
{
    const QDate day = dateOfCell(m_pressedCell);
    if (!day.isValid() || !m_session.allows(Action::Remarks))
        return;
    m_remarkDateKey = DateKeyOf(day);
    const QString employee = m_employee;

    // A day without a record gets one (status 0) before the dialog opens, so the remark has a
    // record to go to.
    DayValue stored;
    QString error;
    if (!m_book.readDay(employee, day, &stored, &error) ||
        (!stored.stored && !m_book.setDays({{employee, day, std::nullopt, std::nullopt}}, &error))) {
        reportUnsavedRemark(m_controls.host, error);
        return;
    }
    platform::InputRequest request;
    request.title = QStringLiteral("输入备注");
    request.initialText = stored.remark;
    request.okText = QStringLiteral("确认输入(&O)");
    request.cancelText = QStringLiteral("取消(&C)");
    const QString entry = platform::InputBox::instance().ask(m_controls.host, request).value_or(QString());
    if (entry.isEmpty())
        return;
    if (!m_book.setDays({{employee, DateOfText(m_remarkDateKey), std::nullopt, entry}}, &error))
        reportUnsavedRemark(m_controls.host, error);
}

} // namespace vantrel
