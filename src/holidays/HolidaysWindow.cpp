/*
 * Builds the holiday and weekend editor, its menu entry, and the conflict and built-in import
 * windows it opens. Every edit goes through store(). It asks the book to apply a HolidayChange
 * against the calendar it held, and offers to save again when the calendar was changed elsewhere.
 * showConflicts then compares the calendars before and after to list records that no longer fit.
 * The table and weekend boxes are refilled from the book on each holidaysChanged signal, so they
 * follow the book's calendar, not the entry controls. Conflict choices leave through dayRequested,
 * which the menu hook routes to the team sheet.
 */
#include "holidays/HolidaysWindow.h"

#include "holidays/BuiltInImportWindow.h"
#include "holidays/ConflictsWindow.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "app/WindowFit.h"
#include "help/HelpWindow.h"
#include "holidays/IcsReader.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/Clock.h"
#include "platform/FileReading.h"
#include "platform/MessageBox.h"
#include "platform/OpenFileDialog.h"
#include "sheet/SheetWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QString DayFormat = QStringLiteral("yyyy-MM-dd");
const QString StatutoryCaption = QStringLiteral("法定");
// Columns of the table built in buildControls: 0 date, 1 kind, 2 title, 3 statutory.
constexpr int TitleColumn = 2;
constexpr int StatutoryColumn = 3;
// Indexed by weekday minus one, for Monday 1 .. Sunday 7.
const char16_t* const WeekdayCaptions[] = {u"周一", u"周二", u"周三", u"周四", u"周五", u"周六", u"周日"};
const QString ImportTitle = QStringLiteral("导入节假日日历");
const QString ChangedElsewhere =
    QStringLiteral("节假日与周末已在另一台电脑或另一个窗口中被修改，列表现在显示修改后的设置。\n"
                   "是否仍保存您的修改？选“否”则放弃您的修改。");

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

void AttachHolidayEditor(MainWindow& window)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuSettings"), QStringLiteral("actionHolidays"),
                                    QStringLiteral("节假日与周末…"));
    EnableAfterLogin(window, action);
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        // The handler does nothing until a book is open.
        if (!window.book())
            return;
        HolidaysWindow* editor =
            OpenHolidayEditor(*window.book(), window.localSettings(), window.session(), &window);
        if (!editor)
            return;
        // A day in conflict with the new calendar is shown in the team sheet (wired once).
        QObject::disconnect(editor, &HolidaysWindow::dayRequested, &window, nullptr);
        QObject::connect(editor, &HolidaysWindow::dayRequested, &window,
                         [&window](const QString& employee, const QDate& day) {
                             // OpenTeamSheet can return null, and the day is shown only when a
                             // sheet comes back.
                             if (SheetWindow* sheet =
                                     OpenTeamSheet(*window.book(), window.localSettings(), window.session(),
                                                   window.places(), &window, day))
                                 sheet->showDay(employee, day);
                         });
    });
}

HolidaysWindow* OpenHolidayEditor(AttendanceBook& book, LocalSettings& settings, const Session& session,
                                  QWidget* parent)
{
    // A session without the Holidays permission gets no editor, and the menu handler then stops.
    if (!session.allows(Action::Holidays))
        return nullptr;
    return ShowSingleWindow<HolidaysWindow>(*parent, book, settings, parent);
}

HolidaysWindow::HolidaysWindow(AttendanceBook& book, LocalSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_settings(settings)
{
    setObjectName(QStringLiteral("HolidaysWindow"));
    AddHelpKey(this, HelpSection::Holidays);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("节假日与周末"));
    buildControls();
    QString error;
    // The book rereads the stored holidays before the table is filled. On failure a notice is
    // shown, but the window still opens with the calendar the book already holds.
    if (!m_book.reloadHolidays(&error))
        failed(QStringLiteral("无法读取节假日"), error);
    // Built with the program: a table that does not read leaves the import off.
    QString builtInError;
    m_builtInButton->setEnabled(m_builtIn.load(&builtInError));
    // Setting the year already calls fillTable through valueChanged. The explicit call below fills
    // the table even when the value does not change.
    m_year->setValue(platform::Clock::currentDate().year());
    m_day->setDate(platform::Clock::currentDate());
    fillTable();
    showWeekend();
    // Any change to the book's holidays, from this window or elsewhere, refills the table and the
    // weekend boxes.
    connect(&m_book, &AttendanceBook::holidaysChanged, this, [this] {
        fillTable();
        showWeekend();
    });
}

