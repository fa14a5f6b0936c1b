#include "calendar/MonthListBox.h"

#include "calendar/MonthGrid.h"
#include "calendar/MonthListModel.h"

#include <QComboBox>

namespace vantrel
{

void FillMonthListBox(QComboBox* list, const QDate& today, int current)
{
    list->setEnabled(false);
    // The box's usual model would build an item object for each of the few hundred months.
    auto* months = qobject_cast<MonthListModel*>(list->model());
    if (!months) {
        months = new MonthListModel(list);
        list->setModel(months);
    }
    months->setLastYear(LastListYear(today));
    list->setEnabled(true);
    list->setCurrentIndex(current >= 0 && current < list->count() ? current : 0);
}

bool StepMonthListBox(QComboBox* list, int step)
{
    const int current = list->currentIndex();
    if ((current <= 0 && step > 0) || (current >= list->count() - 1 && step < 0))
        return false;
    list->setCurrentIndex(current - step);
    return true;
}

} // namespace vantrel
