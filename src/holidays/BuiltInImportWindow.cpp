/*
 * Lets the user tick notice years of the built-in table and previews what importing them would
 * change in the present calendar. Each change of a tick rebuilds the plan with PlanBuiltInImport
 * over the daysOfYear rows of the ticked years. It then fills the four-column change table and the
 * summary, and enables 导入 only when there is something to store. 导入 emits importRequested with the
 * plan's rows and leaves storing to the receiver; setPresent plans again against a changed
 * calendar.
 */
#include "holidays/BuiltInImportWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QString DayFormat = QStringLiteral("yyyy-MM-dd");
const QString Statutory = QStringLiteral("法定");

// A row as the change list shows it: 休息日（法定） / 调休上班, and 无 for no row.
QString rowText(const Holiday* row)
{
    if (!row)
        return QStringLiteral("无");
    const QString kind = HolidayKindText(row->kind);
    // Whether （法定） is added depends on the row's statutory flag alone.
    return row->statutory ? QStringLiteral("%1（%2）").arg(kind, Statutory) : kind;
}

QTableWidgetItem* item(const QString& text)
{
    return new QTableWidgetItem(text);
}

} // namespace

BuiltInImportWindow::BuiltInImportWindow(const BuiltInHolidays& builtIn, const HolidayCalendar& present,
                                         int year, QWidget* parent)
    : QWidget(parent, Qt::Dialog), m_builtIn(builtIn), m_present(present)
{
    setObjectName(QStringLiteral("BuiltInImportWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("导入法定节假日"));
    buildControls();
    // Ticking the given year fires itemChanged, and with it showPlan. The explicit call below
    // covers a year the table lacks, where nothing is ticked and no signal fires.
    setYearChecked(year, true);
    showPlan();
}

void BuiltInImportWindow::buildControls()
{
    m_years = new QListWidget(this);
    m_years->setObjectName(QStringLiteral("yearList"));
    // Each year's number is kept under Qt::UserRole, which setYearChecked and checkedYears match
    // on; the items can be ticked but not selected.
    for (int year : m_builtIn.years()) {
        auto* entry = new QListWidgetItem(QStringLiteral("%1 年").arg(year), m_years);
        entry->setData(Qt::UserRole, year);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
    m_changes = new QTableWidget(0, 4, this);
    m_changes->setObjectName(QStringLiteral("changeTable"));
    m_changes->setHorizontalHeaderLabels(
        {QStringLiteral("日期"), QStringLiteral("现在"), QStringLiteral("导入后"), QStringLiteral("名称")});
    m_changes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_changes->horizontalHeader()->setStretchLastSection(true);
    m_changes->verticalHeader()->hide();
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_summary->setWordWrap(true);
    m_import = new QPushButton(QStringLiteral("导入"), this);
    m_import->setObjectName(QStringLiteral("importButton"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_years);
    lists->addWidget(m_changes, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_import);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("勾选要导入的年份。“法定”是法定节假日本身（加班按 300% 计），"
                                                "其余休息日是调休的周末。"),
                                 this));
    layout->addLayout(lists, 1);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);
    resize(620, 420);

    // itemChanged fires for any change to an item, a tick included, so the plan follows every
    // tick.
    connect(m_years, &QListWidget::itemChanged, this, &BuiltInImportWindow::showPlan);
    // Emits the rows of the last plan shown. The window stays open, and calling setPresent after
    // the rows are stored refreshes the preview.
    connect(m_import, &QPushButton::clicked, this, [this] { emit importRequested(m_plan.store); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void BuiltInImportWindow::setYearChecked(int year, bool checked)
{
    for (int n = 0; n < m_years->count(); ++n) {
        QListWidgetItem* entry = m_years->item(n);
        if (entry->data(Qt::UserRole).toInt() == year)
            entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

QList<int> BuiltInImportWindow::checkedYears() const
{
    QList<int> years;
    for (int n = 0; n < m_years->count(); ++n) {
        if (m_years->item(n)->checkState() == Qt::Checked)
            years.append(m_years->item(n)->data(Qt::UserRole).toInt());
    }
    return years;
}

void BuiltInImportWindow::setPresent(const HolidayCalendar& present)
{
    // The plan depends on the present calendar, so it is recomputed at once.
    m_present = present;
    showPlan();
}

void BuiltInImportWindow::showPlan()
{
    QList<Holiday> rows;
    // The rows of all ticked years are joined, each year's taken from daysOfYear together with its
    // statutory days.
    for (int year : checkedYears())
        rows += m_builtIn.daysOfYear(year);
    m_plan = PlanBuiltInImport(m_present, rows);
    // The row count is set to the plan's size first, and each row's four items are then replaced
    // below.
    m_changes->setRowCount(int(m_plan.store.size()));
    int added = 0;
    for (int row = 0; row < m_plan.store.size(); ++row) {
        const Holiday& imported = m_plan.store[row];
        // The present row is looked up again for the 现在 column and to count the new days.
        const Holiday* stored = m_present.holiday(imported.day);
        added += stored ? 0 : 1;
        m_changes->setItem(row, 0, item(imported.day.toString(DayFormat)));
        m_changes->setItem(row, 1, item(rowText(stored)));
        m_changes->setItem(row, 2, item(rowText(&imported)));
        m_changes->setItem(row, 3, item(imported.title));
    }
    m_import->setEnabled(!m_plan.store.isEmpty());
    // With nothing ticked, rows is empty and the summary asks for a year. With years ticked but
    // nothing different, it says no import is needed. Otherwise it gives counts: 10 plan rows of
    // which 3 have no stored row give 新增 3 and 更新 7, and kindsLost, a part of the updated rows,
    // gives the days whose kind flips.
    if (rows.isEmpty())
        m_summary->setText(QStringLiteral("请勾选要导入的年份。"));
    else if (m_plan.store.isEmpty())
        m_summary->setText(QStringLiteral("所选年份的节假日已全部在表中，无需导入。"));
    else
        m_summary->setText(
            QStringLiteral("将新增 %1 天、更新 %2 天；其中 %3 天现有的类型将被改变（休息日与调休上班互换）。")
                .arg(added)
                .arg(m_plan.store.size() - added)
                .arg(m_plan.kindsLost.size()));
}

} // namespace vantrel
