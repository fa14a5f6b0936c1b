/*
 * An undo command that writes its saved "before" or "after" day changes through the Apply
 * callback. Because m_skip starts true, the redo run on push writes nothing and counts as stored.
 */
#include "sheet/SheetEdit.h"

namespace vantrel
{

SheetEdit::SheetEdit(const QString& text, QVector<DayChange> before, QVector<DayChange> after, Apply apply)
    : m_before(std::move(before)), m_after(std::move(after)), m_apply(std::move(apply))
{
    setText(text);
}

void SheetEdit::write(const QVector<DayChange>& changes)
{
    // A skip lasts for one write only and reports success.
    if (m_skip) {
        m_skip = false;
        m_stored = true;
        return;
    }
    // The previous message is cleared so that a success leaves no stale error.
    m_error.clear();
    m_stored = m_apply(changes, &m_error);
}

} // namespace vantrel
