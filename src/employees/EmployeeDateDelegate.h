#pragma once

#include <QStyledItemDelegate>

namespace vantrel
{

// Edits the date columns of 员工档案 with a date field (a calendar drops down); its first day,
// shown empty, clears the date. Other columns are edited as text.
class EmployeeDateDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace vantrel
