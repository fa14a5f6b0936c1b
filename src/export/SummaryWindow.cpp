/*
 * Shows a per-employee table of half-day counts for a chosen period, with a total row pinned below
 * and optional charts, and hooks the window into the main menus. Every way of choosing a period
 * ends in showPeriod: the period buttons, the month list, the date range, the department list or a
 * change in the book. showPeriod reads a fresh PeriodExport from the book into m_period and
 * redraws through showRows. Printing and export reuse m_period as last shown instead of reading
 * the book again.
 */
#include "export/SummaryWindow.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "app/WindowFit.h"
#include "calendar/MonthGrid.h"
#include "calendar/MonthListBox.h"
#include "charts/ChartDrawing.h"
#include "charts/ChartPanel.h"
#include "export/ExportFlow.h"
#include "export/ExportTables.h"
#include "export/PeriodPrint.h"
#include "export/SummaryGroups.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "stats/ReportPeriods.h"
#include "store/DateText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace vantrel
{
namespace
{

const QString WindowTitle = QStringLiteral("全员汇总");
const QString SizeOption = QStringLiteral("summary_window");
// Width in pixels of the initial size, whatever the number of rows.
constexpr int WindowWidth = 900;
// The employees the window shows at first without scrolling (where the screen has room).
constexpr int ShownRows = 12;

struct PeriodButton {
    const char16_t* caption;
    const char* name;
    Period period;
};
// Laid out left to right in this order; the two month entries go through the pay period, the
// others through PeriodDays.
constexpr PeriodButton PeriodButtons[] = {
    {u"本月", "buttonThisMonth", Period::ThisMonth},    {u"上月", "buttonLastMonth", Period::LastMonth},
    {u"本周", "buttonThisWeek", Period::ThisWeek},      {u"上周", "buttonLastWeek", Period::LastWeek},
    {u"最近7天", "buttonLast7Days", Period::Last7Days}, {u"最近30天", "buttonLast30Days", Period::Last30Days},
};

// Reuses a menuStats menu already on the bar; otherwise adds one just before menuSettings, or at
// the bar's end when that is absent, since insertMenu with a null action appends.
QMenu* statsMenu(MainWindow& window)
{
    if (QMenu* menu = window.menu(QStringLiteral("menuStats")))
        return menu;
    auto* menu = new QMenu(QStringLiteral("统计"), window.menuBar());
    menu->setObjectName(QStringLiteral("menuStats"));
    QMenu* settings = window.menu(QStringLiteral("menuSettings"));
    window.menuBar()->insertMenu(settings ? settings->menuAction() : nullptr, menu);
    return menu;
}

// A count in halves as a number that sorts as one and shows as HalvesText does: 1, 0.5, 1.5;
// "未知" for a count not known.
QVariant halvesValue(int halves)
{
    if (halves == UnknownHalves)
        return UnknownText;
    // Whole days become an int and part days a double, so both sort numerically in the DisplayRole
    // while a whole count shows without a decimal point: 3 × HalvesPerDay halves gives the int 3,
    // and one half more gives a double.
    if (halves % HalvesPerDay == 0)
        return halves / HalvesPerDay;
    return double(halves) / HalvesPerDay;
}

// Puts the name in column 0 and SummaryHalves' values from column 1 on, so the table must already
// have its columns; the table takes ownership of each new item.
void fillRow(QTableWidget* table, int row, const PeriodExport& period, const SummaryRow& summary)
{
    table->setItem(row, 0, new QTableWidgetItem(summary.employee));
    const QList<int> halves = SummaryHalves(period, summary);
    for (int i = 0; i < halves.size(); ++i) {
        auto* item = new QTableWidgetItem;
        item->setData(Qt::DisplayRole, halvesValue(halves.at(i))); // sorts as a number
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, i + 1, item);
    }
}

SummaryWindow* showSummary(MainWindow& window)
{
    return ShowSingleWindow<SummaryWindow>(window, *window.book(), window.localSettings(), window.places(),
                                           &window);
}

} // namespace

void AttachSummary(MainWindow& window)
{
    QMenu* menu = statsMenu(window);
    auto* summary = new QAction(QStringLiteral("全员汇总"), menu);
    summary->setObjectName(QStringLiteral("actionSummary"));
    menu->addAction(summary);
    EnableAfterLogin(window, summary);
    QObject::connect(summary, &QAction::triggered, &window, [&window] { showSummary(window); });

    QMenu* file = window.menu(QStringLiteral("menuFile"));
    auto* exportAction = new QAction(QStringLiteral("导出…"), file);
    exportAction->setObjectName(QStringLiteral("actionExport"));
    // Placed first in the file menu; on an empty menu actions().value(0) is null, and insertAction
    // then appends.
    file->insertAction(file->actions().value(0), exportAction);
    EnableAfterLogin(window, exportAction);
    QObject::connect(exportAction, &QAction::triggered, &window,
                     [&window] { showSummary(window)->exportPeriod(); });
}

