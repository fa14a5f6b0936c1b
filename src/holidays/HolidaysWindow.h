#pragma once

// The editor 节假日与周末: a year's holidays (add, change, remove), the weekend weekdays, and the
// import of a published holiday calendar (.ics).

#include "holidays/HolidayCalendar.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vantrel
{

class AttendanceBook;
class MainWindow;

// Adds 设置 → 节假日与周末….
void AttachHolidayEditor(MainWindow& window);
// Opens the editor, or brings the open one to the front.
void OpenHolidayEditor(MainWindow& window);

class HolidaysWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HolidaysWindow(MainWindow& owner);

    QSpinBox* yearBox() const { return m_year; }
    QTableWidget* table() const { return m_table; }
    QDateEdit* dayBox() const { return m_day; }
    QComboBox* kindBox() const { return m_kind; }
    QLineEdit* titleEdit() const { return m_title; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* importButton() const { return m_import; }
    QCheckBox* weekendBox(int weekday) const { return m_weekend.at(weekday - 1); }

    void addHoliday();
    void changeHoliday();
    void removeHoliday();
    void importCalendar();
    // Imports a calendar file's days (all or nothing); false, with a message shown, when refused.
    bool importFile(const QString& path);

private:
    void buildControls();
    void fillTable();
    void showWeekend();
    void storeWeekend();
    void takeRow(int row);
    Holiday entered() const;
    QDate selectedDay() const;
    bool failed(const QString& what, const QString& error);

    AttendanceBook& m_book;
    QSpinBox* m_year = nullptr;
    QTableWidget* m_table = nullptr;
    QDateEdit* m_day = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_title = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_import = nullptr;
    QList<QCheckBox*> m_weekend;
};

} // namespace vantrel
