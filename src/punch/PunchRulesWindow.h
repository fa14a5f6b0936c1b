#pragma once

// The editor 考勤规则: working hours, lunch break, grace minutes, the half-day boundary, what
// counts as absent, overtime, the end of a night shift, and the legend category each outcome of
// the punches is recorded as. Nothing is stored until 确定.

#include "punch/PunchRules.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace vantrel
{

class AttendanceBook;
class MainWindow;
class Session;

// Adds 设置 → 考勤规则…, usable once the administrator has logged in.
void AttachPunchRulesEditor(MainWindow& window);

class PunchRulesWindow;
// Opens the editor of the book's punch rules over `parent` once the administrator has logged in,
// or brings the open one to the front; null before the login.
PunchRulesWindow* OpenPunchRulesEditor(AttendanceBook& book, const Session& session, QWidget* parent);

class PunchRulesWindow : public QWidget
{
    Q_OBJECT
public:
    PunchRulesWindow(AttendanceBook& book, QWidget* parent);

    QTimeEdit* workStartEdit() const { return m_workStart; }
    QTimeEdit* workEndEdit() const { return m_workEnd; }
    QTimeEdit* lunchStartEdit() const { return m_lunchStart; }
    QTimeEdit* lunchEndEdit() const { return m_lunchEnd; }
    QTimeEdit* halfDayEdit() const { return m_halfDay; }
    QTimeEdit* overtimeFromEdit() const { return m_overtimeFrom; }
    QTimeEdit* nightShiftEdit() const { return m_nightShiftEnd; }
    QSpinBox* graceBox() const { return m_grace; }
    QSpinBox* minimumOvertimeBox() const { return m_minimumOvertime; }
    QComboBox* absentBox() const { return m_absent; }
    QCheckBox* nightShiftBox() const { return m_nightShift; }
    QComboBox* categoryBox(PunchOutcome outcome) const { return m_categories[size_t(outcome)]; }
    QLabel* readErrorLabel() const { return m_readError; }
    QPushButton* defaultsButton() const { return m_defaults; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The rules as the controls show them.
    PunchRules entered() const;
    // Stores what is entered and closes; a failure is shown and the window stays open.
    bool accept();

private:
    void buildControls();
    QWidget* buildHours();
    QWidget* buildAbsenceAndOvertime();
    QWidget* buildCategories();
    void showRules(const PunchRules& rules);
    // The legend's captions in every category box, each keeping its choice.
    void listCategories();

    AttendanceBook& m_book;
    QTimeEdit* m_workStart = nullptr;
    QTimeEdit* m_workEnd = nullptr;
    QTimeEdit* m_lunchStart = nullptr;
    QTimeEdit* m_lunchEnd = nullptr;
    QTimeEdit* m_halfDay = nullptr;
    QTimeEdit* m_overtimeFrom = nullptr;
    QTimeEdit* m_nightShiftEnd = nullptr;
    QSpinBox* m_grace = nullptr;
    QSpinBox* m_minimumOvertime = nullptr;
    QComboBox* m_absent = nullptr;
    QCheckBox* m_nightShift = nullptr;
    std::array<QComboBox*, PunchOutcomeCount> m_categories{};
    QLabel* m_readError = nullptr;
    QPushButton* m_defaults = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace vantrel