void OpenSummary(AttendanceBook& book, LocalSettings& settings, const DataPlaces& places, const QDate& anyDay,
                 QWidget* parent)
{
    // parent is dereferenced, so it must not be null.
    SummaryWindow* summary = ShowSingleWindow<SummaryWindow>(*parent, book, settings, places, parent);
    // An invalid day leaves the window on the period it already shows.
    if (anyDay.isValid())
        summary->showPayPeriod(anyDay.year(), anyDay.month());
}

SummaryWindow::SummaryWindow(AttendanceBook& book, LocalSettings& settings, const DataPlaces& places,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_places(places)
{
    setObjectName(QStringLiteral("SummaryWindow"));
    AddHelpKey(this, HelpSection::Summary);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(WindowTitle);
    // The controls must exist before the month list, dates and departments are filled and before
    // the first showPeriod draws into them.
    buildControls();
    const QDate today = platform::Clock::currentDate();
    fillDepartments();
    FillMonthListBox(m_monthList, today, CurrentMonthIndex(today));
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    // Starts on the pay period holding today, which depends on the pay settings' start day.
    const PayPeriod current = PayPeriodContaining(today, m_book.paySettings().startDay);
    showPeriod(current.first, current.last);
    connect(&m_book, &AttendanceBook::daysChanged, this,
            [this] { showPeriod(m_period.first, m_period.last); });
    connect(&m_book, &AttendanceBook::employeesChanged, this, [this] {
        fillDepartments();
        showPeriod(m_period.first, m_period.last);
    });
    connect(&m_book, &AttendanceBook::reloaded, this, [this] { showPeriod(m_period.first, m_period.last); });
    // These rebuild the pay period from the month of the shown period's last day, so a new start
    // day moves the bounds; a range chosen by hand is replaced by that month's pay period.
    for (auto changed : {&AttendanceBook::paySettingsChanged, &AttendanceBook::leaveRulesChanged})
        connect(&m_book, changed, this,
                [this] { showPayPeriod(m_period.last.year(), m_period.last.month()); });
    // The days due follow the holidays; the columns and the charts follow the legend and the kinds.
    for (const auto signal : {&AttendanceBook::legendChanged, &AttendanceBook::leaveKindsChanged,
                              &AttendanceBook::holidaysChanged})
        connect(&m_book, signal, this, [this] { showPeriod(m_period.first, m_period.last); });
    // Comes last, because the size for ShownRows rows needs the finished layout and table.
    RememberWindowSize(this, settings, m_book, SizeOption, sizeForRows(ShownRows));
}

QSize SummaryWindow::sizeForRows(int rows)
{
    // Activating the layout first makes the size hints below reflect the built controls.
    layout()->activate();
    // around is the height of everything but the table; the table part adds header, rows at the
    // default row height, both frames and a scroll bar, e.g. 25 + 12 × 30 + 2 + 17 = 404 pixels.
    const int around = sizeHint().height() - m_table->sizeHint().height();
    const int table = m_table->horizontalHeader()->sizeHint().height() +
                      rows * m_table->verticalHeader()->defaultSectionSize() + 2 * m_table->frameWidth() +
                      m_table->horizontalScrollBar()->sizeHint().height();
    return {WindowWidth, around + table};
}

void SummaryWindow::buildControls()
{
    m_caption = new QLabel(this);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("summaryTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); // roster order at first
    m_table->setSortingEnabled(true);
    m_table->verticalHeader()->hide();
    // One row and no columns yet; showRows sets the columns each time to match the table.
    m_total = new QTableWidget(1, 0, this);
    m_total->setObjectName(QStringLiteral("totalTable"));
    m_total->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_total->horizontalHeader()->hide();
    m_total->verticalHeader()->hide();
    // Fixed to one row plus its frame, with no scroll bar, so it stays a single pinned line.
    m_total->setFixedHeight(m_total->verticalHeader()->defaultSectionSize() + 2 * m_total->frameWidth());
    m_total->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps each total column under its table column when the user resizes a header section.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { m_total->setColumnWidth(column, size); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildPeriodButtons());
    layout->addWidget(buildChoices());
    // 图表 beside the period's caption, where the row has room.
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(m_caption, 1);
    m_chartButton = new QPushButton(QStringLiteral("图表"), this);
    m_chartButton->setObjectName(QStringLiteral("buttonChart"));
    m_chartButton->setCheckable(true);
    connect(m_chartButton, &QPushButton::toggled, this, [this](bool shown) { m_charts->setVisible(shown); });
    captionRow->addWidget(m_chartButton);
    layout->addLayout(captionRow);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_total);
    layout->addWidget(buildCharts(), 1);
}

ChartPanel* SummaryWindow::buildCharts()
{
    const auto pictureName = [this] {
        // Names the picture after the employee when exactly one is listed, else EveryoneName, over
        // the shown dates.
        const QString who = m_period.employees.size() == 1 ? m_period.employees.first() : EveryoneName;
        return ExportFileName(who + QStringLiteral("_图表"), m_period.first, m_period.last,
                              QStringLiteral("png"));
    };
    // The charts fetch their data through this callback, so they read m_period as shown at that
    // moment.
    m_charts = new ChartPanel([this] { return SummaryCharts(m_period, BookRateRules(m_book)); }, pictureName,
                              m_places, this);
    m_charts->hide();
    return m_charts;
}

QWidget* SummaryWindow::buildPeriodButtons()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const PeriodButton& entry : PeriodButtons) {
        auto* button = new QPushButton(QString::fromUtf16(entry.caption), bar);
        button->setObjectName(QString::fromLatin1(entry.name));
        layout->addWidget(button);
        const Period period = entry.period;
        connect(button, &QPushButton::clicked, this, [this, period] {
            // Month buttons use the pay period containing today or a day one month back, so they
            // follow the pay settings' start day.
            if (period == Period::ThisMonth || period == Period::LastMonth) {
                const QDate today = platform::Clock::currentDate();
                const QDate month = period == Period::ThisMonth ? today : today.addMonths(-1);
                const PayPeriod current = PayPeriodContaining(month, m_book.paySettings().startDay);
                showPeriod(current.first, current.last);
                return;
            }
            const DateList days = PeriodDays(period, platform::Clock::currentDate());
            // The period's first day comes from the end of PeriodDays' list and its last day from
            // the start.
            showPeriod(DateOfText(days.last()), DateOfText(days.first()));
        });
    }
    layout->addStretch(1);
    auto* exportButton = new QPushButton(QStringLiteral("导出"), bar);
    exportButton->setObjectName(QStringLiteral("buttonExport"));
    connect(exportButton, &QPushButton::clicked, this, &SummaryWindow::exportPeriod);
    layout->addWidget(exportButton);
    // Printing reuses the period on show as it is, so this callback always succeeds.
    AddPrintButtons(layout, this, PeriodTables::Summary, [this](PeriodExport* period) {
        *period = m_period;
        return true;
    });
    return bar;
}

