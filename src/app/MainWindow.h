#pragma once

#include "app/Controls.h"
#include "app/Startup.h"
#include "backup/BookTools.h"
#include "calendar/MonthCalendar.h"
#include "local/LocalSettings.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class QUndoStack;

namespace vantrel
{

class AttendanceBook;
class BackupWorker;
class Session;
class WelcomePanel;

// The program's main window: the menu bar above the content area, which holds the department
// choice above the employee list, the legend, the month calendar of day cells, the welcome panel covering the
// calendar while no employee is chosen, and the buttons along the bottom edge. Each subsystem wires its own
// events onto these controls and menus at start-up.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up sequence in the places found by LocateData: caption, book, legend
    // references, day cells, employee list, legend, month list (as a background task) and welcome
    // panel. False, with the reason, when the database cannot be used; the window must then not be shown.
    bool startUp(const DataPlaces& places, QString* error);

    // The caption without an employee: "Vantrel v9.8".
    static QString BaseCaption();

    QListWidget* employeeList() const { return m_employeeList; }
    // The department whose employees the list shows: 全部部门 first, then the book's departments.
    QComboBox* departmentList() const { return m_departmentList; }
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

    // The month calendar: its day cells, the chosen employee, the pressed cell.
    MonthCalendar& calendar() const { return *m_calendar; }

    // The places start-up was given.
    const DataPlaces& places() const { return m_places; }
    // The settings of this PC (windows' sizes, import columns), read at start-up from the config
    // folder; the windows get them from here.
    LocalSettings& localSettings() { return m_settings; }
    // The attendance data every window observes; it owns the program's connection (nothing is
    // open on it before start-up).
    AttendanceBook* book() const { return m_book; }
    // Whether the administrator has logged in; the gated controls and menu items follow it.
    Session& session() const { return *m_session; }
    // The undo history of changes to the days made from this window's menus (app/UndoActions).
    QUndoStack* undoStack() const { return m_undo; }
    // The thread backups, checks and restores run on.
    BackupWorker& backupWorker() const { return *m_backupWorker; }
    // What the file and server commands work with: the book, the places, the worker, this window.
    BookTools bookTools() { return {*m_book, m_places, *m_backupWorker, *this, m_settings}; }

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
    void bookReloaded();
    void showCaption(const QString& employee);
    void setReadingTabOrder();

    QMenuBar* m_menuBar = nullptr;
    QLabel* m_statusLabel = nullptr;
    QWidget* m_content = nullptr;
    QComboBox* m_departmentList = nullptr;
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

    MonthCalendar* m_calendar = nullptr;
    DataPlaces m_places;
    LocalSettings m_settings;
    AttendanceBook* m_book = nullptr;
    Session* m_session = nullptr;
    BackupWorker* m_backupWorker = nullptr;
    QUndoStack* m_undo = nullptr;
};

} // namespace vantrel
