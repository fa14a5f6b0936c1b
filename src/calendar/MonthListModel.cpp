/*
 * Serves the month list's texts on demand, caching each text by row until the list's last year
 * changes.
 */
#include "calendar/MonthListModel.h"

#include "calendar/MonthGrid.h"
#include "store/DateText.h"

#include <algorithm>

namespace vantrel
{

// Starting below FirstListYear leaves zero rows until setLastYear.
MonthListModel::MonthListModel(QObject* parent) : QAbstractListModel(parent), m_lastYear(FirstListYear - 1) {}

void MonthListModel::setLastYear(int lastYear)
{
    if (lastYear == m_lastYear)
        return;
    beginResetModel();
    m_lastYear = lastYear;
    // One null text per new row, so no text from the old range survives.
    m_texts = QList<QString>(rowCount());
    endResetModel();
}

int MonthListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(0, m_lastYear - FirstListYear + 1) * MonthsPerYear;
}

QVariant MonthListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    QString& text = m_texts[index.row()];
    // Row 26 becomes year 2009 + 2, month 3.
    if (text.isNull())
        text = MonthText(FirstListYear + index.row() / MonthsPerYear, index.row() % MonthsPerYear + 1);
    return text;
}

} // namespace vantrel
