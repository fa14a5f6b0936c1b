#pragma once

// The editor 节假日与周末: a year's holidays (add, change, remove; which days off are statutory),
// the weekend weekdays, the import of a published holiday calendar (.ics) and of the built-in
// public holidays.

#include "holidays/BuiltInHolidays.h"
#include "holidays/HolidayStore.h"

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

class BuiltInImportWindow;
class HolidaysWindow;

class AttendanceBook;
class MainWindow;
class LocalSettings;
class Session;

// Adds 设置 → 节假日与周末…, usable once the administrator has logged in.
void AttachHolidayEditor(MainWindow& window);
// Opens the editor of the book's holidays over `parent` once the administrator has logged in, or
// brings the open one to the front; null before the login.
HolidaysWindow* OpenHolidayEditor(AttendanceBook& book, LocalSettings& settings, const Session& session,
                                  QWidget* parent);

class HolidaysWindow : public QWidget
{
    Q_OBJECT
public:
    HolidaysWindow(AttendanceBook& book, LocalSettings& settings, QWidget* parent);

    QSpinBox* yearBox() const { return m_year; }
    QTableWidget* table() const { return m_table; }
    QDateEdit* dayBox() const { return m_day; }
    QComboBox* kindBox() const { return m_kind; }
    QLineEdit* titleEdit() const { return m_title; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* importButton() const { return m_import; }
    QCheckBox* statutoryBox() const { return m_statutory; }
    QPushButton* builtInButton() const { return m_builtInButton; }
    // Shown while the year has no rows and the built-in holidays have it.
    QPushButton* offerButton() const { return m_offer; }
    QCheckBox* weekendBox(int weekday) const { return m_weekend.at(weekday - 1); }

    void addHoliday();
    void changeHoliday();
    void removeHoliday();
    void importCalendar();
    // Imports a calendar file's days (all or nothing); false, with a message shown, when refused,
    // and false without one when the user cancelled the read.
    bool importFile(const QString& path);
    // Opens 导入法定节假日 with `year` ticked.
    BuiltInImportWindow* openBuiltInImport(int year);

signals:
    // A day listed as in conflict with the changed calendar is wanted in the team sheet.
    void dayRequested(const QString& employee, const QDate& day);

private:
    void buildControls();
    void fillTable();
    void showWeekend();
    void showOffer();
    // `rows` is a copy: the import window's list changes as soon as they are stored.
    void importBuiltIn(BuiltInImportWindow* window, QList<Holiday> rows);
    void storeWeekend();
    void takeRow(int row);
    Holiday entered() const;
    QDate selectedDay() const;
    bool failed(const QString& what, const QString& error);
    // Stores a change made from the holidays the editor shows; a change made meanwhile elsewhere
    // is shown, and the user chooses whether this one is stored over it.
    bool store(const HolidayChange& change, const QString& failureText);
    // Lists the recorded days the stored change put in conflict with the calendar, if any.
    void showConflicts(const HolidayCalendar& before, const HolidayChange& change);

    AttendanceBook& m_book;
    LocalSettings& m_settings;
    QSpinBox* m_year = nullptr;
    QTableWidget* m_table = nullptr;
    QDateEdit* m_day = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_title = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_import = nullptr;
    QCheckBox* m_statutory = nullptr;
    QPushButton* m_builtInButton = nullptr;
    QPushButton* m_offer = nullptr;
    QList<QCheckBox*> m_weekend;
    BuiltInHolidays m_builtIn;
};

} // namespace vantrel
