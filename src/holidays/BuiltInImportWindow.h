#pragma once

// 导入法定节假日: the built-in holidays of the years the user ticks, listed with what importing
// them would change before anything is stored. 导入 asks the editor to store them.

#include "holidays/BuiltInHolidays.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace vantrel
{

class BuiltInImportWindow : public QWidget
{
    Q_OBJECT
public:
    // Lists the built-in years, `year` ticked when it is one of them, against the stored `present`.
    BuiltInImportWindow(const BuiltInHolidays& builtIn, const HolidayCalendar& present, int year,
                        QWidget* parent);

    QListWidget* yearList() const { return m_years; }
    QTableWidget* changeTable() const { return m_changes; }
    QLabel* summaryLabel() const { return m_summary; }
    QPushButton* importButton() const { return m_import; }

    void setYearChecked(int year, bool checked);
    QList<int> checkedYears() const;
    // The stored holidays changed meanwhile: the list shows what importing now changes.
    void setPresent(const HolidayCalendar& present);
    const BuiltInImport& plan() const { return m_plan; }

signals:
    // 导入: the rows to store, as the list shows them.
    void importRequested(const QList<Holiday>& rows);

private:
    void buildControls();
    void showPlan();

    const BuiltInHolidays& m_builtIn;
    HolidayCalendar m_present;
    BuiltInImport m_plan;
    QListWidget* m_years = nullptr;
    QTableWidget* m_changes = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_import = nullptr;
};

} // namespace vantrel
