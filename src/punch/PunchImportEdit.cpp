/*
 * Wraps a finished punch import as one undo step. SheetEdit's undo and redo call back into write,
 * which swaps the book's held days one way or the other. write also counts how many days were kept
 * because they had changed since, and notice turns those counts into the message the window shows.
 */
#include "punch/PunchImportEdit.h"

#include "model/AttendanceBook.h"

namespace vantrel
{

PunchImportEdit::PunchImportEdit(const QString& text, AttendanceBook& book, QVector<DaySwap> marked)
    : SheetEdit(text, {}, {}, [this](const QVector<DayChange>&, QString* error) { return write(error); }),
      m_book(book), m_marked(std::move(marked)), m_unmarked(ReversedSwaps(m_marked))
{
}

void PunchImportEdit::undo()
{
    m_undoing = true;
    SheetEdit::undo();
}

void PunchImportEdit::redo()
{
    m_undoing = false;
    SheetEdit::redo();
}

bool PunchImportEdit::write(QString* error)
{
    m_kept = 0;
    m_put = 0;
    QVector<bool> swapped;
    // The flag set by undo or redo picks the reversed swaps on undo and the import's own swaps on
    // redo. Each false in `swapped` counts as a kept day, each true as a day put.
    if (!m_book.swapHeldDays(m_undoing ? m_unmarked : m_marked, &swapped, error))
        return false;
    m_kept = int(swapped.count(false));
    m_put = int(swapped.size()) - m_kept;
    return true;
}

QString PunchImportEdit::notice() const
{
    // No message at all when every day could be swapped.
    if (m_kept == 0)
        return {};
    const QString step = (m_undoing ? QStringLiteral("撤销") : QStringLiteral("重做")) + text();
    const QString since = m_undoing ? QStringLiteral("导入") : QStringLiteral("撤销");
    QString notice =
        QStringLiteral("%1：有 %2 天在%3后又被改过，保留了改过的内容").arg(step).arg(m_kept).arg(since);
    if (m_put > 0)
        notice += QStringLiteral("；其余 %1 天已%2")
                      .arg(m_put)
                      .arg(m_undoing ? QStringLiteral("恢复为导入前的内容") : QStringLiteral("重新标记"));
    return notice + QStringLiteral("。");
}

} // namespace vantrel