void HolidaysWindow::buildControls()
{
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("yearBox"));
    m_year->setRange(1900, 2999);
    // Four columns, matching TitleColumn and StatutoryColumn.
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("holidayTable"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("日期"), QStringLiteral("类型"), QStringLiteral("名称"), StatutoryCaption});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();

    m_day = new QDateEdit(this);
    m_day->setObjectName(QStringLiteral("dayBox"));
    m_day->setDisplayFormat(DayFormat);
    m_day->setCalendarPopup(true);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kindBox"));
    m_kind->addItem(HolidayKindText(HolidayKind::DayOff), int(HolidayKind::DayOff));
    m_kind->addItem(HolidayKindText(HolidayKind::WorkingDay), int(HolidayKind::WorkingDay));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("titleEdit"));
    m_statutory = new QCheckBox(StatutoryCaption, this);
    m_statutory->setObjectName(QStringLiteral("statutoryBox"));
    m_statutory->setToolTip(QStringLiteral("法定节假日本身（加班按 300% 计），而非调休的周末"));
    m_add = makeButton(QStringLiteral("addButton"), QStringLiteral("添加"), this);
    m_change = makeButton(QStringLiteral("changeButton"), QStringLiteral("修改"), this);
    m_remove = makeButton(QStringLiteral("removeButton"), QStringLiteral("删除"), this);
    m_import = makeButton(QStringLiteral("importButton"), QStringLiteral("导入日历文件(.ics)…"), this);
    m_builtInButton = makeButton(QStringLiteral("builtInButton"), QStringLiteral("导入法定节假日…"), this);
    // Its text is set for each year in showOffer.
    m_offer = makeButton(QStringLiteral("offerButton"), QString(), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("年份"), this));
    top->addWidget(m_year);
    top->addWidget(m_offer);
    top->addStretch(1);
    top->addWidget(m_builtInButton);
    top->addWidget(m_import);
    auto* entry = new QHBoxLayout;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_day, m_kind, m_statutory, m_title, m_add, m_change, m_remove})
        entry->addWidget(widget, widget == m_title ? 1 : 0);
    auto* weekend = new QGroupBox(QStringLiteral("周末"), this);
    auto* days = new QHBoxLayout(weekend);
    for (int weekday = 1; weekday <= 7; ++weekday) {
        auto* box = new QCheckBox(QString::fromUtf16(WeekdayCaptions[weekday - 1]), weekend);
        box->setObjectName(QStringLiteral("weekend%1").arg(weekday));
        days->addWidget(box);
        m_weekend.append(box);
        // clicked fires only for user clicks, not for setChecked. So showWeekend can set the boxes
        // without storing the weekend again.
        connect(box, &QCheckBox::clicked, this, &HolidaysWindow::storeWeekend);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(entry);
    layout->addWidget(weekend);
    RememberWindowSize(this, m_settings, m_book, QStringLiteral("holidays_window"), QSize(560, 460));

    connect(m_year, &QSpinBox::valueChanged, this, &HolidaysWindow::fillTable);
    // Selecting a row copies it into the entry controls.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { takeRow(row); });
    connect(m_add, &QPushButton::clicked, this, &HolidaysWindow::addHoliday);
    connect(m_change, &QPushButton::clicked, this, &HolidaysWindow::changeHoliday);
    connect(m_remove, &QPushButton::clicked, this, &HolidaysWindow::removeHoliday);
    connect(m_import, &QPushButton::clicked, this, &HolidaysWindow::importCalendar);
    // Both buttons open the import window at the year shown in the editor.
    connect(m_builtInButton, &QPushButton::clicked, this, [this] { openBuiltInImport(m_year->value()); });
    connect(m_offer, &QPushButton::clicked, this, [this] { openBuiltInImport(m_year->value()); });
    // Only a day off is a statutory holiday.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        m_statutory->setEnabled(HolidayKind(m_kind->currentData().toInt()) == HolidayKind::DayOff);
    });
}

void HolidaysWindow::fillTable()
{
    const QList<Holiday> rows = m_book.holidays().holidaysOfYear(m_year->value());
    // Signals are blocked during the rebuild, so currentCellChanged does not copy half-built rows
    // into the entry controls.
    const QSignalBlocker quiet(m_table);
    m_table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const Holiday& holiday = rows[row];
        m_table->setItem(row, 0, new QTableWidgetItem(holiday.day.toString(DayFormat)));
        m_table->setItem(row, 1, new QTableWidgetItem(HolidayKindText(holiday.kind)));
        m_table->setItem(row, 2, new QTableWidgetItem(holiday.title));
        // The 法定 cell uses isStatutoryHoliday, so a statutory flag on a 调休上班 row shows as blank.
        m_table->setItem(row, StatutoryColumn,
                         new QTableWidgetItem(m_book.holidays().isStatutoryHoliday(holiday.day)
                                                  ? StatutoryCaption
                                                  : QString()));
    }
    showOffer();
}

