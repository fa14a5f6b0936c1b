/*
 * Shows the preview dialog of a punch import and keeps it in step with the book. Each change of a
 * match, a tick or the book's stored data makes a new plan through PlanPunchImport, and showDays
 * writes that plan's days into the table. The unknown people come once from the first plan, so a
 * person stays listed with its box after being matched. The matches and taken days are kept by key
 * and fed into every new plan. importPlan stores the plan, emits applied with the marked days and
 * closes. m_applying stops the book's signals from replanning during the store, and m_showing
 * stops the table's own redraw from counting as ticks.
 */
#include "punch/PunchImportWindow.h"

#include "app/Colours.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "platform/MessageBox.h"
#include "punch/PunchImportEdit.h"
#include "punch/PunchPreviewText.h"
#include "store/StoredValues.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QSize WindowSize(760, 620);
const QString DayFormat = QStringLiteral("yyyy-MM-dd");
// The background of a day recorded by hand that the punches would change.
const QColor ConflictColour(255, 228, 181);
const QString NotImported = QStringLiteral("不导入");

QTableWidget* makeTable(const QString& name, const QStringList& headers, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // Text stays read-only; the take column's tick still toggles, since a user-checkable item is
    // toggled by clicking, not by editing.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

QTableWidgetItem* textItem(const QString& text)
{
    return new QTableWidgetItem(text);
}

// Sets the text and background of a cell, keeping its item when it has one.
QTableWidgetItem* setCell(QTableWidget* table, int row, int column, const QString& text,
                          const QBrush& background)
{
    QTableWidgetItem* item = table->item(row, column);
    // A new item is made only for an empty cell, because setItem deletes the item the cell held
    // before.
    if (!item) {
        item = textItem(text);
        table->setItem(row, column, item);
    }
    item->setText(text);
    item->setBackground(background);
    return item;
}

// A legend category's colour, or `otherwise` for none.
QBrush categoryBrush(const LegendEntries& legend, int status, const QBrush& otherwise)
{
    // Statuses index the legend from 1: status 1 takes legend[0]. Status 0, or any status past the
    // legend's size, falls back to `otherwise`; with 3 entries, status 4 gives `otherwise`.
    if (status < 1 || status > int(legend.size()))
        return otherwise;
    return QBrush(ColorOf(legend[size_t(status - 1)].colour));
}

QString personText(const UnknownPerson& person)
{
    // Only `who` when the name is missing or equal to it; otherwise `who` with the name in
    // full-width brackets, so who 17 with name A gives 17（A）.
    return person.name.isEmpty() || person.name == person.who
               ? person.who
               : QStringLiteral("%1（%2）").arg(person.who, person.name);
}

QString employeeText(const Employee& employee)
{
    // Name, then the staff number in brackets, then the department after a dash, each part only
    // when not empty.
    QString text = employee.name;
    if (!employee.staffNumber.isEmpty())
        text += QStringLiteral("（工号 %1）").arg(employee.staffNumber);
    if (!employee.department.isEmpty())
        text += QStringLiteral(" - ") + employee.department;
    return text;
}

} // namespace

PunchImportWindow::PunchImportWindow(AttendanceBook& book, const PunchFile& file, const PunchSource& source,
                                     QWidget* parent)
    : QDialog(parent), m_book(book), m_file(file), m_source(source)
{
    setObjectName(QStringLiteral("PunchImportWindow"));
    setWindowTitle(QStringLiteral("导入打卡记录 - ") + source.fileName);
    AddHelpKey(this, HelpSection::PunchImport);
    resize(WindowSize);
    buildControls();
    // The first plan is made before the unknown table so that m_people can be taken from it; later
    // plans never change m_people.
    replan();
    m_people = m_plan.unknown;
    buildUnknownTable();
    // What the plan was made on changed: the stored days, the employees, the rules.
    const auto planAgain = [this] {
        // Skipped while importPlan stores the plan, since the store may itself raise these
        // signals; a failed store plans again afterwards.
        if (!m_applying)
            replan();
    };
    // The employees offered for a match follow the book's.
    const auto employeesAgain = [this] {
        if (m_applying)
            return;
        // The boxes are refilled before planning, so matches to employees who are gone leave
        // m_matches before the new plan uses them.
        refreshMatchBoxes();
        replan();
    };
    connect(&m_book, &AttendanceBook::daysChanged, this, planAgain);
    connect(&m_book, &AttendanceBook::employeesChanged, this, employeesAgain);
    connect(&m_book, &AttendanceBook::legendChanged, this, planAgain);
    connect(&m_book, &AttendanceBook::holidaysChanged, this, planAgain);
    connect(&m_book, &AttendanceBook::punchRulesChanged, this, planAgain);
    // A reload is handled like a change of employees: the boxes are refilled as well as planned
    // again.
    connect(&m_book, &AttendanceBook::reloaded, this, employeesAgain);
}

