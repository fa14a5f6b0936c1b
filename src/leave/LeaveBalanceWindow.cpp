/*
 * Shows one employee's leave balances for one year in a standalone window, and adds the menu entry
 * that opens it. A combo box and a spin box hold the chosen employee and year. Each change to
 * them, and each change signal from the AttendanceBook, calls readBalances, which asks the book
 * for that employee's LeaveYear and keeps it in m_shown. showAnnual and showBank then redraw the
 * two group boxes only from m_shown, so they depend on readBalances having run first.
 * listEmployees rebuilds the list when the employees change or the book reloads, keeping the
 * chosen name when it is still listed.
 */
#include "leave/LeaveBalanceWindow.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "app/WindowFit.h"
#include "app/WindowKeys.h"
#include "calendar/MonthCalendar.h"
#include "calendar/MonthGrid.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int FirstYear = 1950;
constexpr int LastYear = 2200;

QString daysText(int halves)
{
    // HalvesText turns halves into a day count; this adds the unit.
    return HalvesText(halves) + QStringLiteral(" 天");
}

QString standingText(UseStanding standing)
{
    // Counted days get an empty note, so only days outside employment are marked in both tables.
    switch (standing) {
    case UseStanding::BeforeJoining:
        return QStringLiteral("入职前，不计");
    case UseStanding::AfterLeaving:
        return QStringLiteral("离职后，不计");
    case UseStanding::Counted:
        break;
    }
    return {};
}

QTableWidget* makeTable(const QString& name, const QStringList& headers, QWidget* parent)
{
    // The table starts with no rows, and addRow grows it one row at a time. Cells cannot be
    // edited, and the last column takes the spare width.
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    return table;
}

void addRow(QTableWidget* table, const QStringList& cells)
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(cells[column]));
}

QLabel* makeLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // The text can be selected with the mouse for copying, but not edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The year of the month the main window shows (this year while none is).
int shownYear(MainWindow& window)
{
    // The main window's month text is parsed with FirstDayOfMonthText. Text that does not parse
    // falls back to the clock's year.
    const QDate month = FirstDayOfMonthText(window.monthList()->currentText());
    return month.isValid() ? month.year() : platform::Clock::currentDate().year();
}

} // namespace

void AttachLeaveBalances(MainWindow& window)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuView"), QStringLiteral("actionLeaveBalance"),
                                    QStringLiteral("假期余额…"));
    // The action stays disabled until login enables it.
    EnableAfterLogin(window, action);
    // The main window is the connection's context, so the lambda holding a reference to it goes
    // away with it. Nothing opens while there is no book.
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        if (window.book())
            OpenLeaveBalance(*window.book(), &window, window.calendar().employee(), shownYear(window));
    });
}

LeaveBalanceWindow* OpenLeaveBalance(AttendanceBook& book, QWidget* parent, const QString& employee, int year)
{
    // `parent` is dereferenced, so it must not be null.
    LeaveBalanceWindow* window = ShowSingleWindow<LeaveBalanceWindow>(*parent, book, parent, year);
    // The year is set here as well as in the constructor, so the requested year shows whichever
    // window comes back. QSpinBox emits valueChanged only on a real change, so an unchanged year
    // causes no extra read.
    window->showYear(year);
    // An empty name leaves the selection alone, and showEmployee ignores an unknown one.
    if (!employee.isEmpty())
        window->showEmployee(employee);
    return window;
}

