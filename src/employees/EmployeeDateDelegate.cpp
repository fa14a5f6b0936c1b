/*
 * Edits date cells with a QDateEdit whose lowest date, 1900-01-01, shows as a blank and stands for
 * a null QDate in both directions. A null model date opens as that day, and choosing that day
 * writes a null date back. Cells whose edit value is not a QDate get the standard editor.
 */
#include "employees/EmployeeDateDelegate.h"

#include <QDateEdit>

namespace vantrel
{
namespace
{

// The first day the field offers stands for "no date".
const QDate NoDate(1900, 1, 1);

bool isDateCell(const QModelIndex& index)
{
    // The test is on the edit value's type, so a cell holding a null QDate still gets the date
    // field.
    return index.data(Qt::EditRole).metaType().id() == QMetaType::QDate;
}

} // namespace

QWidget* EmployeeDateDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    if (!isDateCell(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* editor = new QDateEdit(parent);
    editor->setObjectName(QStringLiteral("日期编辑"));
    editor->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    editor->setCalendarPopup(true);
    editor->setMinimumDate(NoDate);
    editor->setSpecialValueText(QStringLiteral(" "));
    return editor;
}

void EmployeeDateDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* dateEdit = qobject_cast<QDateEdit*>(editor);
    if (!dateEdit) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QDate date = index.data(Qt::EditRole).toDate();
    dateEdit->setDate(date.isValid() ? date : NoDate);
}

void EmployeeDateDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const
{
    auto* dateEdit = qobject_cast<QDateEdit*>(editor);
    if (!dateEdit) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QDate date = dateEdit->date();
    model->setData(index, date == NoDate ? QDate() : date, Qt::EditRole);
}

} // namespace vantrel
