/*
 * The team sheet window: a month list, stepper and department list choose what is read into a
 * SheetMonth, which the SheetView paints and selects on. The view's requests (statuses, half days,
 * the menu, remarks, undo and redo) come back here, where selected cells become DayChange lists
 * that the book stores before a SheetEdit goes onto the undo stack. The book's signals keep the
 * shown month, the department list and the balance columns current, whichever window changed the
 * data. Reading needs the month list filled first, because the pay period and the department are
 * taken from the controls each time.
 */
#include "sheet/SheetWindow.h"

#include "history/DayHistoryWindow.h"

#include "admin/RoleGate.h"
#include "app/Controls.h"
#include "app/WindowFit.h"
#include "calendar/MonthGrid.h"
#include "calendar/MonthListBox.h"
#include "employees/Departments.h"
#include "export/SheetOutput.h"
#include "help/HelpWindow.h"
#include "holidays/HolidayStore.h"
#include "leave/LeaveWarning.h"
#include "local/LocalSettings.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "payroll/PaySheet.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "sheet/SheetEdit.h"
#include "sheet/SheetMarking.h"
#include "sheet/SheetView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QUndoStack>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QString WindowTitle = QStringLiteral("全员考勤表");
// The month list's width in characters: room for "2015年03月" (its two wide characters count double).
constexpr int MonthListChars = 11;
const QString Hint =
    QStringLiteral("数字键 1-8 标记，Alt+数字 标记上午，Ctrl+数字 标记下午，0 或 Delete 清除，"
                   "F2 备注，右键或回车打开菜单，Ctrl+Z 撤销，Ctrl+Y 重做，F1 帮助");

// How many of the cells fall on a day off.
int daysOffAmong(const QVector<SheetCell>& cells, const SheetMonth& month, const HolidayCalendar& holidays)
{
    // The count decides only whether to ask about days off; it does not change which cells are
    // marked.
    return int(std::count_if(cells.begin(), cells.end(), [&](const SheetCell& cell) {
        return holidays.isDayOff(month.dateOf(cell.day));
    }));
}

} // namespace

// Order matters: the controls must exist before connectBook's handlers can touch them, and the
// month list must be filled before reload(), which reads the period from its current text.
SheetWindow::SheetWindow(AttendanceBook& book, const Session& session, LocalSettings& settings,
                         const DataPlaces& places, QWidget* parent, const QDate& month)
    : QWidget(parent, Qt::Window), m_book(book), m_session(session), m_settings(settings), m_places(places)
{
    setObjectName(QStringLiteral("SheetWindow"));
    AddHelpKey(this, HelpSection::TeamSheet);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(WindowTitle);
    m_undo = new QUndoStack(this);
    buildControls();
    connectBook();

    const QDate today = platform::Clock::currentDate();
    const QDate shown = month.isValid() ? month : today;
    // An invalid `month` falls back to today's month, so the list always has an entry chosen.
    FillMonthListBox(m_monthList, today, MonthListIndex(shown.year(), shown.month()));
    m_view->setToday(today);
    m_view->setLegend(m_book.legend());
    // The view keeps these by pointer, so they refer to the book's own objects, which the book
    // keeps after this call.
    m_view->setLeaveKinds(&m_book.leaveKinds());
    m_view->setHolidays(&m_book.holidays());
    // fillDepartments blocks the list's signals, so it does not reload by itself; the explicit
    // reload below reads the month once.
    fillDepartments();
    reload();
    restoreSize(settings);
    restoreWorkdaysOption();
}

QString SheetWindow::shownDepartment() const
{
    // Index 0 is the all-departments entry, which reads as no filter (an empty string).
    return m_departmentList->currentIndex() > 0 ? m_departmentList->currentText() : QString();
}

void SheetWindow::fillDepartments()
{
    // The choice is read before clearing, so a refill after an employee change keeps the same
    // department.
    const QString chosen = shownDepartment();
    // Without the blocker, clear() and the refill would fire currentIndexChanged and reload
    // several times.
    const QSignalBlocker blocker(m_departmentList);
    m_departmentList->clear();
    m_departmentList->addItem(AllDepartmentsTitle);
    m_departmentList->addItems(m_book.departments());
    // If the chosen department no longer exists, findText gives -1 and the list falls back to all
    // departments.
    m_departmentList->setCurrentIndex(std::max(0, m_departmentList->findText(chosen)));
}

