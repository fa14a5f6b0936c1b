#include "app/MainWindow.h"

#include "admin/AccountsWindow.h"
#include "admin/LoginWindow.h"
#include "admin/WelcomePanel.h"
#include "app/Colours.h"
#include "app/ControlColours.h"
#include "app/GlobalState.h"
#include "app/MenuActions.h"
#include "app/ProgramIcon.h"
#include "app/UndoActions.h"
#include "backup/BackupMenu.h"
#include "backup/BackupWorker.h"
#include "calendar/ListedEmployees.h"
#include "calendar/MonthCalendar.h"
#include "calendar/Selection.h"
#include "employees/EmployeesWindow.h"
#include "export/SummaryWindow.h"
#include "history/HistoryMenu.h"
#include "holidays/HolidaysWindow.h"
#include "leave/LeaveBalanceWindow.h"
#include "leave/LeaveRulesWindow.h"
#include "legend/Legend.h"
#include "legend/LegendWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "payroll/PayPeriodWindow.h"
#include "platform/Tasks.h"
#include "punch/PunchImportMenu.h"
#include "punch/PunchRulesWindow.h"
#include "roster/EmployeeList.h"
#include "server/LiveUpdates.h"
#include "server/MigrationMenu.h"
#include "server/ServerMenu.h"
#include "server/ServerSwitch.h"
#include "sheet/SheetWindow.h"
#include "stats/StatsWindow.h"
#include "store/AttendanceDb.h"
#include "store/StoredValues.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>

namespace vantrel
{
namespace
{

const QRect WindowGeometry(50, 50, 638, 384);
const QRect DayCellTemplateGeometry(163, 92, 25, 24);
constexpr int DayColumnStep = 66;
constexpr int DayRowStep = 30;
constexpr int DaysPerWeek = 7;

// The legend labels' left edges; they show the book's captions and colours.
constexpr int LegendLabelX[LegendCount] = {163, 218, 273, 328, 384, 439, 493, 547};

constexpr const char16_t* WeekdayHeadings[DaysPerWeek] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                                          u"星期五", u"星期六", u"星期日"};

// A day cell as the template is: centred caption, hand cursor, boxed, white.
DayCell* makeDayCell(const QString& text, QWidget* parent)
{
    auto* cell = new DayCell(text, parent);
    cell->setCursor(Qt::PointingHandCursor);
    cell->setFrameShape(QFrame::Box);
    return cell;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent), m_book(new AttendanceBook(this)), m_session(new Session(this)),
      m_backupWorker(new BackupWorker(this)), m_undo(new QUndoStack(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    SetProgramIdentity();
    move(WindowGeometry.topLeft());
    buildMenuBar();
    // The designed client area lies below the menu bar; the window grows by the bar's height.
    const QSize contentSize = ClientSizeOf(WindowGeometry.size());
    const int menuHeight = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, contentSize.width(), menuHeight);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setGeometry(QRect(QPoint(0, menuHeight), contentSize));
    setFixedSize(contentSize + QSize(0, menuHeight));
    buildControls();
    m_calendar =
        new MonthCalendar(*m_book, *m_session,
                          {this, m_monthList, m_spinner, m_welcomePanel, m_statsButton, m_remarkTimer}, this);
    connect(m_calendar, &MonthCalendar::employeeChosen, this, &MainWindow::showCaption);
}

MainWindow::~MainWindow()
{
    // The undo stack is cleared as the widget's children go, after this part of the window is
    // gone: nothing may follow its signals then.
    if (m_undo)
        m_undo->blockSignals(true);
    // Owned windows (statistics, editors, menus) go first, while the book they use is still open.
    const auto windows = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : windows) {
        if (child->isWindow())
            delete child;
    }
    // The backup and the file check stop before the book closes: SQLite removes the file's log only
    // when the last connection to it closes, and theirs may be read-only.
    delete m_backupWorker;
    m_backupWorker = nullptr;
    // Whatever listens on the book's connection (the live link) lets go of it before it is removed.
    m_book->close();
}

void MainWindow::buildMenuBar()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    const auto addMenu = [this](const QString& title, const QString& name) {
        QMenu* menu = m_menuBar->addMenu(title);
        menu->setObjectName(name);
        return menu;
    };
    const auto addAction = [](QMenu* menu, const QString& text, const QString& name) {
        menu->addAction(text)->setObjectName(name);
    };
    QMenu* file = addMenu(QStringLiteral("文件"), QStringLiteral("menuFile"));
    addAction(file, QStringLiteral("立即备份…"), QStringLiteral("actionBackupNow"));
    addAction(file, QStringLiteral("从备份恢复…"), QStringLiteral("actionRestore"));
    file->addSeparator();
    addAction(file, QStringLiteral("退出"), QStringLiteral("actionQuit"));
    addMenu(QStringLiteral("查看"), QStringLiteral("menuView"));
    addMenu(QStringLiteral("设置"), QStringLiteral("menuSettings"));
    QMenu* help = addMenu(QStringLiteral("帮助"), QStringLiteral("menuHelp"));
    addAction(help, QStringLiteral("使用帮助"), QStringLiteral("actionHelp"));
    addAction(help, QStringLiteral("关于"), QStringLiteral("actionAbout"));
    m_statusLabel = new QLabel(m_menuBar);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_menuBar->setCornerWidget(m_statusLabel, Qt::TopRightCorner);
}