void PunchImportWindow::buildControls()
{
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("导入摘要"));
    m_summary->setWordWrap(true);
    m_refused =
        makeTable(QStringLiteral("无法读取的行"), {QStringLiteral("行"), QStringLiteral("原因")}, this);
    m_unknown = makeTable(
        QStringLiteral("未知人员"),
        {QStringLiteral("文件中的人员"), QStringLiteral("打卡次数"), QStringLiteral("对应员工")}, this);
    m_days = makeTable(QStringLiteral("拟标记的日子"),
                       {QStringLiteral("员工"), QStringLiteral("日期"), QStringLiteral("现在"),
                        QStringLiteral("打卡结果"), QStringLiteral("备注"), QStringLiteral("采用打卡结果")},
                       this);
    // The last column holds only ticks, so the remark column takes the spare width instead.
    m_days->horizontalHeader()->setStretchLastSection(false);
    m_days->horizontalHeader()->setSectionResizeMode(RemarkColumn, QHeaderView::Stretch);
    // Every cell change reaches dayTicked, including those showDays makes itself; m_showing tells
    // them apart.
    connect(m_days, &QTableWidget::cellChanged, this, &PunchImportWindow::dayTicked);

    auto* buttons = new QDialogButtonBox(this);
    m_importButton = buttons->addButton(QStringLiteral("导入(&O)"), QDialogButtonBox::AcceptRole);
    m_importButton->setObjectName(QStringLiteral("导入"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("取消"));
    // The import button runs importPlan rather than accept, so the dialog closes only after the
    // plan is stored.
    connect(m_importButton, &QPushButton::clicked, this, &PunchImportWindow::importPlan);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(new QLabel(QStringLiteral("无法读取的行："), this));
    layout->addWidget(m_refused, 1);
    layout->addWidget(new QLabel(QStringLiteral("无法对应到员工的人员（对应一次后保存为其考勤号）："), this));
    layout->addWidget(m_unknown, 1);
    layout->addWidget(new QLabel(QStringLiteral("将标记的日子（底色标出的是手工记录过的日子）："), this));
    layout->addWidget(m_days, 3);
    layout->addWidget(buttons);
}

void PunchImportWindow::buildUnknownTable()
{
    // Each box captures its row index, which stays right because m_people never changes after
    // construction.
    m_unknown->setRowCount(int(m_people.size()));
    for (int row = 0; row < m_people.size(); ++row) {
        const UnknownPerson& person = m_people.at(row);
        m_unknown->setItem(row, 0, textItem(personText(person)));
        m_unknown->setItem(row, 1, textItem(QString::number(person.punches)));
        auto* box = new QComboBox(m_unknown);
        box->setObjectName(QStringLiteral("对应员工_") + person.who);
        // Every box starts at the not-imported entry, id 0, since nothing is matched yet.
        fillMatchBox(box, 0);
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, row, box] { matchPerson(row, box->currentData().toLongLong()); });
        m_unknown->setCellWidget(row, 2, box);
    }
    m_unknown->resizeColumnsToContents();
}

void PunchImportWindow::fillMatchBox(QComboBox* box, qint64 chosen)
{
    // Signals are blocked while the box is cleared and refilled, so the intermediate index changes
    // never reach matchPerson or trigger a replan.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(NotImported, qint64(0));
    for (const Employee& employee : m_book.employees()) {
        // Ids of 0 or less are left out; 0 is the data of the not-imported entry.
        if (employee.id > 0)
            box->addItem(employeeText(employee), employee.id);
    }
    // findData gives -1 for an id no longer listed, and qMax turns that into 0, the not-imported
    // entry.
    box->setCurrentIndex(qMax(0, box->findData(chosen)));
}

void PunchImportWindow::refreshMatchBoxes()
{
    for (int row = 0; row < m_people.size(); ++row) {
        auto* box = qobject_cast<QComboBox*>(m_unknown->cellWidget(row, 2));
        if (!box)
            continue;
        const QString& who = m_people.at(row).who;
        // value gives 0 for someone unmatched. A match whose employee is gone reads back as 0 and
        // is removed, so the next plan no longer uses it.
        fillMatchBox(box, m_matches.value(who));
        const qint64 kept = box->currentData().toLongLong();
        if (kept > 0)
            m_matches.insert(who, kept);
        else
            m_matches.remove(who);
    }
}

void PunchImportWindow::matchPerson(int row, qint64 id)
{
    if (row < 0 || row >= m_people.size())
        return;
    const QString& who = m_people.at(row).who;
    // The box is set quietly, so a call made from outside shows the choice without calling
    // matchPerson again.
    if (auto* box = qobject_cast<QComboBox*>(m_unknown->cellWidget(row, 2))) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(qMax(0, box->findData(id)));
    }
    if (id > 0)
        m_matches.insert(who, id);
    else
        m_matches.remove(who);
    replan();
}