void SheetWindow::buildControls()
{
    m_monthList = new QComboBox(this);
    m_monthList->setObjectName(QStringLiteral("组合框1"));
    // Sized by a length rather than by measuring each of the hundreds of months it lists.
    m_monthList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_monthList->setMinimumContentsLength(MonthListChars);
    m_spinner = new UpDownSpinner(this);
    m_spinner->setObjectName(QStringLiteral("调节器1"));
    m_spinner->setFixedSize(16, 22);
    m_departmentList = new QComboBox(this);
    m_departmentList->setObjectName(QStringLiteral("departmentList"));
    m_hint = new QLabel(Hint, this);
    m_hint->setWordWrap(true);
    m_workdaysOnly = new QCheckBox(QStringLiteral("只标记工作日"), this);
    m_workdaysOnly->setObjectName(QStringLiteral("只标记工作日"));
    m_workdaysOnly->setToolTip(
        QStringLiteral("勾选时，数字键和菜单只标记所选日期中的工作日，跳过周末和节假日"));
    m_workdaysOnly->setChecked(true);
    // The marking keys and their option are for a role that may record days.
    FollowRole(m_hint, m_session, Action::RecordDays);
    FollowRole(m_workdaysOnly, m_session, Action::RecordDays);
    m_view = new SheetView(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_monthList);
    bar->addWidget(m_spinner);
    bar->addWidget(m_departmentList);
    bar->addSpacing(16);
    bar->addWidget(m_workdaysOnly);
    bar->addSpacing(16);
    bar->addWidget(m_hint, 1);
    auto* summary = new QPushButton(QStringLiteral("全员汇总"), this);
    summary->setObjectName(QStringLiteral("buttonSummary"));
    bar->addWidget(summary);
    connect(summary, &QPushButton::clicked, this,
            [this] { emit summaryRequested(FirstDayOfMonthText(m_monthList->currentText())); });
    auto* leave = new QPushButton(QStringLiteral("假期余额"), this);
    leave->setObjectName(QStringLiteral("buttonLeaveBalance"));
    bar->addWidget(leave);
    connect(leave, &QPushButton::clicked, this, [this] {
        // QVector::value gives an empty name when the current row is outside the month's
        // employees.
        emit leaveBalanceRequested(m_month.employees().value(m_view->currentCell().row),
                                   FirstDayOfMonthText(m_monthList->currentText()).year());
    });
    AddSheetOutputButtons(
        bar, this, m_book, m_places, [this] { return shownPeriod().first; },
        [this] { return shownDepartment(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    // activated fires only on the user's choice, so setting the index from code (as showDay does)
    // must reload explicitly.
    connect(m_monthList, &QComboBox::activated, this, [this] { reload(); });
    // This reloads on any index change, including from code; fillDepartments blocks it while it
    // refills.
    connect(m_departmentList, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(m_spinner, &UpDownSpinner::stepped, this, [this](int step) {
        // The spinner reloads only when the list actually moved, so stepping past either end reads
        // nothing.
        if (StepMonthListBox(m_monthList, step))
            reload();
    });
    connect(m_view, &SheetView::statusRequested, this, [this](int status) { markSelection(status); });
    connect(m_view, &SheetView::halfRequested, this, [this](DayPart part, int status) {
        // The view's half-day request carries only a status; the kind is 0.
        markSelection(part, {status, 0});
    });
    connect(m_workdaysOnly, &QCheckBox::toggled, this, &SheetWindow::keepWorkdaysOption);
    connect(m_view, &SheetView::menuRequested, this, &SheetWindow::openMenu);
    connect(m_view, &SheetView::remarkRequested, this, &SheetWindow::editRemark);
    connect(m_view, &SheetView::undoRequested, this, &SheetWindow::undo);
    connect(m_view, &SheetView::redoRequested, this, &SheetWindow::redo);
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, &SheetWindow::undo);
    // The platform's standard redo keys may not include Ctrl+Y, which the hint promises, so both
    // are bound.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Redo), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        auto* redo = new QShortcut(keys, this);
        connect(redo, &QShortcut::activated, this, &SheetWindow::redo);
    }
    m_view->setFocus();
}

void SheetWindow::connectBook()
{
    // Every stored change of days comes with its values: the shown month takes them in (no
    // reading back), whichever window made them.
    connect(&m_book, &AttendanceBook::daysStored, this, [this](const QVector<DayChange>& changes) {
        // Changes are applied to the month in memory, so marks stored from any window appear
        // without reading the period again.
        m_month.applyChanges(changes);
        // Passing the same month pointer again keeps the view's selection while it repaints.
        m_view->setMonth(&m_month);
        refreshBalances();
    });
    connect(&m_book, &AttendanceBook::daysChanged, this, [this] { refreshBalances(); });
    connect(&m_book, &AttendanceBook::leaveRulesChanged, this, [this] { refreshBalances(); });
    connect(&m_book, &AttendanceBook::employeesChanged, this, [this] {
        fillDepartments();
        reload();
    });
    connect(&m_book, &AttendanceBook::reloaded, this, [this] {
        // Without clearing, an undo would write back values read before the reload and overwrite
        // what the reload brought in.
        m_undo->clear(); // the stored days are no longer those the history was made on
        reload();
    });
    connect(&m_book, &AttendanceBook::legendChanged, this, [this] { m_view->setLegend(m_book.legend()); });
    connect(&m_book, &AttendanceBook::leaveKindsChanged, this, [this] {
        m_view->setLeaveKinds(&m_book.leaveKinds());
        refreshBalances();
    });
    connect(&m_book, &AttendanceBook::holidaysChanged, this, [this] {
        m_view->setHolidays(&m_book.holidays());
        refreshBalances();
    });
    connect(&m_book, &AttendanceBook::paySettingsChanged, this, [this] { reload(); });
}

PayPeriod SheetWindow::shownPeriod() const
{
    const QDate month = FirstDayOfMonthText(m_monthList->currentText());
    // With the book's pay start day, the chosen list month maps to a pay period that may span two
    // calendar months.
    return month.isValid() ? PayPeriodOf(month.year(), month.month(), m_book.paySettings().startDay)
                           : PayPeriod();
}

void SheetWindow::reload()
{
    const PayPeriod period = shownPeriod();
    QString error;
    SheetMonth month;
    // With no month chosen, the period is invalid and an empty month is shown without a notice.
    if (period.first.isValid() &&
        !ReadSheetPeriod(m_book, period.first, period.last, &month, &error, shownDepartment())) {
        // A failed read leaves an empty sheet rather than a partly filled one.
        month = SheetMonth();
        platform::showNotice(this, QStringLiteral("无法读取本月的考勤记录，考勤表未显示：\n%1").arg(error));
    }
    // m_month is replaced in place, so the view's pointer to it stays valid and setMonth below
    // repaints it.
    m_month = std::move(month);
    m_view->setMonth(&m_month);
    refreshBalances();
}

bool SheetWindow::apply(const QString& text, const QVector<DayChange>& changes)
{
    // Nothing to store counts as success and adds no undo step.
    if (changes.isEmpty())
        return true;
    // Declining the leave warning cancels the whole action before anything is written.
    if (!ConfirmLeaveBeyondBalance(this, m_book, changes))
        return false;
    // The prior values must be taken before setDays, since daysStored updates m_month as soon as
    // the book stores them.
    const QVector<DayChange> before = m_month.previousValues(changes);
    QString error;
    if (!m_book.setDays(changes, &error)) {
        // The step is pushed only after a successful store, so the undo history never holds an
        // action that was not saved.
        reportUnsaved(error);
        return false;
    }
    // The command writes through the book, so undo and redo raise the same daysStored updates as a
    // fresh edit.
    m_undo->push(new SheetEdit(text, before, changes, [this](const QVector<DayChange>& days, QString* why) {
        return m_book.setDays(days, why);
    }));
    return true;
}

void SheetWindow::reportUnsaved(const QString& error)
{
    // Nothing of the action was stored: show the stored days again and say so.
    reload();
    platform::showNotice(this, QStringLiteral("本次操作未保存，所选日期均保持原样：\n%1").arg(error));
}

void SheetWindow::markSelection(int status)
{
    markSelection(DayPart::Whole, {status, 0});
}

void SheetWindow::markSelection(DayPart part, const HalfMark& mark)
{
    if (!m_session.allows(Action::RecordDays))
        return;
    const QVector<SheetCell> cells = m_view->selection().cells();
    const int status = mark.status;
    // Clearing never skips days off, whatever the option says.
    bool workdaysOnly = status != 0 && m_workdaysOnly->isChecked();
    if (status != 0 && !workdaysOnly) {
        const int daysOff = daysOffAmong(cells, m_month, m_book.holidays());
        if (daysOff > 0)
            workdaysOnly = !platform::askYesNo(
                this, QStringLiteral("所选日期中有 %1 格落在周末或节假日，而“只标记工作日”没有勾选。\n"
                                     "是否也标记这些休息日？选“否”只标记其中的工作日。")
                          .arg(daysOff));
    }
    markSelection(part, mark, workdaysOnly);
}

void SheetWindow::markSelection(int status, bool workdaysOnly)
{
    markSelection(DayPart::Whole, {status, 0}, workdaysOnly);
}

void SheetWindow::markSelection(DayPart part, const HalfMark& mark, bool workdaysOnly)
{
    if (!m_session.allows(Action::RecordDays))
        return;
    const QVector<DayChange> changes = MarkChanges(m_month, m_view->selection().cells(), part, mark,
                                                   workdaysOnly ? &m_book.holidays() : nullptr);
    // The text names the undo step: clearing or marking.
    apply(mark.status == 0 ? QStringLiteral("清空") : QStringLiteral("标记"), changes);
}

void SheetWindow::showDay(const QString& employee, const QDate& day)
{
    // The list entry is taken from the month the period ends in, so a period starting in one month
    // and ending in the next is found under the later month.
    const QDate ending = PayPeriodContaining(day, m_book.paySettings().startDay).last;
    const int index = MonthListIndex(ending.year(), ending.month());
    // An index outside the list leaves the shown month as it is, and the day is then found only if
    // it falls in that month.
    if (index >= 0 && index < m_monthList->count() && index != m_monthList->currentIndex()) {
        m_monthList->setCurrentIndex(index);
        reload();
    }
    const int row = m_month.rowOf(employee);
    // An employee not in the shown month (another department, for one) or a day outside the period
    // shows nothing.
    if (row < 0 || day < m_month.first() || day > m_month.last())
        return;
    const SheetCell cell{row, int(m_month.first().daysTo(day))};
    m_view->goToCell(cell);
    raise();
    activateWindow();
}

void SheetWindow::openDayHistory()
{
    const SheetCell cell = m_view->currentCell();
    // The current cell can lie outside the rows, for example when the month is empty.
    if (cell.row < 0 || cell.row >= m_month.employees().size())
        return;
    const QDate day = m_month.first().addDays(cell.day);
    if (day > m_month.last())
        return;
    // The undo stack is shared, so a restore from the history can be undone here like any sheet
    // edit.
    OpenDayHistory(m_book, m_undo, m_month.employees().at(cell.row), day, this);
}

void SheetWindow::undo()
{
    if (!m_undo->canUndo() || !m_session.allows(Action::RecordDays))
        return;
    // Every command on this stack is pushed as a SheetEdit, which the cast relies on; it is taken
    // before undo() moves the index.
    auto* edit = static_cast<SheetEdit*>(const_cast<QUndoCommand*>(m_undo->command(m_undo->index() - 1)));
    m_undo->undo();
    if (!edit->stored()) {
        // When the write failed, the step is redone without writing, so the stack's position
        // matches the stored days again, and then the sheet is reread.
        edit->skipNextWrite();
        m_undo->redo();
        reportUnsaved(edit->error());
    }
}

void SheetWindow::redo()
{
    if (!m_undo->canRedo() || !m_session.allows(Action::RecordDays))
        return;
    // Before redo() the command to redo sits at index(), one above the last done step.
    auto* edit = static_cast<SheetEdit*>(const_cast<QUndoCommand*>(m_undo->command(m_undo->index())));
    m_undo->redo();
    if (!edit->stored()) {
        // A failed redo is undone without writing, putting the stack back where it was.
        edit->skipNextWrite();
        m_undo->undo();
        reportUnsaved(edit->error());
    }
}

} // namespace vantrel
