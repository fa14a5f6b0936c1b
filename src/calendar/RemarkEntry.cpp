#include "calendar/RemarkEntry.h"

#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "calendar/Calendar.h"
#include "calendar/DayRecords.h"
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
    window.remarkTimer()->start(SettingsItem(RemarkTimerPeriodItem).toInt());
}

void EditDayRemark(MainWindow& window)
{
    const QDate day = DateOfCell(window, ClickedCellIndex);
    if (!day.isValid())
        return;
    RemarkDateKey = DateKeyOf(day);

    QString remark;
    QString error;
    if (!OpenDayRemark(window.records(), SelectedEmployee, day, &remark, &error)) {
        reportUnsaved(window, error);
        return;
    }
    platform::InputRequest request;
    request.title = QStringLiteral("输入备注");
    request.initialText = remark;
    request.okText = QStringLiteral("确认输入(&O)");
    request.cancelText = QStringLiteral("取消(&C)");
    const QString entry = platform::InputBox::instance().ask(&window, request).value_or(QString());
    if (entry.isEmpty())
        return;
    if (!StoreDayRemark(window.records(), SelectedEmployee, DateOfText(RemarkDateKey), entry, &error))
        reportUnsaved(window, error);
}

void AttachRemarkEntry(MainWindow& window)
{
    QTimer* timer = window.remarkTimer();
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, &window, [&window] {
        window.remarkTimer()->stop();
        EditDayRemark(window);
    });
}

} // namespace vantrel
