/*
 * Runs the remark dialog for the pressed day cell: ArmRemarkTimer starts the main window's remark
 * timer, and AttachRemarkEntry makes it single-shot and sends its tick to EditDayRemark.
 * EditDayRemark gives the day a record if it lacks one, asks for the text and writes it through
 * the book, showing a notice when reading or storing fails.
 */
#include "calendar/RemarkEntry.h"

#include "app/MainWindow.h"
#include "calendar/Calendar.h"
#include "model/AttendanceBook.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"
#include "store/DateText.h"
#include "store/Settings.h"

#include <QTimer>

namespace vantrel
{
namespace
{

constexpr int RemarkTimerPeriodItem = 12;

void reportUnsaved(MainWindow& window, const QString& error)
{
    platform::showNotice(&window, QStringLiteral("备注未保存：\n%1").arg(error));
}

} // namespace

void ArmRemarkTimer(MainWindow& window)
{
    // The period in milliseconds comes from settings item RemarkTimerPeriodItem.
    window.remarkTimer()->start(SettingsItem(RemarkTimerPeriodItem).toInt());
}

void EditDayRemark(MainWindow& window)
{
    CalendarState& calendar = window.calendar();
    const QDate day = DateOfCell(window, calendar.pressedCell());
    // A cell that shows no day of the month opens nothing.
    if (!day.isValid())
        return;
    // The key is kept in the calendar state before the dialog, and the store below reads the date
    // back from it.
    calendar.setRemarkDateKey(DateKeyOf(day));
    const QString employee = calendar.employee();

    // A day without a record gets one (status 0) before the dialog opens, so the remark has a
    // record to go to.
    AttendanceBook& book = *window.book();
    DayValue stored;
    QString error;
    if (!book.readDay(employee, day, &stored, &error) ||
        (!stored.stored && !book.setDays({{employee, day, std::nullopt, std::nullopt}}, &error))) {
        reportUnsaved(window, error);
        return;
    }
    const QString remark = stored.remark;
    platform::InputRequest request;
    request.title = QStringLiteral("输入备注");
    request.initialText = remark;
    request.okText = QStringLiteral("确认输入(&O)");
    request.cancelText = QStringLiteral("取消(&C)");
    const QString entry = platform::InputBox::instance().ask(&window, request).value_or(QString());
    // A cancel also yields an empty entry, so both leave the stored remark untouched.
    if (entry.isEmpty())
        return;
    if (!book.setDays({{employee, DateOfText(calendar.remarkDateKey()), std::nullopt, entry}}, &error))
        reportUnsaved(window, error);
}

void AttachRemarkEntry(MainWindow& window)
{
    QTimer* timer = window.remarkTimer();
    timer->setSingleShot(true);
    // The window is the connection's context, so the tick cannot run once the window is gone.
    QObject::connect(timer, &QTimer::timeout, &window, [&window] {
        window.remarkTimer()->stop();
        EditDayRemark(window);
    });
}

} // namespace vantrel