QWidget* SummaryWindow::buildChoices()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_monthList = new QComboBox(bar);
    m_monthList->setObjectName(QStringLiteral("monthList"));
    auto* showMonth = new QPushButton(QStringLiteral("统计"), bar);
    showMonth->setObjectName(QStringLiteral("buttonMonth"));
    m_from = new QDateEdit(bar);
    m_from->setObjectName(QStringLiteral("dateFrom"));
    m_to = new QDateEdit(bar);
    m_to->setObjectName(QStringLiteral("dateTo"));
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto* showRange = new QPushButton(QStringLiteral("统计"), bar);
    showRange->setObjectName(QStringLiteral("buttonRange"));
    layout->addWidget(new QLabel(QStringLiteral("请选择月份"), bar));
    layout->addWidget(m_monthList);
    layout->addWidget(showMonth);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("请选择日期范围"), bar));
    layout->addWidget(m_from);
    layout->addWidget(new QLabel(QStringLiteral("至"), bar));
    layout->addWidget(m_to);
    layout->addWidget(showRange);
    layout->addSpacing(8);
    m_departmentList = new QComboBox(bar);
    m_departmentList->setObjectName(QStringLiteral("departmentList"));
    // A long department name does not widen the window beyond the screen.
    m_departmentList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_departmentList->setMinimumContentsLength(6);
    layout->addWidget(m_departmentList);
    layout->addStretch(1);
    // A different department rereads the same dates; fillDepartments blocks this while it refills.
    connect(m_departmentList, &QComboBox::currentIndexChanged, this,
            [this] { showPeriod(m_period.first, m_period.last); });
    connect(showMonth, &QPushButton::clicked, this, [this] {
        const QDate first = FirstDayOfMonthText(m_monthList->currentText());
        if (first.isValid())
            showPayPeriod(first.year(), first.month());
    });
    connect(showRange, &QPushButton::clicked, this, &SummaryWindow::showRange);
    return bar;
}

void SummaryWindow::showRange()
{
    // Equal dates pass as a one-day range; only an end before the start is refused, with focus
    // sent back to the end date.
    if (m_to->date() < m_from->date()) {
        platform::showNotice(this, QStringLiteral("结束日期不能早于开始日期"));
        m_to->setFocus();
        return;
    }
    showPeriod(m_from->date(), m_to->date());
}

