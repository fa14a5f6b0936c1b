#pragma once

#include "punch/PunchImport.h"
#include "store/PunchStoreDays.h"

#include <QDialog>
#include <QSet>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vantrel
{

// The preview of a punch import: the dates the file covers, its new and known punches and the lines
// it refused; the people the book does not know, each to be matched to an employee (or left out);
// the days the rules propose per employee, those recorded by hand highlighted and kept unless
// 采用打卡结果 is ticked. A change of a match or a tick, of the rules or of the stored days plans
// again. 导入 stores the plan in one transaction and closes; the days it marked are then offered
// for undo (`applied`).
class PunchImportWindow : public QDialog
{
    Q_OBJECT
public:
    PunchImportWindow(AttendanceBook& book, const PunchFile& file, const PunchSource& source,
                      QWidget* parent);

    const PunchImportPlan& plan() const { return m_plan; }
    // Unknown person `row` of the table is matched to the employee `id` (0: not imported).
    void matchPerson(int row, qint64 id);
    // Whether the punches' mark is taken for the day of row `row` of the days' table.
    void takePunchMark(int row, bool take);

    QLabel* summary() const { return m_summary; }
    QTableWidget* refusedTable() const { return m_refused; }
    QTableWidget* unknownTable() const { return m_unknown; }
    QTableWidget* daysTable() const { return m_days; }
    QPushButton* importButton() const { return m_importButton; }

    // The days' table's columns; TakeColumn holds the tick box of a day recorded by hand.
    enum DayColumn { EmployeeColumn, DateColumn, CurrentColumn, ProposedColumn, RemarkColumn, TakeColumn };

signals:
    // The plan was stored: `marked` holds the days it marked (MarkedDays), to be undone.
    void applied(const QVector<DaySwap>& marked);

private:
    void buildControls();
    void buildUnknownTable();
    // Lists the employees in each unknown person's box anew, keeping the choices of employees still
    // there; a choice of an employee gone is dropped.
    void refreshMatchBoxes();
    void fillMatchBox(QComboBox* box, qint64 chosen);
    // Makes the plan again for the matches and ticks chosen now and shows it.
    void replan();
    void showDays();
    void dayTicked(int row, int column);
    void importPlan();

    AttendanceBook& m_book;
    PunchFile m_file;
    PunchSource m_source;
    PunchImportPlan m_plan;
    QVector<UnknownPerson> m_people; // as the first plan found them; matching keeps them listed
    QHash<QString, qint64> m_matches;
    QSet<QString> m_taken; // days recorded by hand whose punches' mark the user takes
    bool m_applying = false;
    bool m_showing = false;

    QLabel* m_summary = nullptr;
    QTableWidget* m_refused = nullptr;
    QTableWidget* m_unknown = nullptr;
    QTableWidget* m_days = nullptr;
    QPushButton* m_importButton = nullptr;
};

} // namespace vantrel
