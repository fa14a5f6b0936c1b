#include "sheet/SheetWindow.h"

#include "app/WindowFit.h"
#include "holidays/HolidayStore.h"
#include "local/LocalSettings.h"
#include "model/AttendanceBook.h"
#include "platform/MessageBox.h"
#include "sheet/SheetView.h"

#include <QCheckBox>
#include <QJsonValue>
#include <QSignalBlocker>
#include <QTimer>

// The sheet window's options kept on this PC, and its leave balance columns.

namespace vantrel
{
namespace
{

const QString SizeOption = QStringLiteral("sheet_window");
const QString OptionsGroup = QStringLiteral("options");
const QString WorkdaysOption = QStringLiteral("sheet_workdays_only");

} // namespace

void SheetWindow::restoreSize(LocalSettings& settings)
{
    // The size is a convenience: while none is kept the sheet opens maximised.
    KeepWindowSize(this, settings, SizeOption);
    if (!RestoreWindowSize(this, settings, m_book, SizeOption))
        setWindowState(windowState() | Qt::WindowMaximized);
}

// The option is this PC's, kept in its settings; a book that kept it before is read while this PC
// keeps none.
void SheetWindow::restoreWorkdaysOption()
{
    const QJsonValue kept = m_settings.value(OptionsGroup, WorkdaysOption);
    bool on = kept.toBool(true);
    QString stored;
    QString error;
    if (!kept.isBool() && ReadOption(m_book.database(), WorkdaysOption, &stored, &error))
        on = stored != QLatin1String("0");
    const QSignalBlocker blocker(m_workdaysOnly);
    m_workdaysOnly->setChecked(on);
}

void SheetWindow::keepWorkdaysOption(bool on)
{
    // A convenience: when it cannot be kept the option is simply on at the next opening.
    QString error;
    m_settings.setValue(OptionsGroup, WorkdaysOption, on, &error);
}

void SheetWindow::refreshBalances()
{
    if (m_balancesDue)
        return;
    m_balancesDue = true;
    QTimer::singleShot(0, this, &SheetWindow::readBalances);
}

void SheetWindow::readBalances()
{
    // The balances at the month's end; a failed read leaves the columns empty and says why.
    m_balancesDue = false;
    QString error;
    if (!m_balances.read(m_book, m_month, &error))
        platform::showNotice(this, QStringLiteral("假期余额无法读取，余额列未显示：\n%1").arg(error));
    m_view->setBalances(&m_balances);
}

} // namespace vantrel