LeaveBalanceWindow::LeaveBalanceWindow(AttendanceBook& book, QWidget* parent, int year)
    : QWidget(parent, Qt::Window), m_book(book)
{
    setObjectName(QStringLiteral("LeaveBalanceWindow"));
    AddHelpKey(this, HelpSection::LeaveBalances);
    // Closing the window also deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("假期余额"));
    buildControls();
    // The year is set before the signals are connected, so neither this call nor listEmployees'
    // rebuild triggers a read through them.
    m_year->setValue(year);
    listEmployees();
    readBalances();
    connect(m_employee, &QComboBox::currentIndexChanged, this, &LeaveBalanceWindow::readBalances);
    connect(m_year, &QSpinBox::valueChanged, this, &LeaveBalanceWindow::readBalances);
    connect(&m_book, &AttendanceBook::employeesChanged, this, &LeaveBalanceWindow::listEmployees);
    connect(&m_book, &AttendanceBook::reloaded, this, &LeaveBalanceWindow::listEmployees);
    // The rules, kinds and holidays signals all share readBalances as their slot.
    for (auto changed : {&AttendanceBook::leaveRulesChanged, &AttendanceBook::leaveKindsChanged,
                         &AttendanceBook::holidaysChanged})
        connect(&m_book, changed, this, &LeaveBalanceWindow::readBalances);
    connect(&m_book, &AttendanceBook::daysChanged, this, &LeaveBalanceWindow::readBalances);
    SetWindowKeys(this, nullptr, [this] { close(); });
    FitWindow(this, sizeHint());
}

void LeaveBalanceWindow::buildControls()
{
    m_employee = new QComboBox(this);
    m_employee->setObjectName(QStringLiteral("employeeBox"));
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("yearBox"));
    // QSpinBox clamps any year outside 1950 to 2200 when it is set.
    m_year->setRange(FirstYear, LastYear);
    m_year->setSuffix(QStringLiteral(" 年"));
    m_error = makeLabel(QStringLiteral("errorLabel"), this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("员工："), this));
    choice->addWidget(m_employee, 1);
    choice->addWidget(new QLabel(QStringLiteral("年度："), this));
    choice->addWidget(m_year);

    auto* annual = new QGroupBox(QStringLiteral("年假"), this);
    m_annual = makeLabel(QStringLiteral("annualLabel"), annual);
    m_explanation = makeLabel(QStringLiteral("explanationLabel"), annual);
    m_used = makeTable(
        QStringLiteral("usedTable"),
        {QStringLiteral("日期"), QStringLiteral("假别"), QStringLiteral("天数"), QStringLiteral("说明")},
        annual);
    auto* annualLayout = new QVBoxLayout(annual);
    annualLayout->addWidget(m_annual);
    annualLayout->addWidget(m_explanation);
    annualLayout->addWidget(m_used, 1);

    auto* bank = new QGroupBox(QStringLiteral("调休"), this);
    m_bank = makeLabel(QStringLiteral("bankLabel"), bank);
    m_bankDays = makeTable(
        QStringLiteral("bankTable"),
        {QStringLiteral("日期"), QStringLiteral("事项"), QStringLiteral("天数"), QStringLiteral("说明")},
        bank);
    auto* bankLayout = new QVBoxLayout(bank);
    bankLayout->addWidget(m_bank);
    bankLayout->addWidget(m_bankDays, 1);

    auto* groups = new QHBoxLayout;
    groups->addWidget(annual, 1);
    groups->addWidget(bank, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(m_error);
    // The error label sits above the two groups, which split the width equally and take the spare
    // height.
    layout->addLayout(groups, 1);
}

void LeaveBalanceWindow::listEmployees()
{
    // The choice is remembered by name, since indexes shift when employees are added or removed.
    const QString current = m_employee->currentText();
    {
        // Signals are blocked during the rebuild, so clearing and refilling do not each trigger a
        // read; a single read follows below.
        const QSignalBlocker blocker(m_employee);
        m_employee->clear();
        for (const Employee& employee : m_book.employees())
            m_employee->addItem(employee.name);
        const int index = m_employee->findText(current);
        // A name no longer listed falls back to the first employee. With no employees at all, the
        // index stays -1.
        m_employee->setCurrentIndex(index >= 0 ? index : 0);
    }
    readBalances();
}

void LeaveBalanceWindow::showEmployee(const QString& employee)
{
    const int index = m_employee->findText(employee);
    if (index >= 0)
        m_employee->setCurrentIndex(index);
}

void LeaveBalanceWindow::showYear(int year)
{
    m_year->setValue(year);
}

