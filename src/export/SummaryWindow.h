#pragma once

// 全员汇总: every roster employee's counts for a period chosen like the statistics window's (a
// month, the period buttons or a date range), sortable by any column, and the export of the period.

#include "app/Startup.h"
#include "export/PeriodExport.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;

namespace vantrel
{

class AttendanceBook;
class MainWindow;

// Adds 统计 → 全员汇总 and 文件 → 导出… to the menu bar, usable once the administrator has logged in.
void AttachSummary(MainWindow& window);
// Opens the summary of `book` owned by `parent` (or brings the open one to the front) showing the
// month of `anyDay`. No export lands in `places`.
void OpenSummary(AttendanceBook& book, const DataPlaces& places, const QDate& anyDay, QWidget* parent);

class SummaryWindow : public QWidget
{
    Q_OBJECT
public:
    SummaryWindow(AttendanceBook& book, const DataPlaces& places, QWidget* parent);

    QTableWidget* table() const { return m_table; }
    QTableWidget* totalRow() const { return m_total; }
    const PeriodExport& period() const { return m_period; }

    // Reads and shows the period (both days included); false, with a message, when it cannot be read.
    bool showPeriod(const QDate& first, const QDate& last);
    // Asks where to save, then writes the shown period (XLSX, CSV or PDF by the chosen name).
    void exportPeriod();

private:
    void buildControls();
    // The window's size that shows `rows` employees without scrolling.
    QSize sizeForRows(int rows);
    QWidget* buildPeriodButtons();
    QWidget* buildChoices();
    void showRows();
    void showRange();

    AttendanceBook& m_book;
    DataPlaces m_places; // where no export may land
    PeriodExport m_period;
    QComboBox* m_monthList = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLabel* m_caption = nullptr;
    QTableWidget* m_table = nullptr;
    QTableWidget* m_total = nullptr;
};

} // namespace vantrel
