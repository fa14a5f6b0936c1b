/*
 * Builds the settings window where the leave rules are edited: two checkable lists of leave kinds,
 * the carry-over and expiry controls, and a table of fixed annual days for each employee.
 * showRules fills the controls from a rules value, and entered reads them back into a fresh one.
 * accept stores that value through the book and closes the window only when storing succeeds. Any
 * error the book met while loading the rules is shown above the controls.
 */
#include "leave/LeaveRulesWindow.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "app/WindowFit.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

// The carry day is edited in a year with 29 February.
constexpr int CarryEditYear = 2000;
// Column order of the fixed-days table; FixedColumnCount gives the table's width.
enum FixedColumn { NameColumn, DepartmentColumn, DaysColumn, FixedColumnCount };

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QListWidget* makeKindList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

// Returns the ids of ticked rows in list order, read from the UserRole data that listKinds sets;
// nothing ticked gives an empty list.
QVector<int> checkedKinds(const QListWidget* list)
{
    QVector<int> ids;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            ids.append(list->item(row)->data(Qt::UserRole).toInt());
    }
    return ids;
}

// Only the editable flag is cleared, so name and department cells stay selectable.
QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

void AttachLeaveRulesEditor(MainWindow& window)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuSettings"),
                                    QStringLiteral("actionLeaveRules"), QStringLiteral("假期规则…"));
    EnableAfterLogin(window, action);
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        // With no open book the trigger does nothing.
        if (window.book())
            OpenLeaveRulesEditor(*window.book(), window.session(), &window);
    });
}

LeaveRulesWindow* OpenLeaveRulesEditor(AttendanceBook& book, const Session& session, QWidget* parent)
{
    // Without the LeaveKinds permission nothing opens and null is returned.
    if (!session.allows(Action::LeaveKinds))
        return nullptr;
    return ShowSingleWindow<LeaveRulesWindow>(*parent, book, parent);
}

LeaveRulesWindow::LeaveRulesWindow(AttendanceBook& book, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book)
{
    setObjectName(QStringLiteral("LeaveRulesWindow"));
    AddHelpKey(this, HelpSection::LeaveBalances);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("假期规则"));
    buildControls();
    // showRules writes into the controls, so buildControls must run before it.
    showRules(m_book.leaveRules());
    m_readError->setText(m_book.leaveRulesError());
    m_readError->setVisible(!m_book.leaveRulesError().isEmpty());
    // The lists are rebuilt from what is entered rather than from the stored rules, so unsaved
    // ticks survive. Since the entered lists are always set, a newly added kind shows unticked
    // even if it is named 年假. A bad fixed-days cell makes entered fail, and then the lists are not
    // rebuilt.
    connect(&m_book, &AttendanceBook::leaveKindsChanged, this, [this] {
        LeaveRules rules;
        if (entered(&rules, nullptr))
            listKinds(rules);
    });
    FitWindow(this, sizeHint());
}

