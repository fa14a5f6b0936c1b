#include "employees/EmployeesWindow.h"

#include "app/MainWindow.h"
#include "app/OwnedWindows.h"
#include "app/WindowFit.h"
#include "app/WindowKeys.h"
#include "employees/Departments.h"
#include "employees/EmployeeDateDelegate.h"
#include "employees/EmployeeFilter.h"
#include "employees/EmployeeImportDialog.h"
#include "employees/EmployeeListTransfer.h"
#include "employees/EmployeeTable.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "store/EmployeeRecords.h"
#include "store/StoredValues.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QSize WindowSize(960, 560);
const QString FailureText = QStringLiteral("员工档案没有保存：");

} // namespace

EmployeesWindow::EmployeesWindow(AttendanceBook& book, LocalSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_settings(settings)
{
    setObjectName(QStringLiteral("EmployeesWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("员工档案"));
    m_table = new EmployeeTable(this);
    m_table->setToday(platform::Clock::currentDate());
    m_filter = new EmployeeFilter(m_table, this);
    buildControls();
    AddHelpKey(this, HelpSection::Employees);
    RememberWindowSize(this, m_settings, m_book, QStringLiteral("employees_window"), WindowSize);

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
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &EmployeesWindow::updateStatus);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EmployeesWindow::updateButtons);
    connect(&m_book, &AttendanceBook::employeesChanged, this, &EmployeesWindow::onBookChanged);
    SetWindowKeys(this, nullptr, [this] { close(); });

    if (parent)
        move(parent->x(), y());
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
    m_departmentBox = new QComboBox(this);
    m_departmentBox->setObjectName(QStringLiteral("部门筛选"));
    m_employmentBox = new QComboBox(this);
    m_employmentBox->setObjectName(QStringLiteral("在职筛选"));
    m_employmentBox->addItem(QStringLiteral("在职"), int(EmploymentFilter::Employed));
    m_employmentBox->addItem(QStringLiteral("离职"), int(EmploymentFilter::Left));
    m_employmentBox->addItem(QStringLiteral("全部"), int(EmploymentFilter::All));
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("搜索"));
    m_searchEdit->setPlaceholderText(QStringLiteral("按姓名或工号搜索"));
    m_searchEdit->setClearButtonEnabled(true);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("员工表"));
    m_view->setModel(m_filter);
    m_view->setItemDelegate(new EmployeeDateDelegate(m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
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
    m_closeButton = addButton(QStringLiteral("关闭"), QStringLiteral("关闭(&E)"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("状态栏"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("部门："), this));
    filters->addWidget(m_departmentBox);
    filters->addWidget(m_employmentBox);
    filters->addWidget(m_searchEdit, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_addButton, m_removeButton, m_upButton, m_downButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    connect(m_departmentBox, &QComboBox::currentIndexChanged, this, &EmployeesWindow::applyFilters);
    connect(m_employmentBox, &QComboBox::currentIndexChanged, this, &EmployeesWindow::applyFilters);
    connect(m_searchEdit, &QLineEdit::textChanged, this, &EmployeesWindow::applyFilters);
    connect(m_addButton, &QPushButton::clicked, this, &EmployeesWindow::addEmployee);
    connect(m_removeButton, &QPushButton::clicked, this, &EmployeesWindow::removeEmployee);
    connect(m_upButton, &QPushButton::clicked, this, [this] { moveEmployee(-1); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { moveEmployee(+1); });
    connect(m_importButton, &QPushButton::clicked, this, &EmployeesWindow::importList);
    connect(m_exportButton, &QPushButton::clicked, this, &EmployeesWindow::exportList);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void EmployeesWindow::applyFilters()
{
    const int department = m_departmentBox->currentIndex();
    m_filter->setDepartment(department > 0 ? m_departmentBox->currentText() : QString());
    m_filter->setEmployment(EmploymentFilter(m_employmentBox->currentData().toInt()));
    m_filter->setSearch(m_searchEdit->text());
    updateButtons();
}

void EmployeesWindow::fillDepartments()
{
    const QString chosen = m_departmentBox->currentIndex() > 0 ? m_departmentBox->currentText() : QString();
    const QSignalBlocker blocker(m_departmentBox);
    m_departmentBox->clear();
    m_departmentBox->addItem(AllDepartmentsTitle);
    m_departmentBox->addItems(DepartmentsOf(m_table->employees()));
    m_departmentBox->setCurrentIndex(std::max(0, m_departmentBox->findText(chosen)));
}

void EmployeesWindow::showStoredEmployees()
{
    m_book.reloadRoster(nullptr);
    m_shown = m_book.employees();
    m_edited = false;
    m_table->setEmployees(m_shown);
    fillDepartments();
    applyFilters();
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
    const int shown = rows.isEmpty() ? -1 : rows.first().row();
    m_removeButton->setEnabled(shown >= 0);
    m_upButton->setEnabled(shown > 0);
    m_downButton->setEnabled(shown >= 0 && shown < m_filter->rowCount() - 1);
}

void EmployeesWindow::updateStatus()
{
    const QModelIndex current = m_filter->mapToSource(m_view->currentIndex());
    QString text = current.isValid() ? m_table->problemAt(current.row(), current.column()) : QString();
    const QVector<EmployeeProblem>& problems = m_table->problems();
    if (text.isEmpty() && !problems.isEmpty()) {
        const EmployeeProblem& first = problems.first();
        text = QStringLiteral("第 %1 行 %2：%3")
                   .arg(first.row + 1)
                   .arg(EmployeeFieldTitle(first.field), first.message);
    }
    if (!text.isEmpty() && problems.size() > 1)
        text += QStringLiteral("（共 %1 处问题，修改后才能保存）").arg(problems.size());
    else if (!text.isEmpty())
        text += QStringLiteral("（修改后才能保存）");
    else
        text = QStringLiteral("共 %1 人").arg(m_table->rowCount());
    m_status->setText(text);
}

bool EmployeesWindow::storeEdits()
{
    if (m_storing)
        return false;
    updateStatus();
    if (!m_table->problems().isEmpty())
        return false; // the problems are shown at their fields until mended
    const Employees employees = m_table->employees();
    // The list is never emptied: removing the only employee stores nothing, and the refill brings
    // the employee back.
    if (employees.isEmpty() || !confirmMerges(employees)) {
        showStoredEmployees(); // nothing was stored: the table shows the stored list again
        return false;
    }
    m_storing = true;
    const bool stored = storeList(employees);
    m_storing = false;
    if (stored)
        showStoredEmployees();
    return stored;
}

bool EmployeesWindow::storeList(const Employees& employees)
{
    QString error;
    bool conflict = false;
    if (m_book.changeEmployees(m_shown, employees, &conflict, &error))
        return true;
    if (!conflict) {
        platform::showNotice(this, FailureText + error);
        return false;
    }
    const bool replace = platform::askYesNo(
        this, QStringLiteral("名单已在另一台电脑或另一个窗口中被修改，列表现在显示修改后的名单。\n"
                             "是否仍用您的修改替换它？选“否”则放弃您的修改。"));
    if (!replace) {
        m_storing = false;
        showStoredEmployees();
        return false;
    }
    // The book now holds the list stored elsewhere: this one replaces it.
    if (!m_book.changeEmployees(m_book.employees(), employees, nullptr, &error)) {
        platform::showNotice(this, FailureText + error);
        return false;
    }
    return true;
}

bool EmployeesWindow::confirmMerges(const Employees& employees)
{
    for (const EmployeeRename& rename : RenamesOf(m_shown, employees)) {
        const bool stillListed = std::any_of(employees.cbegin(), employees.cend(),
                                             [&](const Employee& e) { return e.name == rename.from; });
        if (!stillListed && !confirmMerge(rename.from, rename.to))
            return false;
    }
    return true;
}

bool EmployeesWindow::confirmMerge(const QString& from, const QString& to)
{
    QSqlDatabase db = m_book.database();
    int held = 0;
    int moving = 0;
    QString error;
    if (!CountEmployeeRecords(db, to, &held, &error) || !CountEmployeeRecords(db, from, &moving, &error)) {
        platform::showNotice(this, FailureText + error);
        return false;
    }
    if (held == 0)
        return true;
    return platform::askYesNo(
        this, QStringLiteral("“%1”已有 %2 条考勤记录。改名后“%3”的 %4 条记录将与之合并"
                             "（同一天都有记录时保留“%3”的状态，备注合并）。\n是否继续？")
                  .arg(DisplayText(to), QString::number(held), DisplayText(from), QString::number(moving)));
}

void EmployeesWindow::addEmployee()
{
    // A new employee is one of those employed now, whichever rows are shown.
    m_employmentBox->setCurrentIndex(m_employmentBox->findData(int(EmploymentFilter::Employed)));
    m_departmentBox->setCurrentIndex(0);
    m_searchEdit->clear();
    const int row = m_table->appendEmployee();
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
    const Employee employee = m_table->employees().at(row);
    if (!platform::askYesNo(this, QStringLiteral("是否从名单中删除 %1？\n%1 的考勤记录不会删除，仍保存在数据库中。")
                                            .arg(employee.name)))
        return;
    int records = 0;
    QString error;
    if (!employee.name.isEmpty() &&
        !CountEmployeeRecords(m_book.database(), employee.name, &records, &error)) {
        platform::showNotice(this, FailureText + error);
        return;
    }
    const QDate today = m_table->today();
    if (records > 0 && employee.employedOn(today) &&
        platform::askYesNo(
            this, QStringLiteral("“%1”有 %2 条考勤记录。是否改为记录离职日期（%3），不从名单中删除？\n"
                                 "选“否”则从名单中删除。无论选哪一项，考勤记录都会保留。")
                      .arg(DisplayText(employee.name))
                      .arg(records)
                      .arg(today.toString(QStringLiteral("yyyy-MM-dd"))))) {
        m_table->setField(row, EmployeeField::Left, today);
    } else {
        m_table->removeEmployee(row);
    }
    storeEdits();
}

void EmployeesWindow::moveEmployee(int step)
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const int shown = rows.first().row();
    const int other = shown + step;
    if (other < 0 || other >= m_filter->rowCount())
        return;
    const int row = m_filter->sourceRow(shown);
    const int neighbour = m_filter->sourceRow(other);
    m_table->swapEmployees(row, neighbour);
    storeEdits();
    updateButtons();
}

void EmployeesWindow::importList()
{
    if (m_edited) {
        platform::showNotice(this, QStringLiteral("员工档案中有尚未保存的修改，请先改正后再导入。"));
        return;
    }
    EmployeeImportDialog* preview = OpenEmployeeImport(this, m_shown, m_table->today(), m_settings);
    if (!preview)
        return;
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
    QObject::connect(window.rosterButton(), &QPushButton::clicked, &window,
                     [&window] { OpenEmployeesWindow(*window.book(), window.localSettings(), &window); });
}

} // namespace vantrel
