#pragma once

// The list of days whose records no longer fit the calendar after a change of the holidays, with
// a way to go to each of them in the team sheet.

#include "holidays/CalendarConflicts.h"
#include "legend/LegendStore.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace vantrel
{

class AttendanceBook;
class LocalSettings;

class ConflictsWindow : public QWidget
{
    Q_OBJECT
public:
    ConflictsWindow(const QList<CalendarConflict>& conflicts, AttendanceBook& book, LocalSettings& settings,
                    QWidget* parent);

    QListWidget* list() const { return m_list; }
    QPushButton* goButton() const { return m_go; }
    const QList<CalendarConflict>& conflicts() const { return m_conflicts; }

signals:
    // 转到 or a double click: the day is wanted in the team sheet.
    void dayRequested(const QString& employee, const QDate& day);

private:
    void goToSelected();

    QList<CalendarConflict> m_conflicts;
    QListWidget* m_list;
    QPushButton* m_go;
};

} // namespace vantrel