void HolidaysWindow::showOffer()
{
    const int year = m_year->value();
    m_offer->setText(QStringLiteral("%1 年还没有节假日安排，导入内置的法定节假日…").arg(year));
    // The offer appears only for a year that has no rows and that the built-in table covers. For
    // example, an empty 2015 shows it when the built-in table has 2015.
    m_offer->setVisible(m_table->rowCount() == 0 && m_builtIn.years().contains(year));
}

void HolidaysWindow::showWeekend()
{
    const Weekend& weekend = m_book.holidays().weekend();
    for (int weekday = 1; weekday <= 7; ++weekday)
        weekendBox(weekday)->setChecked(weekend.contains(weekday));
}

void HolidaysWindow::storeWeekend()
{
    Weekend weekend;
    // The weekend is rebuilt from all seven boxes, in weekday order.
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (weekendBox(weekday)->isChecked())
            weekend.append(weekday);
    }
    // If storing fails or the user declines to overwrite, the boxes go back to the book's weekend.
    if (!store({{}, {}, weekend}, QStringLiteral("周末设置未保存")))
        showWeekend();
}

void HolidaysWindow::takeRow(int row)
{
    // currentCellChanged passes -1 when the selection is cleared, and the bounds check ignores it.
    if (row < 0 || row >= m_table->rowCount())
        return;
    const QDate day = QDate::fromString(m_table->item(row, 0)->text(), DayFormat);
    // The lookup uses the date shown in the row. If the book no longer has that day, the controls
    // stay as they are.
    if (const Holiday* holiday = m_book.holidays().holiday(day)) {
        m_day->setDate(holiday->day);
        m_kind->setCurrentIndex(m_kind->findData(int(holiday->kind)));
        m_title->setText(holiday->title);
        m_statutory->setChecked(holiday->statutory);
    }
}

Holiday HolidaysWindow::entered() const
{
    const HolidayKind kind = HolidayKind(m_kind->currentData().toInt());
    // The statutory flag is kept only for a day off, even if the box was ticked before the kind
    // was switched.
    return {m_day->date(), kind, m_title->text().trimmed(),
            kind == HolidayKind::DayOff && m_statutory->isChecked()};
}

QDate HolidaysWindow::selectedDay() const
{
    const int row = m_table->currentRow();
    // Returns an invalid date when no row is current, and callers check for that.
    return row < 0 ? QDate() : QDate::fromString(m_table->item(row, 0)->text(), DayFormat);
}

bool HolidaysWindow::failed(const QString& what, const QString& error)
{
    platform::showNotice(this, what + QStringLiteral("：\n") + error);
    // Always returns false, so callers can return failed(...) directly.
    return false;
}

bool HolidaysWindow::store(const HolidayChange& change, const QString& failureText)
{
    QString error;
    bool conflict = false;
    // The calendar before the change is kept so showConflicts can compare against it.
    HolidayCalendar before = m_book.holidays();
    bool stored = m_book.changeHolidays(change, &conflict, &error);
    // Any failure other than a conflict is reported and ends here.
    if (!stored && !conflict)
        return failed(failureText, error);
    if (!stored) {
        // The book has read the stored holidays again: the table and the weekend show them now.
        if (!platform::askYesNo(this, ChangedElsewhere))
            return false;
        // before is taken again from the reloaded calendar, so conflicts are judged against what
        // this change actually replaces.
        before = m_book.holidays();
        if (!m_book.changeHolidays(change, nullptr, &error))
            return failed(failureText, error);
    }
    // Conflicts are checked only after the change has been stored.
    showConflicts(before, change);
    return true;
}

void HolidaysWindow::showConflicts(const HolidayCalendar& before, const HolidayChange& change)
{
    // The days the change names, and a whole year of the editor for a change of the weekend.
    QList<QDate> candidates = change.remove;
    for (const Holiday& holiday : change.store)
        candidates.append(holiday.day);
    // A weekend change can move any day, so every day of the year shown in the editor is checked,
    // for example 365 days for 2015. Other years are not checked.
    if (change.weekend) {
        const QDate first(m_year->value(), 1, 1);
        for (QDate day = first; day.year() == first.year(); day = day.addDays(1))
            candidates.append(day);
    }
    QList<CalendarConflict> conflicts;
    QString error;
    // DaysChangingKind compares the earlier calendar with the book's calendar after the store.
    if (!FindCalendarConflicts(m_book, DaysChangingKind(before, m_book.holidays(), candidates),
                               platform::Clock::currentDate(), &conflicts, &error)) {
        platform::showNotice(this, QStringLiteral("节假日已保存，但无法检查已有的考勤记录：\n%1").arg(error));
        return;
    }
    if (conflicts.isEmpty())
        return;
    // Any earlier conflict list is closed, so only the newest one is open.
    for (ConflictsWindow* open : findChildren<ConflictsWindow*>(Qt::FindDirectChildrenOnly))
        open->close();
    auto* list = new ConflictsWindow(conflicts, m_book, m_settings, this);
    // The list's dayRequested is forwarded unchanged as this window's signal.
    connect(list, &ConflictsWindow::dayRequested, this, &HolidaysWindow::dayRequested);
    list->show();
}