QMenu* MainWindow::menu(const QString& objectName) const
{
    return m_menuBar->findChild<QMenu*>(objectName, Qt::FindDirectChildrenOnly);
}

QString MainWindow::BaseCaption()
{
    return ProductName + QStringLiteral(" v") + ProductVersion;
}

void MainWindow::buildControls()
{
    m_departmentList = new QComboBox(m_content);
    Place(m_departmentList, QStringLiteral("departmentList"), QRect(16, 20, 128, 22));
    m_departmentList->setEnabled(false);
    m_employeeList = new QListWidget(m_content);
    Place(m_employeeList, QStringLiteral("超级列表框1"), QRect(16, 46, 128, 243));
    m_employeeList->setIconSize(QSize(24, 24));
    m_employeeList->setUniformItemSizes(true); // every row is one name beside the heart: measured once
    m_employeeList->setEnabled(false);

    buildLegendLabels();
    MakeLine(QStringLiteral("进度条1"), QRect(154, 50, 468, 2), m_content);
    buildWeekdayHeadings();

    m_dayCellTemplate = makeDayCell(QStringLiteral("1"), m_content);
    Place(m_dayCellTemplate, QStringLiteral("标签1"), DayCellTemplateGeometry);
    m_dayCellTemplate->hide();

    MakeLine(QStringLiteral("进度条2"), QRect(156, 288, 468, 2), m_content);
    MakeLine(QStringLiteral("进度条3"), QRect(150, 4, 2, 500), m_content);
    buildBottomRow();

    m_remarkTimer = new QTimer(m_content);
    m_remarkTimer->setObjectName(QStringLiteral("时钟1"));

    // The welcome panel lies above the headings and the day cells. The legend stays in front of
    // it, so that the legend editor can be opened before anyone has logged in.
    m_welcomePanel = new WelcomePanel(m_content);
    m_welcomePanel->raise();
    for (ClickableLabel* label : std::as_const(m_legendLabels))
        label->raise();
}

void MainWindow::buildLegendLabels()
{
    const LegendEntries design = DesignLegend();
    for (int n = 1; n <= LegendCount; ++n) {
        auto* label = new ClickableLabel(design[std::size_t(n - 1)].caption, m_content);
        Place(label, QStringLiteral("标签Q%1").arg(n), QRect(LegendLabelX[n - 1], 21, 52, 16));
        label->setAlignment(Qt::AlignCenter);
        label->setCursor(Qt::PointingHandCursor);
        m_legendLabels.append(label);
    }
}

void MainWindow::buildWeekdayHeadings()
{
    for (int c = 0; c < DaysPerWeek; ++c) {
        MakeTransparentLabel(QStringLiteral("透明标签%1").arg(c + 1), QString::fromUtf16(WeekdayHeadings[c]),
                             QRect(DayCellTemplateGeometry.x() + DayColumnStep * c, 62, 56, 16), m_content);
    }
}

