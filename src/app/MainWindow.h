#pragma once

#include "app/Controls.h"
#include "app/Startup.h"
#include "calendar/CalendarState.h"
#include "store/RecordSet.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

namespace vantrel
{

class AttendanceBook;
class Session;
class WelcomePanel;

// The program's main window: the menu bar above the content area, which holds the employee
// list, the legend, the month calendar of day cells, the welcome panel covering the calendar
// while no employee is chosen, and the buttons along the bottom edge. Each subsystem wires its
// own events onto these controls and menus at start-up.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up sequence in the places found by LocateData: caption, database, legend
    // references, day cells, employee list, legend, month list (as a background task) and welcome
    // panel. False, with the reason, when the database cannot be used; the window must then not be shown.
    bool startUp(const DataPlaces& places, QString* error);

    // The caption without an employee: "Vantrel v9.8".
    static QString BaseCaption();

    QListWidget* employeeList() const { return m_employeeList; }
    ClickableLabel* legendLabel(int n) const { return m_legendLabels.at(n - 1); }
    DayCell* dayCellTemplate() const { return m_dayCellTemplate; }
    QComboBox* monthList() const { return m_monthList; }
    UpDownSpinner* spinner() const { return m_spinner; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* statsButton() const { return m_statsButton; }
    QPushButton* rosterButton() const { return m_rosterButton; }
    QPushButton* loginButton() const { return m_loginButton; }
    WelcomePanel* welcomePanel() const { return m_welcomePanel; }
    QTimer* remarkTimer() const { return m_remarkTimer; }

    QMenuBar* menuBar() const { return m_menuBar; }
    // The status area at the right end of the menu bar (the server book's connection state).
    QLabel* statusLabel() const { return m_statusLabel; }
    // The controls' parent; their design positions are relative to it.
    QWidget* content() const { return m_content; }
    // A menu of the menu bar by its objectName ("menuFile", "menuView", "menuSettings",
    // "menuHelp"); null for any other name.
    QMenu* menu(const QString& objectName) const;

    // Where the user stands in the calendar: its day cells, the chosen employee, the pressed cell.
    CalendarState& calendar() { return m_calendar; }
    const CalendarState& calendar() const { return m_calendar; }

    // Opens the database at places().databasePath as start-up does (creating or checking it, then
    // connecting the program's connection and record set).
    bool openDatabase(QString* error);
    // Closes the record set and the program's connection, so that the file can be replaced.
    void closeDatabase();

    // The places start-up was given.
    const DataPlaces& places() const { return m_places; }
    DbConnection& connection() { return m_connection; }
    RecordSet& records() { return m_records; }
    // The attendance data every window observes (null before start-up has connected the database).
    AttendanceBook* book() const { return m_book; }
    // Whether the administrator has logged in; the gated controls and menu items follow it.
    Session& session() const { return *m_session; }

signals:
    // The database was replaced (a restore) and the window's own contents reloaded: anything
    // holding data read from the old file reads it again.
    void databaseReloaded();

private:
    void buildMenuBar();
    void buildControls();
    void buildLegendLabels();
    void buildWeekdayHeadings();
    void buildBottomRow();
    void BuildDayCells();
    void showLegend();
    void showRoster();
    void followBook();

    QMenuBar* m_menuBar = nullptr;
    QLabel* m_statusLabel = nullptr;
    QWidget* m_content = nullptr;
    QListWidget* m_employeeList = nullptr;
    QList<ClickableLabel*> m_legendLabels;
    DayCell* m_dayCellTemplate = nullptr;
    WelcomePanel* m_welcomePanel = nullptr;
    QComboBox* m_monthList = nullptr;
    UpDownSpinner* m_spinner = nullptr;
    QPushButton* m_rosterButton = nullptr;
    QPushButton* m_loginButton = nullptr;
    QPushButton* m_statsButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTimer* m_remarkTimer = nullptr;

    CalendarState m_calendar;
    DataPlaces m_places;
    DbConnection m_connection;
    RecordSet m_records;
    AttendanceBook* m_book = nullptr;
    Session* m_session = nullptr;
};

} // namespace vantrel
