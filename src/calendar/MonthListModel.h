#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace vantrel
{

// The months of a month list, January 2009 first (MonthListIndex), each text made when a view asks for it: a
// box shows one month at a time, so the few hundred texts are not built and kept up front.
class MonthListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit MonthListModel(QObject* parent = nullptr);

    // The list ends in December of `lastYear`; views are told when that changes the rows.
    void setLastYear(int lastYear);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int m_lastYear;
    mutable QList<QString> m_texts; // a null text: not made yet
};

} // namespace vantrel
