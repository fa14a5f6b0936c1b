#pragma once

// 修改记录 of one employee's day: every recorded change, newest first (time, account, PC, the
// value before and after in words), and 恢复为此值, which puts the chosen row's value back through
// the book as an undoable step (itself recorded). Read anew whenever the days change.

#include "history/HistoryEntry.h"

#include <QDate>
#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;
class QUndoStack;

namespace vantrel
{

class AttendanceBook;

class DayHistoryWindow;
// Opens the history of `employee`'s `day` over `parent`; a restore goes onto `undo` (when given).
DayHistoryWindow* OpenDayHistory(AttendanceBook& book, QUndoStack* undo, const QString& employee,
                                 const QDate& day, QWidget* parent);

class DayHistoryWindow : public QWidget
{
    Q_OBJECT
public:
    DayHistoryWindow(AttendanceBook& book, QUndoStack* undo, const QString& employee, const QDate& day,
                     QWidget* parent);

    const QString& employee() const { return m_employee; }
    const QDate& day() const { return m_day; }
    // 时间, 账户, 电脑, 原值, 新值
    QTableWidget* table() const { return m_table; }
    QPushButton* restoreButton() const { return m_restore; }
    QLabel* errorLabel() const { return m_error; }
    const QVector<HistoryEntry>& entries() const { return m_entries; }

    // Puts the value the selected row set back; false (with the user told why) when nothing was stored.
    bool restoreSelected();

private:
    void buildControls();
    void readHistory();

    AttendanceBook& m_book;
    QUndoStack* m_undo;
    QString m_employee;
    QDate m_day;
    QVector<HistoryEntry> m_entries;
    QTableWidget* m_table = nullptr;
    QPushButton* m_restore = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace vantrel