void HolidaysWindow::addHoliday()
{
    store({{entered()}, {}, {}}, QStringLiteral("节假日未保存"));
}

void HolidaysWindow::changeHoliday()
{
    const QDate was = selectedDay();
    if (!was.isValid()) {
        platform::showNotice(this, QStringLiteral("请先在列表中选择要修改的日期。"));
        return;
    }
    // The old day's row goes and the new one comes in one step.
    const Holiday now = entered();
    // When the date is unchanged, no removal is needed because storing replaces the day's row.
    // Moving 2015-10-08 to 2015-10-10 removes 10-08 and stores 10-10.
    store({{now}, now.day == was ? QList<QDate>() : QList<QDate>{was}, {}}, QStringLiteral("节假日未保存"));
}

void HolidaysWindow::removeHoliday()
{
    const QDate day = selectedDay();
    // With no selected row, nothing is removed.
    if (day.isValid())
        store({{}, {day}, {}}, QStringLiteral("节假日未删除"));
}

void HolidaysWindow::importCalendar()
{
    const QString path = platform::OpenFileDialog::instance().openFileName(
        this, ImportTitle, QStringLiteral("iCalendar 日历(*.ics);;所有文件(*)"));
    // A cancelled dialog gives an empty path, and nothing is imported.
    if (!path.isEmpty())
        importFile(path);
}

bool HolidaysWindow::importFile(const QString& path)
{
    QByteArray bytes;
    QString reason;
    // A calendar file is read whole: at most MaxIcsBytes, off the window's thread.
    switch (platform::FileReading::instance().read(this, {path, MaxIcsBytes, ImportTitle}, &bytes, &reason)) {
    case platform::ReadOutcome::Cancelled:
        return false;
    case platform::ReadOutcome::Refused:
        return failed(QStringLiteral("无法读取日历文件，未导入任何内容"), reason);
    case platform::ReadOutcome::Read:
        break;
    }
    const IcsResult result = ReadIcsHolidays(bytes);
    // A file that does not parse shows its error and stores nothing.
    if (!result.ok) {
        platform::showNotice(this, result.error);
        return false;
    }
    // A day the table or the rules know as statutory stays so.
    if (!store({MarkStatutoryDays(result.days, m_book.holidays()), {}, {}},
               QStringLiteral("导入失败，未更改任何内容")))
        return false;
    // The table switches to the year of the file's first day.
    m_year->setValue(result.days.first().day.year());
    platform::showNotice(this, QStringLiteral("已导入 %1 天节假日安排。").arg(result.days.size()));
    return true;
}

BuiltInImportWindow* HolidaysWindow::openBuiltInImport(int year)
{
    // Any earlier import window is closed, so one is open at a time.
    for (BuiltInImportWindow* open : findChildren<BuiltInImportWindow*>(Qt::FindDirectChildrenOnly))
        open->close();
    auto* window = new BuiltInImportWindow(m_builtIn, m_book.holidays(), year, this);
    // The window is the context object, so this link ends when the window is destroyed. Meanwhile
    // it keeps the window's preview in step with edits made elsewhere.
    connect(&m_book, &AttendanceBook::holidaysChanged, window,
            [this, window] { window->setPresent(m_book.holidays()); });
    connect(window, &BuiltInImportWindow::importRequested, this,
            [this, window](const QList<Holiday>& rows) { importBuiltIn(window, rows); });
    window->show();
    return window;
}

void HolidaysWindow::importBuiltIn(BuiltInImportWindow* window, QList<Holiday> rows)
{
    // On failure or a declined overwrite, the import window stays open with the user's choices.
    if (!store({rows, {}, {}}, QStringLiteral("导入失败，未更改任何内容")))
        return;
    // The ticked years are read before the window is closed, and the table then shows the first of
    // them.
    const QList<int> years = window->checkedYears();
    window->close();
    if (!years.isEmpty())
        m_year->setValue(years.constFirst());
    platform::showNotice(this, QStringLiteral("已导入 %1 天节假日安排。").arg(rows.size()));
}

} // namespace vantrel
