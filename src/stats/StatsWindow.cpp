/*
 * Builds the statistics window and runs its reports. The constructor lays out the period buttons,
 * the report view, the hidden period panel and the hidden chart panel, wires them, then startUp
 * shows the month that begins on m_monthStart and fills the month list in the background. Each
 * report path queries AttendanceBook for the employee the calendar has chosen at that moment,
 * stores itself in m_lastReport so a later daysChanged can rerun it, sets m_shownFirst and
 * m_shownLast, and hands the model to renderReport. renderReport feeds the view, schedules the
 * page writer and tells the chart panel to reread; the chart panel's reader then pulls the rows
 * back from the view's sheet.
 */
#include "stats/StatsWindow.h"

#include "app/Controls.h"
#include "app/MainWindow.h"
#include "app/OwnedWindows.h"
#include "app/WindowFit.h"
#include "app/WindowKeys.h"
#include "calendar/MonthCalendar.h"
#include "calendar/MonthGrid.h"
#include "calendar/MonthListBox.h"
#include "charts/ChartDrawing.h"
#include "charts/ChartPanel.h"
#include "export/ExportFlow.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Tasks.h"
#include "stats/AnchorControl.h"
#include "stats/FaceButton.h"
#include "stats/ReportAssets.h"
#include "stats/ReportExport.h"
#include "stats/ReportExportFlow.h"
#include "stats/ReportPage.h"
#include "stats/ReportPageWriter.h"
#include "stats/ReportQuery.h"
#include "stats/ReportView.h"
#include "store/DateText.h"
#include "store/StoredValues.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QPushButton>

