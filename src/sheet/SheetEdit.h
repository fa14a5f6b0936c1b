#pragma once

// One sheet action in the undo history: the days it wrote and what they held before. Undoing and
// redoing write through the book, each in one transaction.

#include "store/DayStore.h"

#include <QUndoCommand>
#include <functional>

namespace vantrel
{

class SheetEdit : public QUndoCommand
{
public:
    using Apply = std::function<bool(const QVector<DayChange>&, QString*)>;

    // The action is already stored: the first redo (when pushed) writes nothing.
    SheetEdit(const QString& text, QVector<DayChange> before, QVector<DayChange> after, Apply apply);

    void undo() override { write(m_before); }
    void redo() override { write(m_after); }

    // Whether the last undo or redo was stored, and why not.
    bool stored() const { return m_stored; }
    const QString& error() const { return m_error; }
    // What the user is told besides, after the last undo or redo was stored (empty: nothing).
    virtual QString notice() const { return {}; }
    // The next undo or redo writes nothing (the stack is only being put back in step).
    void skipNextWrite() { m_skip = true; }

private:
    void write(const QVector<DayChange>& changes);

    QVector<DayChange> m_before;
    QVector<DayChange> m_after;
    Apply m_apply;
    bool m_skip = true;
    bool m_stored = true;
    QString m_error;
};

} // namespace vantrel
