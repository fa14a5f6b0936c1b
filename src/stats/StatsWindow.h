#pragma once

// The statistics window: one employee's attendance for a chosen period as an HTML report,
// with the period buttons across the top, the date-choice panel, and saving and printing.

#include "app/Startup.h"
#include "stats/ReportPeriods.h"
#include "stats/ReportSheet.h"

#include <QDate>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;

namespace vantrel
{

class AttendanceBook;
class ChartPanel;
class MonthCalendar;
class FaceButton;
class MainWindow;
class ReportPageWriter;
class ReportView;
class UpDownSpinner;
struct ReportModel;

// Wires the main window's "统计表" button.
void AttachStatistics(MainWindow& window);

// What "统计表" does: opens the statistics of the employee `calendar` has chosen for the month of
// `anyDay` (today's month when invalid), owned by `parent`, or brings the open statistics window of
// `parent` to the front. Nothing without a chosen employee.
void OpenStatistics(AttendanceBook& book, const DataPlaces& places, const MonthCalendar& calendar,
                    const QDate& anyDay, QWidget* parent);

class StatsWindow : public QWidget
{
    Q_OBJECT
public:
    // The statistics of the employee `calendar` has chosen (each report reads the one chosen
    // then), read through `book`, starting with the month that begins on `monthStart`.
    StatsWindow(AttendanceBook& book, const DataPlaces& places, const MonthCalendar& calendar,
                const QDate& monthStart, QWidget* parent);

    // The first day of the month the month report shows.
    const QDate& monthStart() const { return m_monthStart; }

    ReportView* view() const { return m_view; }
    FaceButton* periodButton(int n) const; // 超级按钮n, 1..8
    FaceButton* printButton() const { return m_printButton; }
    FaceButton* pictureButton() const { return m_pictureButton; }
    FaceButton* exportButton() const { return m_exportButton; }
    QFrame* panel() const { return m_panel; }
    QComboBox* monthList() const { return m_monthList; }
    UpDownSpinner* spinner() const { return m_spinner; }
    QDateEdit* startDateBox() const { return m_startDate; }
    QDateEdit* endDateBox() const { return m_endDate; }
    QPushButton* monthButton() const { return m_monthButton; }
    QPushButton* rangeButton() const { return m_rangeButton; }
    QLabel* closePanelLabel() const { return m_closePanel; }
    // 图表: shows the period's charts below the report, or hides them.
    QPushButton* chartButton() const { return m_chartButton; }
    ChartPanel* chartPanel() const { return m_charts; }

    static QPixmap PlainFace();
    static QPixmap SelectedFace();

    // The report operations: each fetches the employee's records and shows the report.
    void reportForDates(const DateList& days);
    void reportForRange(const QDate& start, const QDate& end);
    // False when the employee has no record (nothing changes then).
    bool reportAllRecords();
    void monthReport();
    void fillMonthList();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildButtonRow();
    void buildPanel();
    void buildCharts();
    void showCharts(bool shown);
    void connectEvents();
    void startUp();

    void renderReport(const ReportModel& model, ReportCompletion completion = {});
    void resetPeriodFaces();
    void selectFace(FaceButton* button);
    void reportPeriod(Period period, FaceButton* button);
    void showAllRecords();
    void openPanel();
    void reportChosenMonth();
    void stepMonth(int step);
    void reportChosenRange();
    bool readFailed(const QString& error);

    QString employee() const;

    AttendanceBook& m_book;
    DataPlaces m_places;
    const MonthCalendar& m_calendar;

    QDate m_monthStart;
    QList<FaceButton*> m_periodButtons; // 超级按钮1..8
    FaceButton* m_printButton = nullptr;
    FaceButton* m_pictureButton = nullptr;
    FaceButton* m_exportButton = nullptr;
    ReportView* m_view = nullptr;
    ReportPageWriter* m_pageWriter = nullptr;
    QFrame* m_panel = nullptr;
    QComboBox* m_monthList = nullptr;
    UpDownSpinner* m_spinner = nullptr;
    QPushButton* m_monthButton = nullptr;
    QDateEdit* m_startDate = nullptr;
    QDateEdit* m_endDate = nullptr;
    QPushButton* m_rangeButton = nullptr;
    QLabel* m_closePanel = nullptr;
    QPushButton* m_chartButton = nullptr;
    ChartPanel* m_charts = nullptr;
    std::function<void()> m_lastReport; // runs the report shown again
    QDate m_shownFirst;                 // the shown period; invalid for all records
    QDate m_shownLast;
};

} // namespace vantrel