void PunchImportWindow::takePunchMark(int row, bool take)
{
    // Only rows of days recorded by hand can be taken; any other row, or a row outside the plan,
    // is ignored.
    if (row < 0 || row >= m_plan.days.size() || !m_plan.days.at(row).recordedByHand)
        return;
    const ProposedDay& day = m_plan.days.at(row);
    // The choice is kept by employee and date rather than by row, because each new plan rebuilds
    // the rows.
    const QString key = ProposedDayKey(day.employee, day.day);
    if (take)
        m_taken.insert(key);
    else
        m_taken.remove(key);
    replan();
}

void PunchImportWindow::dayTicked(int row, int column)
{
    // Changes made while showDays fills the table, and changes in any column but the tick, are
    // ignored. Only a checkable cell reports a tick.
    if (m_showing || column != TakeColumn)
        return;
    const QTableWidgetItem* item = m_days->item(row, column);
    if (item && (item->flags() & Qt::ItemIsUserCheckable))
        takePunchMark(row, item->checkState() == Qt::Checked);
}

void PunchImportWindow::replan()
{
    PunchImportPlan plan;
    QString error;
    // On failure the old plan is cleared, so neither the table nor importPlan can use it, and
    // import is disabled.
    if (!PlanPunchImport(m_book, m_file, m_source, m_book.punchRules(), m_matches, &plan, &error)) {
        m_plan = {};
        m_summary->setText(QStringLiteral("无法预览这次导入：") + error);
        showDays();
        m_importButton->setEnabled(false);
        return;
    }
    // A day recorded by hand is applied only when the user ticked it; this replaces whatever
    // `apply` the planner gave such a day.
    for (ProposedDay& day : plan.days) {
        if (day.recordedByHand)
            day.apply = m_taken.contains(ProposedDayKey(day.employee, day.day));
    }
    m_plan = std::move(plan);
    m_summary->setText(PunchPlanSummary(m_plan));
    m_refused->setRowCount(int(m_plan.refused.size()));
    for (int row = 0; row < m_plan.refused.size(); ++row) {
        m_refused->setItem(row, 0, textItem(QString::number(m_plan.refused.at(row).line)));
        m_refused->setItem(row, 1, textItem(m_plan.refused.at(row).reason));
    }
    showDays();
    // Import stays possible with no day changed when there are matches, since the matches are
    // passed to the store as well.
    m_importButton->setEnabled(m_plan.changesAnything() || !m_matches.isEmpty());
}

void PunchImportWindow::showDays()
{
    // The cells are set in place: a tick's own change plans again while its item is in use.
    m_showing = true;
    const LegendEntries& legend = m_book.legend();
    m_days->setRowCount(int(m_plan.days.size()));
    for (int row = 0; row < m_plan.days.size(); ++row) {
        const ProposedDay& day = m_plan.days.at(row);
        // `current` is the category the stored status text maps to; 0 or an unknown category shows
        // as （无）.
        const int current = CategoryOfStatus(day.current.statusText);
        // No status set: the category stays, only the remark takes the punches.
        const int proposed = day.setsStatus() ? day.status : current;
        const QBrush plain;
        // Hand-recorded days get the conflict colour on their employee, date, remark and current
        // cells. The current cell shows its category's colour over it when it has one; the
        // proposed and take cells never get it.
        const QBrush hand = day.recordedByHand ? QBrush(ConflictColour) : plain;
        setCell(m_days, row, EmployeeColumn, day.employee, hand);
        setCell(m_days, row, DateColumn, day.day.toString(DayFormat), hand);
        setCell(m_days, row, CurrentColumn, CategoryCaption(legend, current),
                categoryBrush(legend, current, hand));
        setCell(m_days, row, ProposedColumn, CategoryCaption(legend, proposed),
                categoryBrush(legend, proposed, plain));
        setCell(m_days, row, RemarkColumn, day.remark, hand);
        QTableWidgetItem* take =
            setCell(m_days, row, TakeColumn, day.recordedByHand ? QString() : QStringLiteral("—"), plain);
        if (day.recordedByHand) {
            take->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            take->setCheckState(day.apply ? Qt::Checked : Qt::Unchecked);
        } else {
            take->setData(Qt::CheckStateRole, QVariant());
            take->setFlags(Qt::ItemIsEnabled);
        }
    }
    m_showing = false;
}

void PunchImportWindow::importPlan()
{
    // The marked days are taken from the plan as previewed, before the store runs.
    const QVector<DaySwap> marked = MarkedDays(m_plan);
    QString error;
    m_applying = true;
    const bool stored = ApplyPunchImport(m_book, m_plan, m_matches, &error);
    m_applying = false;
    if (!stored) {
        platform::showNotice(this, QStringLiteral("打卡记录没有导入，考勤记录未作任何改动：\n") + error);
        // Planning again makes up for the book signals skipped while m_applying was set.
        replan();
        return;
    }
    // An import that marked no days leaves no undo step.
    if (!marked.isEmpty())
        emit applied(marked);
    platform::showNotice(this, QStringLiteral("已导入打卡记录：新打卡 %1 次，标记了 %2 天。")
                                   .arg(m_plan.newPunches)
                                   .arg(marked.size()));
    accept();
}

} // namespace vantrel
