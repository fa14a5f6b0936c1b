#pragma once

// 设置 → 工资周期…: the pay period's start day and the categories counted as present.

#include "payroll/PayPeriod.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace vantrel
{

class AttendanceBook;
class MainWindow;

// Adds 设置 → 工资周期… to the menu bar, usable once the administrator has logged in.
void AttachPayPeriodEditor(MainWindow& window);

class PayPeriodWindow : public QWidget
{
    Q_OBJECT
public:
    PayPeriodWindow(AttendanceBook& book, QWidget* parent);

    QSpinBox* startDay() const { return m_startDay; }
    QListWidget* presentList() const { return m_present; }

    // Stores what is entered and closes; says why when it cannot be stored and stays open.
    bool accept();

private:
    void buildControls();
    void showSettings(const PaySettings& settings);
    PaySettings entered() const;
    void showExample();

    AttendanceBook& m_book;
    QSpinBox* m_startDay = nullptr;
    QListWidget* m_present = nullptr;
    QLabel* m_example = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace vantrel