namespace vantrel
{
namespace
{

// The window's normal rectangle, then the report view's and the period panel's places in window
// coordinates, all in pixels.
const QRect WindowGeometry(50, 50, 893, 600);
const QRect ViewGeometry(16, 72, 854, 473);
const QRect PanelGeometry(212, 288, 596, 126);
// Every button of the top row shares this top and height; period buttons stand 99 pixels apart, so
// with a width of 101 each overlaps its neighbour by two pixels.
constexpr int ButtonTop = 16;
constexpr int ButtonHeight = 41;
constexpr int PeriodButtonWidth = 101;
constexpr int OutputButtonWidth = 60;
// Must equal the entries of PeriodButtonPlaces, whose numbers 1..8 index m_periodButtons as number
// - 1.
constexpr int PeriodButtonCount = 8;
// Follows the output buttons at 808, 866 and 924, again 58 pixels on, so each 60-pixel button
// overlaps the next by two.
const QRect ChartButtonGeometry(982, ButtonTop, OutputButtonWidth, ButtonHeight);
// The share of the report's place the report keeps while the charts are shown below it.
constexpr double ReportShareBesideCharts = 0.45;

const QString TitleSuffix = QStringLiteral(" - 统计信息");
const QString NoRecordsInRange = QStringLiteral("对不起,查询到 0 个记录");
const QString EndBeforeStart = QStringLiteral("结束日期不能大于开始日期");

// `number` names the button's object and picks its slot number - 1 in m_periodButtons; the array
// order is the screen order, not the number order.
struct PeriodButtonPlace {
    int number; // 超级按钮n
    int x;
    const char16_t* caption;
};
// Left to right along the top of the window.
constexpr PeriodButtonPlace PeriodButtonPlaces[] = {
    {5, 16, u"指定时间段"}, {1, 115, u"本月"},    {2, 214, u"上月"},     {4, 313, u"本周"},
    {3, 412, u"上周"},      {8, 511, u"最近7天"}, {6, 610, u"最近30天"}, {7, 709, u"所有记录"},
};

// Loads from the resource prefix :/stats/; any name not ending in .gif is read as PNG.
QPixmap facePicture(const QString& name)
{
    // Named formats spare the probing of every image reader.
    return QPixmap(QStringLiteral(":/stats/") + name, name.endsWith(QStringLiteral(".gif")) ? "GIF" : "PNG");
}

// Copies the caption of each of the LegendCount legend entries into the same index, entry n going
// to slot n - 1.
LegendCaptions legendCaptions(const LegendEntries& legend)
{
    LegendCaptions captions;
    for (int n = 1; n <= LegendCount; ++n)
        captions[std::size_t(n - 1)] = legend[std::size_t(n - 1)].caption;
    return captions;
}

// For 2015-03-17 this gives 2015-03-01.
QDate firstOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

// "2015年03月" + "1日" as a date; invalid when the text is not a month.
QDateEdit* makeDateBox(const QString& objectName, const QRect& geometry, QWidget* parent)
{
    auto* box = new QDateEdit(parent);
    Place(box, objectName, geometry);
    // Dates show as year-month-day, and the calendar popup lets a date be picked rather than
    // typed.
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}

} // namespace

// Both faces are loaded afresh on every call; resetPeriodFaces and buildButtonRow each ask for
// their own copy.
QPixmap StatsWindow::PlainFace()
{
    return facePicture(QStringLiteral("face_plain.gif"));
}
QPixmap StatsWindow::SelectedFace()
{
    return facePicture(QStringLiteral("face_selected.gif"));
}

// The order of the steps matters: connectEvents needs the buttons, panel and charts, and startUp
// already runs the first month report, which uses the view, the date boxes, the panel and
// m_pageWriter.
StatsWindow::StatsWindow(AttendanceBook& book, const DataPlaces& places, const MonthCalendar& calendar,
                         const QDate& monthStart, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_places(places), m_calendar(calendar),
      m_monthStart(monthStart)
{
    setObjectName(QStringLiteral("StatsWindow"));
    AddHelpKey(this, HelpSection::Statistics);
    setAttribute(Qt::WA_DeleteOnClose);
    // Opened maximised (startUp); its normal place and size fit the screen.
    move(WindowGeometry.topLeft());
    FitWindow(this, ClientSizeOf(WindowGeometry.size()));
    buildButtonRow();
    m_view = new ReportView(this);
    Place(m_view, QStringLiteral("超文本浏览框1"), ViewGeometry);
    buildPanel();
    buildCharts();
    // Created before startUp, because the first report there schedules its page file through it.
    m_pageWriter =
        new ReportPageWriter([this](const QString& text) { platform::showNotice(this, text); }, this);
    connectEvents();
    startUp();
    // A day changed elsewhere (the calendar, the team sheet) shows in the open report at once.
    connect(&m_book, &AttendanceBook::daysChanged, this, [this](const QStringList& employees) {
        // Reruns only when the changed employees include the one the calendar has chosen now;
        // m_lastReport stays empty until a report has been started.
        if (m_lastReport && employees.contains(employee())) {
            const std::function<void()> rerun = m_lastReport; // the report replaces m_lastReport
            rerun();
        }
    });
    // These changes only make the charts reread; the report itself is not rerun for them.
    for (const auto signal : {&AttendanceBook::legendChanged, &AttendanceBook::leaveKindsChanged,
                              &AttendanceBook::holidaysChanged})
        connect(&m_book, signal, m_charts, &ChartPanel::dataChanged);
}

void StatsWindow::buildCharts()
{
    // Without a report the charts get an empty list; otherwise the sheet is completed first, so an
    // all-records report shown in part gives the charts every row, and the shown dates are invalid
    // in that case.
    const auto read = [this] {
        if (!m_view->hasReport())
            return QList<ChartData>();
        m_view->sheet().complete(); // every row, for the rates by month
        return ReportCharts(m_view->sheet().model(), DisplayText(employee()), m_shownFirst, m_shownLast,
                            m_book.legend(), BookRateRules(m_book));
    };
    // Without a bounded period (all records) the picture name gets a fixed suffix; otherwise
    // ExportFileName builds it from the shown dates.
    const auto pictureName = [this] {
        const QString name = DisplayText(employee()) + QStringLiteral("_图表");
        if (!m_shownFirst.isValid() || !m_shownLast.isValid())
            return name + QStringLiteral("_所有记录.png");
        return ExportFileName(name, m_shownFirst, m_shownLast, QStringLiteral("png"));
    };
    // The panel keeps both lambdas and calls them later; it starts hidden until the checkable
    // chart button is toggled on.
    m_charts = new ChartPanel(read, pictureName, m_places, this);
    m_charts->hide();
    m_chartButton = new QPushButton(QStringLiteral("图表"), this);
    Place(m_chartButton, QStringLiteral("buttonChart"), ChartButtonGeometry);
    m_chartButton->setCheckable(true);
    connect(m_chartButton, &QPushButton::toggled, this, &StatsWindow::showCharts);
}

void StatsWindow::showCharts(bool shown)
{
    // The report and the charts share the report's place, the charts below.
    const QRect place = shown ? m_view->geometry() : m_view->geometry().united(m_charts->geometry());
    if (!shown) {
        m_charts->hide();
        m_view->setGeometry(place);
        AnchorControl(m_view, true, true, true, true);
        return;
    }
    // With a place 473 high, int(473 * 0.45) gives 212 for the report and the charts get the
    // remaining 261.
    const int reportHeight = int(place.height() * ReportShareBesideCharts);
    m_view->setGeometry(place.x(), place.y(), place.width(), reportHeight);
    m_charts->setGeometry(place.x(), place.y() + reportHeight, place.width(), place.height() - reportHeight);
    // The view's last anchor flag is off while the charts, with all flags set, take the window's
    // resizing below it.
    AnchorControl(m_view, true, true, true, false);
    AnchorControl(m_charts, true, true, true, true);
    m_charts->show();
}

// QList::value returns a null pointer for a number outside 1..8, such as 0 or 9.
FaceButton* StatsWindow::periodButton(int n) const
{
    return m_periodButtons.value(n - 1);
}

void StatsWindow::buildButtonRow()
{
    // Resized first so each button can be stored at number - 1 while the array is walked in screen
    // order.
    m_periodButtons.resize(PeriodButtonCount);
    for (const PeriodButtonPlace& place : PeriodButtonPlaces) {
        auto* button = new FaceButton(QString::fromUtf16(place.caption), this);
        Place(button, QStringLiteral("超级按钮%1").arg(place.number),
              QRect(place.x, ButtonTop, PeriodButtonWidth, ButtonHeight));
        m_periodButtons[place.number - 1] = button;
    }
    // Print, picture and export get the same plain face, scaled to 60 by 41, for both states, and
    // resetPeriodFaces never touches them, so they never look selected.
    const QPixmap outputFace = PlainFace().scaled(OutputButtonWidth, ButtonHeight);
    m_printButton = new FaceButton(QStringLiteral("打印"), this);
    Place(m_printButton, QStringLiteral("超级按钮9"), QRect(808, ButtonTop, OutputButtonWidth, ButtonHeight));
    m_printButton->setFaces(outputFace, outputFace);
    m_printButton->setPicture(facePicture(QStringLiteral("print.png")));
    m_pictureButton = new FaceButton(QStringLiteral("截图"), this);
    Place(m_pictureButton, QStringLiteral("超级按钮10"),
          QRect(866, ButtonTop, OutputButtonWidth, ButtonHeight));
    m_pictureButton->setFaces(outputFace, outputFace);
    m_pictureButton->setPicture(facePicture(QStringLiteral("capture.png")));
    m_exportButton = new FaceButton(QStringLiteral("导出"), this);
    Place(m_exportButton, QStringLiteral("buttonExport"),
          QRect(924, ButtonTop, OutputButtonWidth, ButtonHeight));
    m_exportButton->setFaces(outputFace, outputFace);
}

// The period panel: a month row (list, spinner, confirm button) above a date-range row, hidden
// until openPanel shows it over the report.
void StatsWindow::buildPanel()
{
    m_panel = new QFrame(this);
    Place(m_panel, QStringLiteral("外形框1"), PanelGeometry);
    m_panel->setFrameShape(QFrame::Box);
    m_panel->setAutoFillBackground(true);

    auto* picture = new QLabel(m_panel);
    Place(picture, QStringLiteral("图形按钮1"), QRect(8, 14, 56, 48));
    picture->setPixmap(facePicture(QStringLiteral("period.png")));

    MakeTransparentLabel(QStringLiteral("透明标签4"), QStringLiteral("请选择月份"), QRect(70, 20, 86, 24),
                         m_panel);
    m_monthList = new QComboBox(m_panel);
    Place(m_monthList, QStringLiteral("组合框1"), QRect(183, 21, 120, 22));
    m_spinner = new UpDownSpinner(m_panel);
    Place(m_spinner, QStringLiteral("调节器1"), QRect(303, 20, 16, 22));
    m_monthButton = new QPushButton(QStringLiteral("统计"), m_panel);
    Place(m_monthButton, QStringLiteral("按钮2"), QRect(338, 19, 99, 24));

    MakeLine(QStringLiteral("进度条1"), QRect(71, 58, 517, 2), m_panel);

    MakeTransparentLabel(QStringLiteral("透明标签1"), QStringLiteral("请选择日期范围"),
                         QRect(70, 78, 110, 24), m_panel);
    m_startDate = makeDateBox(QStringLiteral("日期框1"), QRect(183, 81, 120, 20), m_panel);
    MakeTransparentLabel(QStringLiteral("透明标签2"), QStringLiteral("至"), QRect(315, 79, 24, 24), m_panel);
    m_endDate = makeDateBox(QStringLiteral("日期框2"), QRect(339, 81, 120, 20), m_panel);
    m_rangeButton = new QPushButton(QStringLiteral("统计"), m_panel);
    Place(m_rangeButton, QStringLiteral("按钮1"), QRect(478, 79, 99, 24));

    // Only a left-button press on the label hides the panel.
    auto* close = new ClickableLabel(QStringLiteral("x"), m_panel);
    Place(close, QStringLiteral("透明标签3"), QRect(582, 6, 8, 8));
    close->setCursor(Qt::PointingHandCursor);
    m_closePanel = close;
    connect(close, &ClickableLabel::pressed, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            m_panel->hide();
    });

    m_panel->hide();
    m_panel->raise(); // lies above the report when shown
    // Escape closes the period panel when it is open, the window otherwise.
    SetWindowKeys(this, nullptr, [this] {
        if (m_panel->isVisible())
            m_panel->hide();
        else
            this->close();
    });
}

void StatsWindow::connectEvents()
{
    // Buttons 5 and 7 are absent here because they open the panel and show all records; each
    // button is captured so its own face becomes the selected one.
    const std::pair<int, Period> periods[] = {
        {1, Period::ThisMonth}, {2, Period::LastMonth}, {4, Period::ThisWeek},
        {3, Period::LastWeek},  {8, Period::Last7Days}, {6, Period::Last30Days},
    };
    for (const auto& [number, period] : periods) {
        FaceButton* button = periodButton(number);
        connect(button, &FaceButton::clicked, this,
                [this, period = period, button] { reportPeriod(period, button); });
    }
    connect(periodButton(7), &FaceButton::clicked, this, &StatsWindow::showAllRecords);
    connect(periodButton(5), &FaceButton::clicked, this, &StatsWindow::openPanel);
    connect(m_monthButton, &QPushButton::clicked, this, &StatsWindow::reportChosenMonth);
    connect(m_spinner, &UpDownSpinner::stepped, this, &StatsWindow::stepMonth);
    connect(m_rangeButton, &QPushButton::clicked, this, &StatsWindow::reportChosenRange);
    // Print, export and picture pass the shown dates, which are invalid after an all-records
    // report; export also adds the currently drawn charts as pages.
    connect(m_printButton, &FaceButton::clicked, this, [this] {
        PreviewShownReport(this, &m_book, m_view, employee(), {m_shownFirst, m_shownLast});
    });
    connect(m_exportButton, &FaceButton::clicked, this, [this] {
        ExportShownReport(this, &m_book, m_view, employee(), {m_shownFirst, m_shownLast}, m_places,
                          ChartPagesOf(m_charts->currentCharts()));
    });
    connect(m_pictureButton, &FaceButton::clicked, this,
            [this] { SaveReportPicture(this, m_view, employee(), m_shownFirst, m_shownLast, m_places); });
}

// The title uses the employee chosen at opening. A failure to write the report pictures is only a
// notice and the month report is still shown; button 5 is selected because the month choice
// belongs to its panel.
void StatsWindow::startUp()
{
    setWindowTitle(DisplayText(employee()) + TitleSuffix);
    AnchorControl(m_view, true, true, true, true);
    setWindowState(windowState() | Qt::WindowMaximized);

    const QDate today = platform::Clock::currentDate();
    // With today 2015-03-17 the range boxes start at 2015-03-01 and 2015-03-17.
    m_startDate->setDate(firstOfMonth(today));
    m_endDate->setDate(today);

    QString error;
    if (!WriteReportAssets(m_places.dataFolder, &error))
        platform::showNotice(this, QStringLiteral("报表图片无法写入:\n") + error);
    monthReport();
    resetPeriodFaces();
    selectFace(periodButton(5));
    platform::runInBackground(this, [this] { fillMonthList(); });
}

QString StatsWindow::employee() const
{
    return m_calendar.employee();
}

// Selects the list entry of m_monthStart, or index 0 when that date is invalid.
void StatsWindow::fillMonthList()
{
    const QDate start = m_monthStart;
    FillMonthListBox(m_monthList, platform::Clock::currentDate(),
                     start.isValid() ? MonthListIndex(start.year(), start.month()) : 0);
}

void StatsWindow::monthReport()
{
    reportForDates(MonthDateList(m_monthStart));
}

// Always returns false, so reportAllRecords can return its result directly.
bool StatsWindow::readFailed(const QString& error)
{
    platform::showNotice(this, QStringLiteral("无法读取考勤记录:\n") + error);
    return false;
}

void StatsWindow::reportForDates(const DateList& days)
{
    // Set before the query, so a failed read is still what a later daysChanged reruns.
    m_lastReport = [this, days] { reportForDates(days); };
    // No record count is checked here, unlike reportForRange, so a period without records still
    // shows a report.
    const ReportQueryResult result = m_book.reportForDates(employee(), days);
    if (!result.ok) {
        readFailed(result.error);
        return;
    }
    // The first shown date comes from the list's last entry and the last shown date from its first
    // entry.
    m_shownFirst = DateOfText(days.value(days.size() - 1));
    m_shownLast = DateOfText(days.value(0));
    renderReport(result.model);
}

void StatsWindow::reportForRange(const QDate& start, const QDate& end)
{
    const ReportQueryResult result = m_book.reportForRange(employee(), start, end);
    if (!result.ok) {
        readFailed(result.error);
        return;
    }
    // An empty range only shows a notice; the current report and m_lastReport stay as they were.
    if (result.recordCount <= 0) {
        platform::showNotice(this, NoRecordsInRange);
        return;
    }
    m_lastReport = [this, start, end] { reportForRange(start, end); };
    m_shownFirst = start;
    m_shownLast = end;
    renderReport(result.model);
}

bool StatsWindow::reportAllRecords()
{
    // The counts and the first screen's rows are read at once, the other rows after the first
    // screen is painted, so the wait does not grow with the rows out of sight.
    const ReportQueryResult result = m_book.reportAllRecordsStart(employee(), m_view->firstScreenRows());
    if (!result.ok)
        return readFailed(result.error);
    // No records gives false without a notice, so showAllRecords leaves the faces unchanged.
    if (result.recordCount <= 0)
        return false;
    m_lastReport = [this] { reportAllRecords(); };
    m_shownFirst = m_shownLast = QDate(); // from the first stored day to the last
    // The completion captures the book and the employee's name by value, so it reads the same
    // employee even if the calendar's choice changes before it runs.
    renderReport(result.model, [book = &m_book, employee = employee()](ReportModel* model, QString* error) {
        ReportQueryResult whole = book->reportAllRecords(employee);
        *model = std::move(whole.model);
        *error = whole.error;
        return whole.ok;
    });
    return true;
}

void StatsWindow::renderReport(const ReportModel& model, ReportCompletion completion)
{
    // The view draws from the data; the page file is written for browsers and the help page
    // once the first screen has been painted.
    m_view->showReport(model, DisplayText(employee()), legendCaptions(m_book.legend()), m_places.dataFolder,
                       std::move(completion));
    m_pageWriter->schedule(m_view->sheet(), m_places.dataFolder);
    m_charts->dataChanged();
}

void StatsWindow::closeEvent(QCloseEvent* event)
{
    // Writes any scheduled page file before the window closes, since WA_DeleteOnClose deletes it
    // afterwards.
    m_pageWriter->writePending();
    QWidget::closeEvent(event);
}

void StatsWindow::resetPeriodFaces()
{
    // Hiding the panel here means each report choice closes it; openPanel shows it again right
    // after.
    m_panel->hide();
    const QPixmap plain = PlainFace();
    for (FaceButton* button : m_periodButtons)
        button->setFaces(plain, plain);
}

void StatsWindow::selectFace(FaceButton* button)
{
    const QPixmap selected = SelectedFace();
    button->setFaces(selected, selected);
}

void StatsWindow::reportPeriod(Period period, FaceButton* button)
{
    // The faces below change even when the read fails, because reportForDates reports no result
    // back.
    reportForDates(PeriodDays(period, platform::Clock::currentDate()));
    resetPeriodFaces();
    selectFace(button);
}

void StatsWindow::showAllRecords()
{
    if (!reportAllRecords())
        return;
    resetPeriodFaces();
    selectFace(periodButton(7));
}

void StatsWindow::openPanel()
{
    // Opening the panel runs no report; one runs only when a month or a range is confirmed.
    resetPeriodFaces();
    selectFace(periodButton(5));
    m_panel->show();
    m_panel->raise();
}

void StatsWindow::reportChosenMonth()
{
    // An unreadable list text gives an invalid date and nothing changes.
    const QDate first = FirstDayOfMonthText(m_monthList->currentText());
    if (!first.isValid())
        return; // the list is still being filled
    m_monthStart = first;
    m_panel->hide();
    monthReport();
    resetPeriodFaces();
    selectFace(periodButton(5));
}

void StatsWindow::stepMonth(int step)
{
    // Stepping does not report: the month is confirmed with "统计".
    StepMonthListBox(m_monthList, step);
}

void StatsWindow::reportChosenRange()
{
    m_panel->hide();
    const QDate start = m_startDate->date();
    const QDate end = m_endDate->date();
    // Equal dates give 0 and are allowed; for a start of 2015-03-10 and an end of 2015-03-09,
    // daysTo gives -1 and the range is refused.
    if (start.daysTo(end) < 0) {
        platform::showNotice(this, EndBeforeStart);
        // The panel comes back so the end date can be corrected where the focus goes.
        m_panel->show();
        m_endDate->setFocus();
        return;
    }
    // The faces are left alone here, so button 5 stays selected from openPanel.
    reportForRange(start, end);
}

void OpenStatistics(AttendanceBook& book, const DataPlaces& places, const MonthCalendar& calendar,
                    const QDate& anyDay, QWidget* parent)
{
    if (calendar.employee().isEmpty())
        return;
    // Keeps one statistics window per parent: an open one is brought to the front instead of
    // opening a second.
    if (parent && BringShownWindowToFront<StatsWindow>(*parent))
        return;
    const QDate day = anyDay.isValid() ? anyDay : platform::Clock::currentDate();
    auto* stats = new StatsWindow(book, places, calendar, firstOfMonth(day), parent);
    stats->show();
}

void AttachStatistics(MainWindow& window)
{
    // Does nothing while the main window has no book.
    QObject::connect(window.statsButton(), &QPushButton::clicked, &window, [&window] {
        // The month list is empty while it is still being filled: today's month then.
        if (AttendanceBook* book = window.book())
            OpenStatistics(*book, window.places(), window.calendar(),
                           FirstDayOfMonthText(window.monthList()->currentText()), &window);
    });
}

} // namespace vantrel
