/*
 * Shows the stored employee list in an editable table, seen through a filter, and stores each edit
 * through the book as soon as the edit is over. An edit sets m_edited and queues storeEdits.
 * storeEdits stores only a list without problems, after the merge question, and then refills the
 * table from the book. The refill clears m_edited, so any later queued call finds nothing to do.
 * m_storing stops a store from starting inside another one, and stops onBookChanged from refilling
 * the table in the middle of a store. Import is refused while edits are pending. Export writes
 * m_shown, never the unstored table.
 */
#include "employees/EmployeesWindow.h"

#include "app/MainWindow.h"
#include "app/OwnedWindows.h"
#include "app/WindowFit.h"
#include "app/WindowKeys.h"
#include "employees/EmployeeDateDelegate.h"
#include "employees/EmployeeFilter.h"
#include "employees/EmployeeFilterBar.h"
#include "employees/EmployeeImportDialog.h"
#include "employees/EmployeeListSaving.h"
#include "employees/EmployeeListTransfer.h"
#include "employees/EmployeeRemoval.h"
#include "employees/EmployeeStatusText.h"
#include "employees/EmployeeTable.h"
#include "help/HelpWindow.h"
#include "leave/LeaveBalanceWindow.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

// The size passed to RememberWindowSize together with the key "employees_window".
const QSize WindowSize(960, 560);

} // namespace

EmployeesWindow::EmployeesWindow(AttendanceBook& book, LocalSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_settings(settings)
{
    setObjectName(QStringLiteral("EmployeesWindow"));
    // Closing deletes the window, and with it the table, filter, view and buttons that are
    // parented to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("员工档案"));
    m_table = new EmployeeTable(this);
    // Today is set before the filter exists and before the first fill, so the employed-now rule
    // uses it from the start.
    m_table->setToday(platform::Clock::currentDate());
    // The view shows the filter's rows, not the table's. Every view row must be mapped with
    // sourceRow or mapToSource before it is used as a table row.
    m_filter = new EmployeeFilter(m_table, this);
    buildControls();
    AddHelpKey(this, HelpSection::Employees);
    RememberWindowSize(this, m_settings, m_book, QStringLiteral("employees_window"), WindowSize);

    // The store is queued: it runs after the event that committed the edit is done. Several edits
    // in one event queue several calls. The first call that stores refills the table and clears
    // m_edited, so the remaining calls skip.
    connect(m_table, &EmployeeTable::edited, this, [this] {
        m_edited = true;
        // Stored once the edit is over (an editor commits while it closes).
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_edited)
                    storeEdits();
            },
            Qt::QueuedConnection);
    });
    connect(m_table, &EmployeeTable::problemsChanged, this, &EmployeesWindow::updateStatus);
    // Moving the current cell shows that cell's problem on the status line.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &EmployeesWindow::updateStatus);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EmployeesWindow::updateButtons);
    // A change to the book, whether made elsewhere or by this window's own store, arrives here.
    connect(&m_book, &AttendanceBook::employeesChanged, this, &EmployeesWindow::onBookChanged);
    SetWindowKeys(this, nullptr, [this] { close(); });

    // Takes the parent's left edge and keeps the window's own vertical position.
    if (parent)
        move(parent->x(), y());
    // The table is filled last, once the view, filter bar and connections it feeds all exist.
    showStoredEmployees();
}

QPushButton* EmployeesWindow::addButton(const QString& objectName, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    return button;
}

