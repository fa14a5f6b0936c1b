/*
 * Shows a preview of an import: one combo box per employee field choosing a file column, a summary
 * line, a table of problems and an import button. The constructor keeps its own copies of the
 * table, the list and the date, builds the boxes from the header texts and the given columns, and
 * then plans once. Any box change calls replan, which builds a fresh plan from columns() with
 * PlanEmployeeImport and refreshes the summary, the problem table and the button. Item i of a box
 * is file column i - 1, and item 0 leaves the field out. After acceptance the caller reads the
 * plan through plan().
 */
#include "employees/EmployeeImportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QSize DialogSize(640, 520);
// Each field takes two grid columns (label, box), so with eight fields there are two lines of
// eight grid columns.
constexpr int FieldsPerLine = 4;

} // namespace

EmployeeImportDialog::EmployeeImportDialog(const Table& table, const Employees& existing, const QDate& today,
                                           const EmployeeColumns& columns, QWidget* parent)
    : QDialog(parent), m_table(table), m_existing(existing), m_today(today)
{
    setObjectName(QStringLiteral("EmployeeImportDialog"));
    setWindowTitle(QStringLiteral("导入员工名单"));
    resize(DialogSize);
    buildControls(EmployeeHeaderTexts(m_table), columns);
    // Plans at once so the summary, the problems and the button match the initial columns before
    // any change.
    replan();
}

void EmployeeImportDialog::buildControls(const QStringList& headers, const EmployeeColumns& columns)
{
    auto* mapping = new QGridLayout;
    for (int i = 0; i < EmployeeFieldCount; ++i) {
        const auto field = EmployeeField(i);
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("列_") + EmployeeFieldTitle(field));
        box->addItem(QStringLiteral("（不导入）"));
        for (int column = 0; column < headers.size(); ++column)
            box->addItem(QStringLiteral("第 %1 列：%2").arg(column + 1).arg(headers.at(column)));
        const int chosen = columns.column(field);
        // A given column outside this file's headers falls back to item 0; for example column 2
        // selects item 3.
        box->setCurrentIndex(chosen >= 0 && chosen < headers.size() ? chosen + 1 : 0);
        connect(box, &QComboBox::currentIndexChanged, this, &EmployeeImportDialog::replan);
        m_columnBoxes[size_t(i)] = box;
        const int line = i / FieldsPerLine;
        const int place = (i % FieldsPerLine) * 2;
        mapping->addWidget(new QLabel(EmployeeFieldTitle(field) + QStringLiteral("："), this), line, place);
        mapping->addWidget(box, line, place + 1);
    }

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("导入摘要"));
    m_summary->setWordWrap(true);
    m_problems = new QTableWidget(0, 3, this);
    m_problems->setObjectName(QStringLiteral("问题列表"));
    m_problems->setHorizontalHeaderLabels(
        {QStringLiteral("行"), QStringLiteral("字段"), QStringLiteral("原因")});
    m_problems->horizontalHeader()->setStretchLastSection(true);
    m_problems->verticalHeader()->hide();
    // Read-only: the rows only report the plan.
    m_problems->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* buttons = new QDialogButtonBox(this);
    m_importButton = buttons->addButton(QStringLiteral("导入(&O)"), QDialogButtonBox::AcceptRole);
    m_importButton->setObjectName(QStringLiteral("导入"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请为每一项选择文件中的列："), this));
    layout->addLayout(mapping);
    layout->addWidget(m_summary);
    layout->addWidget(m_problems, 1);
    layout->addWidget(buttons);
}

EmployeeColumns EmployeeImportDialog::columns() const
{
    EmployeeColumns columns;
    for (int i = 0; i < EmployeeFieldCount; ++i)
        columns.setColumn(EmployeeField(i), m_columnBoxes[size_t(i)]->currentIndex() - 1);
    return columns;
}

void EmployeeImportDialog::replan()
{
    const EmployeeColumns chosen = columns();
    if (!chosen.isUsable()) {
        // Without a name column the plan is emptied, so plan() offers nothing to store and the
        // button is off.
        m_plan = {};
        m_summary->setText(QStringLiteral("请选择“姓名”所在的列。"));
        m_problems->setRowCount(0);
        m_importButton->setEnabled(false);
        return;
    }
    m_plan = PlanEmployeeImport(m_table, chosen, m_existing, m_today);
    QString text = QStringLiteral("将新增 %1 人，更新 %2 人，%3 人没有变化。")
                       .arg(m_plan.added)
                       .arg(m_plan.updated)
                       .arg(m_plan.unchanged);
    if (!m_plan.problems.isEmpty())
        text += QStringLiteral("有 %1 处问题，相应的行不会导入（见下表）。").arg(m_plan.problems.size());
    if (!m_plan.changes())
        text += QStringLiteral("没有需要导入的内容。");
    m_summary->setText(text);
    showProblems();
    // Enabled only when something is added or updated; a file whose rows all leave employees
    // unchanged cannot be imported.
    m_importButton->setEnabled(m_plan.changes());
}

void EmployeeImportDialog::showProblems()
{
    // Setting the row count drops rows left from an earlier plan; setItem then replaces each
    // cell's item.
    m_problems->setRowCount(int(m_plan.problems.size()));
    for (int row = 0; row < m_plan.problems.size(); ++row) {
        const EmployeeImportProblem& problem = m_plan.problems.at(row);
        const QString line = problem.line > 0 ? QString::number(problem.line) : QStringLiteral("现有名单");
        m_problems->setItem(row, 0, new QTableWidgetItem(line));
        m_problems->setItem(row, 1, new QTableWidgetItem(EmployeeFieldTitle(problem.field)));
        m_problems->setItem(row, 2, new QTableWidgetItem(problem.reason));
    }
}

} // namespace vantrel