bool SummaryWindow::showPeriod(const QDate& first, const QDate& last)
{
    PeriodExport period;
    QString error;
    // Reads into a local first, so a failed read leaves m_period and the table as they were; no
    // KeepGoing is passed, and an empty department reads every department.
    if (!m_book.readPeriod(first, last, platform::Clock::currentDateTime(), &period, &error, {},
                           chosenDepartment())) {
        platform::showNotice(this, QStringLiteral("无法读取考勤记录，汇总未更新：\n%1").arg(error));
        return false;
    }
    m_period = std::move(period);
    showRows();
    return true;
}

bool SummaryWindow::showPayPeriod(int year, int month)
{
    const PayPeriod period = PayPeriodOf(year, month, m_book.paySettings().startDay);
    return showPeriod(period.first, period.last);
}

void SummaryWindow::fillDepartments()
{
    // Taken before clearing so the same department stays chosen; a name no longer in the book
    // gives findText -1, which max turns into index 0, all departments.
    const QString chosen = chosenDepartment();
    // Blocked so clearing and refilling do not call showPeriod once per change; the callers show
    // the period themselves afterwards.
    const QSignalBlocker blocker(m_departmentList);
    m_departmentList->clear();
    m_departmentList->addItem(AllDepartmentsTitle);
    m_departmentList->addItems(m_book.departments());
    m_departmentList->setCurrentIndex(std::max(0, m_departmentList->findText(chosen)));
}

QString SummaryWindow::chosenDepartment() const
{
    // Index 0 is AllDepartmentsTitle and an empty list gives -1; both mean every department,
    // passed on as an empty string.
    return m_departmentList->currentIndex() > 0 ? m_departmentList->currentText() : QString();
}

void SummaryWindow::showRows()
{
    m_caption->setText(PeriodText(m_period.first, m_period.last));
    const QStringList headings = SummaryHeadings(m_period);
    // Sorting is off while filling, because with sorting on QTableWidget can move a row as soon as
    // one of its items is set.
    m_table->setSortingEnabled(false);
    m_table->clear();
    m_table->setColumnCount(headings.size());
    m_table->setHorizontalHeaderLabels(headings);
    // More than one group means grouped rows with subtotals, left unsortable so each subtotal
    // stays after its group; a single group is a plain sortable list.
    if (GroupSummaryByDepartment(m_period.summary).size() > 1) {
        showGroupedRows();
    } else {
        m_table->setRowCount(m_period.summary.size());
        for (int row = 0; row < m_period.summary.size(); ++row)
            fillRow(m_table, row, m_period, m_period.summary.at(row));
        m_table->setSortingEnabled(true); // keeps the order the user chose
    }
    m_total->setColumnCount(headings.size());
    fillRow(m_total, 0, m_period, m_period.total);
    for (int column = 0; column < headings.size(); ++column)
        m_total->setColumnWidth(column, m_table->columnWidth(column));
    m_table->scrollToTop();
    m_charts->dataChanged();
}

void SummaryWindow::showGroupedRows()
{
    const QList<SummaryGroup> groups = GroupSummaryByDepartment(m_period.summary);
    // Clearing the indicator means a later ungrouped showing returns to roster order instead of
    // re-sorting by an old column.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // One row per employee plus one subtotal per group: 5 employees in 2 departments take 7 rows.
    m_table->setRowCount(int(m_period.summary.size() + groups.size()));
    int row = 0;
    for (const SummaryGroup& group : groups) {
        for (const SummaryRow& summary : group.rows)
            fillRow(m_table, row++, m_period, summary);
        // row stays on the subtotal row until its cells are made bold.
        fillRow(m_table, row, m_period, group.subtotal);
        for (int column = 0; column < m_table->columnCount(); ++column) {
            QTableWidgetItem* item = m_table->item(row, column);
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        ++row;
    }
}

void SummaryWindow::exportPeriod()
{
    const QString who = m_period.employees.size() == 1 ? m_period.employees.first() : EveryoneName;
    RunExport(this,
              {who, m_period.first, m_period.last,
               [this](ExportFormat format, const QString& path, QString* error, const KeepGoing& keepGoing) {
                   // PDF adds the charts as currently drawn as extra pages; XLSX and CSV go
                   // through WriteExport without them.
                   if (format == ExportFormat::Pdf)
                       return WritePdfExport(m_period, path, error, keepGoing,
                                             ChartPagesOf(m_charts->currentCharts()));
                   return WriteExport(m_period, format, path, error, keepGoing);
               }},
              m_places);
}

} // namespace vantrel
