#pragma once

// The step a punch import leaves in the undo history. Undoing puts back the days it marked and
// redoing marks them again, each day only where it still holds what the step before left there: a
// day changed since (by hand, or on another PC) keeps that change, and the user is told how many
// were kept. A day that had no record before the import has none again after the undo.
// Without widgets (it draws on Qt Gui's undo stack); the window shows `notice`.

#include "sheet/SheetEdit.h"
#include "store/PunchStoreDays.h"

namespace vantrel
{

class AttendanceBook;

class PunchImportEdit : public SheetEdit
{
public:
    // `marked`: the days the import just stored (MarkedDays of its plan, punch/PunchImport.h).
    PunchImportEdit(const QString& text, AttendanceBook& book, QVector<DaySwap> marked);

    void undo() override;
    void redo() override;
    // How many days the last undo or redo left because they had been changed since.
    int kept() const { return m_kept; }
    QString notice() const override;

private:
    bool write(QString* error);

    AttendanceBook& m_book;
    QVector<DaySwap> m_marked;
    QVector<DaySwap> m_unmarked;
    bool m_undoing = false;
    int m_kept = 0;
    int m_put = 0;
};

} // namespace vantrel