void MainWindow::buildBottomRow()
{
    m_rosterButton = new QPushButton(QStringLiteral("编辑名单"), m_content);
    Place(m_rosterButton, QStringLiteral("按钮3"), QRect(15, 302, 105, 27));
    m_rosterButton->setEnabled(false);
    m_rosterButton->hide();

    m_monthList = new QComboBox(m_content);
    Place(m_monthList, QStringLiteral("组合框1"), QRect(163, 302, 120, 22));
    m_monthList->hide();

    m_spinner = new UpDownSpinner(m_content);
    Place(m_spinner, QStringLiteral("调节器1"), QRect(283, 301, 16, 22));
    m_spinner->hide();

    m_loginButton = new QPushButton(QStringLiteral("登陆(&L)"), m_content);
    Place(m_loginButton, QStringLiteral("按钮4"), QRect(342, 302, 120, 27));

    m_statsButton = new QPushButton(QStringLiteral("统计表"), m_content);
    Place(m_statsButton, QStringLiteral("按钮2"), QRect(346, 302, 120, 27));
    m_statsButton->hide();

    m_closeButton = new QPushButton(QStringLiteral("关闭(&E)"), m_content);
    Place(m_closeButton, QStringLiteral("按钮1"), QRect(481, 302, 120, 27));
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void MainWindow::BuildDayCells()
{
    for (int i = 1; i <= DayCellCount; ++i) {
        const int column = (i - 1) % DaysPerWeek;
        const int row = (i - 1) / DaysPerWeek;
        auto* cell = makeDayCell(m_dayCellTemplate->text(), m_content);
        cell->setObjectName(QStringLiteral("日期格%1").arg(i));
        cell->setGeometry(DayCellTemplateGeometry.translated(DayColumnStep * column, DayRowStep * row));
        cell->setProperty("tag", QString::number(i));
        cell->hide();
        cell->stackUnder(m_welcomePanel);
        m_calendar->setCell(i, cell);
    }
}

bool MainWindow::startUp(const DataPlaces& places, QString* error)
{
    setWindowTitle(BaseCaption());

    m_places = places;
    m_settings = LocalSettings(places.configFolder);
    FollowBookWithLiveLink(*m_book, m_statusLabel, *this);
    // The book reads everything it holds as it opens; what cannot be read keeps its default.
    if (!OpenBookAtStartUp(bookTools(), error))
        return false;
    BuildDayCells();
    // A missing picture only leaves the report without it; the legend itself still shows.
    WriteMissingLegendImages(m_places.dataFolder);
    showRoster();
    showLegend();
    followBook();
    platform::runInBackground(this, [this] { m_calendar->fillMonthList(); });
    LoadWelcomePanel(*this);

    AttachLogin(*this);
    AttachWelcomePanel(*this);
    AttachEmployeesWindow(*this);
    AttachLegendEditor(*this);
    AttachEmployeeChoice(m_employeeList, *m_calendar);
    m_calendar->attach();
    AttachListedEmployees(*this);
    setReadingTabOrder();
    // (After the order is set: cells that take no focus would be left out of it.)
    m_calendar->fitCellsToOpening();
    AttachStatistics(*this);
    AttachFileMenu(*this);
    AttachHelpMenu(*this);
    AttachTeamSheet(*this);
    AttachHolidayEditor(*this);
    AttachPunchRulesEditor(*this);
    AttachLeaveRulesEditor(*this);
    AttachPayPeriodEditor(*this);
    AttachLeaveBalances(*this);
    AttachHistory(*this);
    AttachSummary(*this);
    AttachPunchImport(*this);
    AttachUndoActions(*this);
    AttachServerMenu(*this);
    AttachMigrationMenu(*this);
    AttachAccountsWindow(*this);
    GateMenusUntilLogin(*this);
    FitFileMenuToBook(*this);
    return true;
}

void MainWindow::followBook()
{
    connect(m_book, &AttendanceBook::reloaded, this, &MainWindow::bookReloaded);
    // Checked once the refused change has been reported, so its message comes first.
    connect(
        m_book, &AttendanceBook::damageReported, this, [this] { ReportDatabaseDamage(bookTools()); },
        Qt::QueuedConnection);
    connect(m_book, &AttendanceBook::rosterChanged, this, &MainWindow::showRoster);
    connect(m_book, &AttendanceBook::legendChanged, this, &MainWindow::showLegend);
}

void MainWindow::showLegend()
{
    const LegendEntries& legend = m_book->legend();
    for (int n = 1; n <= LegendCount; ++n) {
        ClickableLabel* label = legendLabel(n);
        label->setText(legend[std::size_t(n - 1)].caption);
        SetBackgroundColour(label, legend[std::size_t(n - 1)].colour);
    }
}

// The list shows the employees of the shown month and department (ListedEmployees).
void MainWindow::showRoster()
{
    ShowListedEmployees(*this);
}

// The book was read anew (another file or server, a restore, another PC's change): the list keeps
// the chosen employee while the new roster holds the name.
void MainWindow::bookReloaded()
{
    ChooseSelectedEmployee(m_employeeList, *m_calendar);
    LoadWelcomePanel(*this);
}

void MainWindow::showCaption(const QString& employee)
{
    setWindowTitle(employee.isEmpty() ? BaseCaption()
                                      : BaseCaption() + QStringLiteral(" - ") + DisplayText(employee));
}

// Reading order: the employee list, then what stands right of it (the welcome panel or the
// calendar) from top to bottom, then the row of buttons along the bottom edge from left to right.
void MainWindow::setReadingTabOrder()
{
    QList<QWidget*> order{m_employeeList};
    const auto panelControls = m_welcomePanel->findChildren<QWidget*>();
    for (QWidget* control : panelControls) {
        if (control->focusPolicy() & Qt::TabFocus)
            order.append(control);
    }
    order += m_calendar->cells();
    order << m_rosterButton << m_monthList << m_loginButton << m_statsButton << m_closeButton;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace vantrel