void LeaveRulesWindow::buildControls()
{
    m_readError = new QLabel(this);
    m_readError->setObjectName(QStringLiteral("readErrorLabel"));
    m_readError->setWordWrap(true);
    m_defaults = makeButton(QStringLiteral("defaultsButton"), QStringLiteral("恢复默认"), this);
    m_ok = makeButton(QStringLiteral("okButton"), QStringLiteral("确定"), this);
    m_cancel = makeButton(QStringLiteral("cancelButton"), QStringLiteral("取消"), this);
    m_ok->setDefault(true);
    // This only refills the controls, nothing is stored until 确定. The defaults leave the kind
    // lists unset, so kinds are ticked by name.
    connect(m_defaults, &QPushButton::clicked, this, [this] { showRules(LeaveRules()); });
    connect(m_ok, &QPushButton::clicked, this, &LeaveRulesWindow::accept);
    // Closing discards every edit; the window is deleted on close.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_defaults);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* left = new QVBoxLayout;
    left->addWidget(buildKinds());
    left->addWidget(buildCarryAndBank());
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(buildFixedDays(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_readError);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

QWidget* LeaveRulesWindow::buildKinds()
{
    auto* group = new QGroupBox(QStringLiteral("计入余额的假别"), this);
    m_annualKinds = makeKindList(QStringLiteral("annualKindsList"), group);
    m_bankKinds = makeKindList(QStringLiteral("bankKindsList"), group);
    auto* layout = new QFormLayout(group);
    layout->addRow(QStringLiteral("年假余额："), m_annualKinds);
    layout->addRow(QStringLiteral("调休余额："), m_bankKinds);
    return group;
}

QWidget* LeaveRulesWindow::buildCarryAndBank()
{
    auto* group = new QGroupBox(QStringLiteral("结转与有效期"), this);
    m_carryDays = new QSpinBox(group);
    m_carryDays->setObjectName(QStringLiteral("carryDaysBox"));
    // The spin box ranges match the limits in CheckLeaveRules, so values picked here pass its
    // range tests.
    m_carryDays->setRange(0, MaxCarryDays);
    m_carryDays->setSpecialValueText(QStringLiteral("不结转"));
    m_carryDays->setSuffix(QStringLiteral(" 天"));
    m_carryUntil = new QDateEdit(group);
    m_carryUntil->setObjectName(QStringLiteral("carryUntilEdit"));
    m_carryUntil->setDisplayFormat(QStringLiteral("M月d日"));
    // Kept within the leap year 2000 so that any month-day, 29 February included, can be picked;
    // only the month and day are read back.
    m_carryUntil->setDateRange(QDate(CarryEditYear, 1, 1), QDate(CarryEditYear, 12, 31));
    m_bankExpiry = new QSpinBox(group);
    m_bankExpiry->setObjectName(QStringLiteral("bankExpiryBox"));
    m_bankExpiry->setRange(0, MaxExpiryMonths);
    m_bankExpiry->setSpecialValueText(QStringLiteral("不过期"));
    m_bankExpiry->setSuffix(QStringLiteral(" 个月"));
    // The carry day is disabled while the carry is 0 days, which shows as 不结转.
    connect(m_carryDays, &QSpinBox::valueChanged, m_carryUntil,
            [this](int days) { m_carryUntil->setEnabled(days > 0); });
    auto* layout = new QFormLayout(group);
    layout->addRow(QStringLiteral("未休年假结转至次年，最多："), m_carryDays);
    layout->addRow(QStringLiteral("结转的天数有效至次年："), m_carryUntil);
    layout->addRow(QStringLiteral("调休有效期（自加班之日起）："), m_bankExpiry);
    return group;
}

QWidget* LeaveRulesWindow::buildFixedDays()
{
    auto* group = new QGroupBox(QStringLiteral("单位规定的年假天数（空白：按法定天数）"), this);
    m_fixedDays = new QTableWidget(0, FixedColumnCount, group);
    m_fixedDays->setObjectName(QStringLiteral("fixedDaysTable"));
    m_fixedDays->setHorizontalHeaderLabels(
        {QStringLiteral("员工"), QStringLiteral("部门"), QStringLiteral("每年天数")});
    m_fixedDays->horizontalHeader()->setStretchLastSection(true);
    m_fixedDays->verticalHeader()->hide();
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_fixedDays);
    return group;
}

void LeaveRulesWindow::showRules(const LeaveRules& rules)
{
    listKinds(rules);
    m_carryDays->setValue(rules.carry.maxDays);
    m_carryUntil->setDate(QDate(CarryEditYear, rules.carry.untilMonth, rules.carry.untilDay));
    m_carryUntil->setEnabled(rules.carry.maxDays > 0);
    m_bankExpiry->setValue(rules.bankExpiryMonths);
    listEmployees(rules);
}

void LeaveRulesWindow::listKinds(const LeaveRules& rules)
{
    const QVector<int> annual = AnnualKindsOf(rules, m_book.leaveKinds());
    const QVector<int> bank = BankKindsOf(rules, m_book.leaveKinds());
    const LegendEntries& legend = m_book.legend();
    // Both lists are built the same way and differ only in which ids are ticked.
    for (QListWidget* list : {m_annualKinds, m_bankKinds}) {
        const QVector<int>& checked = list == m_annualKinds ? annual : bank;
        // Old items and their ticks are dropped, so ticks come only from rules.
        list->clear();
        for (const LeaveKind& kind : m_book.leaveKinds()) {
            // A kind's category is a 1-based index into the legend. Category 2 shows the caption
            // of legend[1] before the name, while 0 or a category past the legend's end shows the
            // bare name.
            const bool captioned = kind.category >= 1 && kind.category <= int(legend.size());
            auto* item = new QListWidgetItem(
                captioned
                    ? QStringLiteral("%1 · %2").arg(legend[size_t(kind.category - 1)].caption, kind.name)
                    : kind.name,
                list);
            item->setData(Qt::UserRole, kind.id);
            // Items are enabled and checkable, but neither selectable nor editable.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(checked.contains(kind.id) ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void LeaveRulesWindow::listEmployees(const LeaveRules& rules)
{
    // Rows are rebuilt from scratch in the book's employee order.
    m_fixedDays->setRowCount(0);
    for (const Employee& employee : m_book.employees()) {
        // Employees with an id of 0 or less are not listed, so they cannot be given fixed days
        // here.
        if (employee.id <= 0)
            continue;
        const int row = m_fixedDays->rowCount();
        m_fixedDays->insertRow(row);
        auto* name = readOnlyItem(employee.name);
        // The employee id is kept on the name cell, where entered reads it back.
        name->setData(Qt::UserRole, employee.id);
        m_fixedDays->setItem(row, NameColumn, name);
        m_fixedDays->setItem(row, DepartmentColumn, readOnlyItem(employee.department));
        const std::optional<int> fixed = rules.fixedDaysOf(employee.id);
        m_fixedDays->setItem(row, DaysColumn,
                             new QTableWidgetItem(fixed ? QString::number(*fixed) : QString()));
    }
}

// Builds a complete rules value from the controls; both kind lists are always set, even when
// nothing is ticked.
bool LeaveRulesWindow::entered(LeaveRules* rules, QString* error) const
{
    LeaveRules read;
    read.annualKinds = checkedKinds(m_annualKinds);
    read.bankKinds = checkedKinds(m_bankKinds);
    read.carry.maxDays = m_carryDays->value();
    read.carry.untilMonth = m_carryUntil->date().month();
    read.carry.untilDay = m_carryUntil->date().day();
    read.bankExpiryMonths = m_bankExpiry->value();
    for (int row = 0; row < m_fixedDays->rowCount(); ++row) {
        // A blank cell, after trimming, gives a listed employee no fixed days, so clearing a cell
        // removes a stored value.
        const QString text = m_fixedDays->item(row, DaysColumn)->text().trimmed();
        if (text.isEmpty())
            continue;
        bool isNumber = false;
        const int days = text.toInt(&isNumber);
        // For example " 15 " gives 15, while "15天", "-1" or "366" end the read with an error
        // naming the employee.
        if (!isNumber || days < 0 || days > MaxFixedAnnualDays) {
            if (error)
                *error = QStringLiteral("“%1”的年假天数须是 0 到 %2 的整数")
                             .arg(m_fixedDays->item(row, NameColumn)->text())
                             .arg(MaxFixedAnnualDays);
            return false;
        }
        read.fixedAnnualDays.insert(m_fixedDays->item(row, NameColumn)->data(Qt::UserRole).toLongLong(),
                                    days);
    }
    // Fixed days of employees no longer listed are kept.
    for (auto kept = m_book.leaveRules().fixedAnnualDays.cbegin();
         kept != m_book.leaveRules().fixedAnnualDays.cend(); ++kept) {
        // Each stored entry is looked up among the table's rows by the employee id on its name
        // cell.
        bool listed = false;
        for (int row = 0; row < m_fixedDays->rowCount() && !listed; ++row)
            listed = m_fixedDays->item(row, NameColumn)->data(Qt::UserRole).toLongLong() == kept.key();
        // Only ids missing from the table keep their stored days; listed employees get exactly
        // what their cells say.
        if (!listed)
            read.fixedAnnualDays.insert(kept.key(), kept.value());
    }
    *rules = read;
    return true;
}

bool LeaveRulesWindow::accept()
{
    LeaveRules rules;
    QString error;
    // Storing is tried only when the controls read back. The message from either step is shown and
    // the window stays open for correction.
    if (!entered(&rules, &error) || !m_book.storeLeaveRules(rules, &error)) {
        platform::showNotice(this, QStringLiteral("假期规则没有保存：\n") + error);
        return false;
    }
    // The window is deleted on close.
    close();
    return true;
}

} // namespace vantrel