void EmployeesWindow::buildControls()
{
    m_filterBar = new EmployeeFilterBar(m_filter, this);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("员工表"));
    m_view->setModel(m_filter);
    m_view->setItemDelegate(new EmployeeDateDelegate(m_view));
    // Only one whole row can be selected. selectedRow, updateButtons and moveEmployee each read
    // just the first selected row.
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing any key on a cell starts editing it, as a double click or the edit key does.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    m_addButton = addButton(QStringLiteral("添加"), QStringLiteral("添加(&A)"));
    m_removeButton = addButton(QStringLiteral("删除"), QStringLiteral("删除(&S)"));
    m_upButton = addButton(QStringLiteral("上移"), QStringLiteral("上移(&U)"));
    m_downButton = addButton(QStringLiteral("下移"), QStringLiteral("下移(&D)"));
    m_importButton = addButton(QStringLiteral("导入"), QStringLiteral("导入(&I)"));
    m_exportButton = addButton(QStringLiteral("导出"), QStringLiteral("导出(&X)"));
    m_leaveButton = addButton(QStringLiteral("假期余额"), QStringLiteral("假期余额(&L)"));
    m_closeButton = addButton(QStringLiteral("关闭"), QStringLiteral("关闭(&E)"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("状态栏"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_addButton, m_removeButton, m_upButton, m_downButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_leaveButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filterBar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    connect(m_filterBar, &EmployeeFilterBar::filtersChanged, this, &EmployeesWindow::updateButtons);
    connect(m_addButton, &QPushButton::clicked, this, &EmployeesWindow::addEmployee);
    connect(m_removeButton, &QPushButton::clicked, this, &EmployeesWindow::removeEmployee);
    connect(m_upButton, &QPushButton::clicked, this, [this] { moveEmployee(-1); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { moveEmployee(+1); });
    connect(m_importButton, &QPushButton::clicked, this, &EmployeesWindow::importList);
    connect(m_exportButton, &QPushButton::clicked, this, &EmployeesWindow::exportList);
    connect(m_leaveButton, &QPushButton::clicked, this, [this] {
        // The row is a table row, so the name is right even when rows are hidden. value() gives an
        // empty Employee for a row out of range, and so an empty name.
        const int row = selectedRow();
        emit leaveBalanceRequested(row >= 0 ? m_table->employees().value(row).name : QString());
    });
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void EmployeesWindow::showStoredEmployees()
{
    // Reads the roster anew before copying it, so m_shown is the list as stored now.
    m_book.reloadRoster(nullptr);
    m_shown = m_book.employees();
    // Clearing this turns every queued store still pending into a no-op.
    m_edited = false;
    m_table->setEmployees(m_shown);
    m_filterBar->fillDepartments(m_shown);
}

void EmployeesWindow::onBookChanged()
{
    // Edits not stored yet stay; storing them shows the change made elsewhere and asks.
    if (!m_edited && !m_storing)
        showStoredEmployees();
}

int EmployeesWindow::selectedRow() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : m_filter->sourceRow(rows.first().row());
}

void EmployeesWindow::updateButtons()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // The positions are shown rows, not table rows. With 3 rows shown and shown row 2 selected,
    // remove and up are enabled but down is not.
    const int shown = rows.isEmpty() ? -1 : rows.first().row();
    m_removeButton->setEnabled(shown >= 0);
    m_upButton->setEnabled(shown > 0);
    m_downButton->setEnabled(shown >= 0 && shown < m_filter->rowCount() - 1);
}

void EmployeesWindow::updateStatus()
{
    // The current index is mapped to the table, because problemAt takes table rows and columns.
    const QModelIndex current = m_filter->mapToSource(m_view->currentIndex());
    const QString here = current.isValid() ? m_table->problemAt(current.row(), current.column()) : QString();
    m_status->setText(EmployeeStatusText(here, m_table->problems(), m_table->rowCount()));
}

bool EmployeesWindow::storeEdits()
{
    // Guards against a store starting inside one already running, for example from a queued call
    // while a dialog of StoreEmployeeList is open.
    if (m_storing)
        return false;
    // The status is refreshed before returning, so a problem that blocks the store is on screen.
    updateStatus();
    if (!m_table->problems().isEmpty())
        return false; // the problems are shown at their fields until mended
    const Employees employees = m_table->employees();
    // The list is never emptied: removing the only employee stores nothing, and the refill brings
    // the employee back.
    if (employees.isEmpty() || !ConfirmRecordMerges(this, m_book, m_shown, employees)) {
        showStoredEmployees(); // nothing was stored: the table shows the stored list again
        return false;
    }
    // Set for the duration of the write, so the employeesChanged it causes does not refill the
    // table halfway.
    m_storing = true;
    const bool stored = storeList(employees);
    m_storing = false;
    // After a store, the refill makes m_shown match the book and clears m_edited.
    if (stored)
        showStoredEmployees();
    return stored;
}

bool EmployeesWindow::storeList(const Employees& employees)
{
    bool dropped = false;
    const bool stored = StoreEmployeeList(this, m_book, m_shown, employees, &dropped);
    // The change made elsewhere won. The table shows the stored list now, and the flag is lowered
    // before that refill.
    if (dropped) {
        m_storing = false;
        showStoredEmployees(); // the list stored elsewhere
    }
    return stored;
}

void EmployeesWindow::addEmployee()
{
    // A new employee is one of those employed now, whichever rows are shown.
    m_filterBar->showEmployedNow();
    const int row = m_table->appendEmployee();
    // Column 0 is Name, because Columns starts with EmployeeField::Name.
    const QModelIndex name = m_filter->mapFromSource(m_table->index(row, 0));
    m_view->setCurrentIndex(name);
    m_view->scrollTo(name);
    m_view->edit(name);
}

void EmployeesWindow::removeEmployee()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QDate today = m_table->today();
    // today is both the day the question is judged on and the 离职日期 that SetLeft writes.
    switch (AskEmployeeRemoval(this, m_book.database(), m_table->employees().at(row), today)) {
    case RemovalChoice::Keep:
        return;
    case RemovalChoice::SetLeft:
        m_table->setField(row, EmployeeField::Left, today);
        break;
    case RemovalChoice::Remove:
        m_table->removeEmployee(row);
        break;
    }
    // Stores at once instead of waiting for the queued store. Once stored, the refill clears
    // m_edited, so the queued call finds nothing left.
    storeEdits();
}

void EmployeesWindow::moveEmployee(int step)
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const int shown = rows.first().row();
    // With shown row 0 and step -1, other is -1 and nothing moves. The last shown row with +1 does
    // the same.
    const int other = shown + step;
    if (other < 0 || other >= m_filter->rowCount())
        return;
    // Swaps the table rows behind two shown neighbours. If shown rows 0 and 1 are table rows 0 and
    // 3, rows 0 and 3 are exchanged and the hidden rows 1 and 2 stay where they are.
    const int row = m_filter->sourceRow(shown);
    const int neighbour = m_filter->sourceRow(other);
    m_table->swapEmployees(row, neighbour);
    storeEdits();
    // The selected row may now be the first or last shown row, so the buttons are checked again.
    updateButtons();
}

