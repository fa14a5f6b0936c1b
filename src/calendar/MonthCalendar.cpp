/*
 * Runs the main window's month calendar. It holds the chosen employee, shows or hides the calendar
 * controls, gives cells' dates and neighbours, and wires the day cells, month list, spinner,
 * remark timer, the book's signals and the cell keys in attach, which needs the cells set first.
 * Stored changes reach the cells in two steps: daysStored paints them and sets a flag, and the
 * daysChanged that follows clears the flag and reads the month again only when nothing was
 * painted. A cell's date comes from the month list's text and the cell's caption.
 */
#include "calendar/MonthCalendar.h"

#include "admin/RoleGate.h"
#include "app/Controls.h"
#include "calendar/DayKeys.h"
#include "calendar/MonthListBox.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "store/DateText.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace vantrel
{

MonthCalendar::MonthCalendar(AttendanceBook& book, const Session& session, const CalendarControls& controls,
                             QObject* parent)
    : QObject(parent), m_book(book), m_session(session), m_controls(controls)
{
}

bool MonthCalendar::mayChangeDays() const
{
    // Either right opens a cell's menu; recording and remarks each check their own right again.
    return m_session.allows(Action::RecordDays) || m_session.allows(Action::Remarks);
}

QString MonthCalendar::refusedTip() const
{
    // An empty tip adds no line to a cell's tool tip.
    return mayChangeDays() ? QString() : RefusedTip(m_session, Action::RecordDays);
}

QList<QWidget*> MonthCalendar::cells() const
{
    QList<QWidget*> given;
    for (DayCell* shown : m_cells) {
        if (shown)
            given.append(shown);
    }
    return given;
}

void MonthCalendar::chooseEmployee(const QString& name)
{
    m_employee = name;
    emit employeeChosen(name);
    // The controls show only while someone is chosen, and the cells' focus follows; nothing is
    // drawn for an empty name.
    showCalendarControls(!name.isEmpty());
    if (!name.isEmpty())
        requestDrawing();
}

void MonthCalendar::showCalendarControls(bool shown)
{
    m_controls.welcomePanel->setVisible(!shown);
    m_controls.monthList->setVisible(shown);
    m_controls.statsButton->setVisible(shown);
    m_controls.spinner->setVisible(shown);
    fitCellsToOpening();
}

void MonthCalendar::followRename(const QString& from, const QString& to)
{
    // The empty check keeps a rename from choosing anyone while nobody is chosen.
    if (m_employee.isEmpty() || m_employee != from)
        return;
    m_employee = to;
    emit employeeChosen(to);
    requestDrawing();
}

void MonthCalendar::stepMonth(int step)
{
    // Only a step that moved the list redraws; at either end of the list nothing happens.
    if (StepMonthListBox(m_controls.monthList, step))
        drawMonth();
}

QDate MonthCalendar::dateOfCell(int i) const
{
    const DayCell* shown = cell(i);
    if (!shown || shown->isHidden())
        return {};
    // Month text, caption and DaySuffix join into date text; a hidden cell gives no date, so its
    // old caption is never read.
    return DateOfText(m_controls.monthList->currentText() + shown->text() + DaySuffix);
}

int MonthCalendar::neighbourCell(int from, int step) const
{
    const auto isShown = [this](int i) {
        const DayCell* shown = cell(i);
        return shown && !shown->isHidden();
    };
    const int next = from + step;
    // Both cells must be shown, so stepping off the month's first or last day, or onto a blank
    // cell, gives 0.
    return isShown(from) && isShown(next) ? next : 0;
}

bool MonthCalendar::isOpen() const
{
    // Open needs a chosen employee and the welcome panel hidden.
    return !m_employee.isEmpty() && m_controls.welcomePanel->isHidden();
}

void MonthCalendar::fitCellsToOpening()
{
    const bool open = isOpen();
    for (DayCell* shown : m_cells) {
        if (!shown)
            continue;
        // Focus is dropped before the policy changes, so no cell keeps the keyboard while closed.
        if (!open && shown->hasFocus())
            shown->clearFocus();
        shown->setFocusPolicy(open ? Qt::StrongFocus : Qt::NoFocus);
    }
}

void MonthCalendar::attach()
{
    connect(m_controls.monthList, &QComboBox::activated, this, &MonthCalendar::drawMonth);
    connect(m_controls.spinner, &UpDownSpinner::stepped, this, &MonthCalendar::stepMonth);
    for (DayCell* shown : m_cells) {
        if (!shown)
            continue;
        connect(shown, &DayCell::pressed, this, [this, shown](Qt::MouseButton button) {
            // The same "tag" index that the cell keys read.
            const int cell = shown->property("tag").toString().toInt();
            const QPoint anchor = shown->mapToGlobal(shown->lastPressPosition());
            if (button == Qt::LeftButton)
                openStatusMenu(cell, anchor);
            else if (button == Qt::RightButton)
                openDayMenu(cell, anchor);
        });
    }
    // Each arming opens the remark dialog once, when the timer fires.
    m_controls.remarkTimer->setSingleShot(true);
    connect(m_controls.remarkTimer, &QTimer::timeout, this, [this] {
        m_controls.remarkTimer->stop();
        editDayRemark();
    });
    // A change stored through the book is taken into the cells it touches; only a change the
    // calendar cannot take (told without its values, by another PC) reads the month again.
    connect(&m_book, &AttendanceBook::daysStored, this, [this](const QVector<DayChange>& changes) {
        takeStoredChanges(changes);
        // Set after painting, so the daysChanged that follows does not read the month again.
        m_changeTaken = true;
    });
    connect(&m_book, &AttendanceBook::daysChanged, this, &MonthCalendar::daysChanged);
    connect(&m_book, &AttendanceBook::reloaded, this, &MonthCalendar::drawMonth);
    connect(&m_book, &AttendanceBook::holidaysChanged, this, &MonthCalendar::drawMonth);
    connect(&m_book, &AttendanceBook::leaveKindsChanged, this, &MonthCalendar::drawMonth); // the kinds' marks
    connect(&m_book, &AttendanceBook::employeeRenamed, this, &MonthCalendar::followRename);
    // The cells' tips say why a role opens nothing; an open status menu follows by itself.
    connect(&m_session, &Session::roleChanged, this, [this] {
        // Only an open calendar is redrawn, which refreshes the cells' tips for the new role.
        if (isOpen())
            drawMonth();
    });
    AttachDayKeys(*this);
}

void MonthCalendar::openDayMenu(int cell, const QPoint& anchor)
{
    const QDate day = dateOfCell(cell);
    if (m_employee.isEmpty() || !day.isValid())
        return;
    auto* menu = new QMenu(m_controls.host);
    menu->setObjectName(QStringLiteral("dayMenu"));
    // The menu deletes itself once closed, so each right press builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* history = menu->addAction(QStringLiteral("修改记录"));
    history->setObjectName(QStringLiteral("actionDayHistory"));
    // Employee and day are captured when the menu opens, so choosing another employee meanwhile
    // does not change the request.
    const QString employee = m_employee;
    connect(history, &QAction::triggered, this,
            [this, employee, day] { emit dayHistoryRequested(employee, day); });
    menu->popup(anchor);
}

void MonthCalendar::daysChanged(const QStringList& employees, const QDate& first, const QDate& last)
{
    const bool taken = m_changeTaken;
    // One daysChanged uses up the flag whatever it covers, so the next change that was not painted
    // reads the month again.
    m_changeTaken = false;
    if (!taken && showsDays(employees, first, last))
        drawMonth();
}

} // namespace vantrel