void LeaveBalanceWindow::readBalances()
{
    // The balance is reset first, so a failed read, an empty list or an out-of-range index shows
    // an empty balance rather than the previous employee's.
    m_shown = LeaveYear();
    const int index = m_employee->currentIndex();
    QString error;
    QVector<LeaveYear> years;
    // A one-employee list is passed together with the year and today's date, and the first
    // LeaveYear returned is shown. An invalid index skips the read and reports no error.
    if (index >= 0 && index < m_book.employees().size() &&
        !m_book.readLeaveYears({m_book.employees()[index]}, m_year->value(), platform::Clock::currentDate(),
                               &years, &error))
        error = QStringLiteral("假期余额无法读取：") + error;
    if (!years.isEmpty())
        m_shown = years.first();
    m_error->setText(error);
    // When there is no error, the label is hidden and takes no space.
    m_error->setVisible(!error.isEmpty());
    showAnnual();
    showBank();
}

void LeaveBalanceWindow::showAnnual()
{
    const AnnualBalance& annual = m_shown.annual;
    QStringList lines;
    const bool known = annual.entitlement.known;
    // The entitlement is in days while the balances are in halves, hence the doubling. An unknown
    // entitlement shows 未知, and so does the remaining, which is meaningless then.
    lines.append(QStringLiteral("本年应休：%1")
                     .arg(known ? daysText(annual.entitlement.days * 2) : QStringLiteral("未知")));
    // The carried line appears only when something was carried. Its expired part is added once
    // some of it has expired.
    if (annual.carried > 0)
        lines.append(QStringLiteral("上年结转：%1（至 %2 有效%3）")
                         .arg(daysText(annual.carried), annual.carriedUntil.toString(DateFormat),
                              annual.carriedExpired > 0
                                  ? QStringLiteral("，未用 %1 已失效").arg(daysText(annual.carriedExpired))
                                  : QString()));
    lines.append(QStringLiteral("已休：%1").arg(daysText(annual.usedHalves)));
    lines.append(QStringLiteral("剩余：%1").arg(known ? daysText(annual.remaining) : QStringLiteral("未知")));
    m_annual->setText(lines.join(QLatin1Char('\n')));
    m_explanation->setText(annual.entitlement.explanation);
    // The table is emptied and refilled on every read.
    m_used->setRowCount(0);
    for (const UsedLeave& used : annual.used) {
        QString note = standingText(used.standing);
        // Replacing the standing note loses nothing: only counted days draw on carried halves, and
        // their note is empty.
        if (used.fromCarried > 0)
            note = QStringLiteral("动用上年结转 %1").arg(daysText(used.fromCarried));
        addRow(m_used, {used.day.toString(DateFormat), LeaveKindName(m_book.leaveKinds(), used.kind),
                        HalvesText(used.halves), note});
    }
}

void LeaveBalanceWindow::showBank()
{
    const BankBalance& bank = m_shown.bank;
    // Shows five figures, converted from halves to days: the opening, credited, used, expired and
    // remaining halves.
    m_bank->setText(QStringLiteral("年初结余：%1\n本年加班：%2\n已调休：%3\n已过期：%4\n剩余：%5")
                        .arg(daysText(bank.opening), daysText(bank.credited), daysText(bank.usedHalves),
                             daysText(bank.expired), daysText(bank.remaining)));
    m_bankDays->setRowCount(0);
    for (const BankEntry& entry : bank.entries) {
        const QString what = entry.day.credit ? QStringLiteral("休息日/节假日加班")
                                              : LeaveKindName(m_book.leaveKinds(), entry.day.kind);
        // Credits are shown with a plus sign and 调休 taken with a minus.
        addRow(m_bankDays,
               {entry.day.day.toString(DateFormat), what,
                (entry.day.credit ? QStringLiteral("+") : QStringLiteral("-")) + HalvesText(entry.day.halves),
                standingText(entry.standing)});
    }
}

} // namespace vantrel