void EmployeesWindow::importList()
{
    // The import plan is made against m_shown. Pending edits would not be part of it.
    if (m_edited) {
        platform::showNotice(this, QStringLiteral("员工档案中有尚未保存的修改，请先改正后再导入。"));
        return;
    }
    EmployeeImportDialog* preview = OpenEmployeeImport(this, m_shown, m_table->today(), m_settings);
    if (!preview)
        return;
    // The plan is taken only when the preview is accepted. A rejected preview stores nothing.
    connect(preview, &QDialog::accepted, this, [this, preview] { storeImport(preview->plan()); });
}

void EmployeesWindow::storeImport(const EmployeeImportPlan& plan)
{
    if (!plan.changes())
        return;
    // The plan was made on the list shown; a change made meanwhile is shown and asked about.
    m_shown = plan.expected;
    m_storing = true;
    const bool stored = storeList(plan.result);
    m_storing = false;
    // Refills whether or not the import was stored, so the table always matches the book after an
    // import.
    showStoredEmployees();
    if (stored)
        platform::showNotice(
            this, QStringLiteral("已导入：新增 %1 人，更新 %2 人。").arg(plan.added).arg(plan.updated));
}

void EmployeesWindow::exportList()
{
    ExportEmployeeList(this, m_shown);
}

void EmployeesWindow::closeEvent(QCloseEvent* event)
{
    // Asks only when edits are pending and hold problems. The status text, which describes them,
    // goes into the question.
    if (m_edited && !m_table->problems().isEmpty() &&
        !platform::askYesNo(this, QStringLiteral("员工档案中有尚未保存的修改：%1\n是否放弃这些修改并关闭？")
                                      .arg(m_status->text()))) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

EmployeesWindow* OpenEmployeesWindow(AttendanceBook& book, LocalSettings& settings, QWidget* parent)
{
    return ShowSingleWindow<EmployeesWindow>(*parent, book, settings, parent);
}

void AttachEmployeesWindow(MainWindow& window)
{
    QObject::connect(window.rosterButton(), &QPushButton::clicked, &window, [&window] {
        EmployeesWindow* employees = OpenEmployeesWindow(*window.book(), window.localSettings(), &window);
        // An already open window is only raised, so the old handler is removed first. Otherwise
        // the balances would open once per click.
        QObject::disconnect(employees, &EmployeesWindow::leaveBalanceRequested, &window, nullptr);
        QObject::connect(
            employees, &EmployeesWindow::leaveBalanceRequested, &window, [&window](const QString& employee) {
                // The balances are for the current calendar year.
                OpenLeaveBalance(*window.book(), &window, employee, platform::Clock::currentDate().year());
            });
    });
}

} // namespace vantrel
