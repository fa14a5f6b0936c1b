#pragma once

// 全员汇总: the counts of every employee listed in a period chosen like the statistics window's (a
// month, the period buttons or a date range), of one department or all, and the export of what is
// shown. With more than one department the rows are grouped by department with a subtotal after
// each; otherwise they are sortable by any column.

#include "app/Startup.h"
#include "export/PeriodExport.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vantrel
{

class AttendanceBook;
class ChartPanel;
class LocalSettings;
class MainWindow;

// Adds 统计 → 全员汇总 and 文件 → 导出… to the menu bar, usable once the administrator has logged in.
void AttachSummary(MainWindow& window);
// Opens the summary of `book` owned by `parent` (or brings the open one to the front) showing the
// month of `anyDay`. No export lands in `places`.
void OpenSummary(AttendanceBook& book, LocalSettings& settings, const DataPlaces& places, const QDate& anyDay,
                 QWidget* parent);

class SummaryWindow : public QWidget
{
    Q_OBJECT
public:
    SummaryWindow(AttendanceBook& book, LocalSettings& settings, const DataPlaces& places, QWidget* parent);

    QTableWidget* table() const { return m_table; }
    QTableWidget* totalRow() const { return m_total; }
    const PeriodExport& period() const { return m_period; }
    // The department shown: "全部部门" first, then the book's departments.
    QComboBox* departmentList() const { return m_departmentList; }
    // 图表: the bars per employee and the departments' rates by month, below the table.
    QPushButton* chartButton() const { return m_chartButton; }
    ChartPanel* chartPanel() const { return m_charts; }

    // Reads and shows the period (both days included); false, with a message, when it cannot be read.
    bool showPeriod(const QDate& first, const QDate& last);
    // Shows the pay period ending in the month (设置 → 工资周期…; the calendar month by default).
    bool showPayPeriod(int year, int month);
    // Asks where to save, then writes the shown period (XLSX, CSV or PDF by the chosen name).
    void exportPeriod();

private:
    void buildControls();
    // The window's size that shows `rows` employees without scrolling.
    QSize sizeForRows(int rows);
    QWidget* buildPeriodButtons();
    QWidget* buildChoices();
    void showRows();
    // Shows the rows grouped by department, each group followed by its subtotal.
    void showGroupedRows();
    void fillDepartments();
    QString chosenDepartment() const;
    void showRange();
    ChartPanel* buildCharts();

    AttendanceBook& m_book;
    DataPlaces m_places; // where no export may land
    PeriodExport m_period;
    QComboBox* m_monthList = nullptr;
    QComboBox* m_departmentList = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLabel* m_caption = nullptr;
    QTableWidget* m_table = nullptr;
    QTableWidget* m_total = nullptr;
    QPushButton* m_chartButton = nullptr;
    ChartPanel* m_charts = nullptr;
};

} // namespace vantrel
