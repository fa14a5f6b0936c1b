#pragma once

#include "legend/LegendStore.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;

namespace vantrel
{

class ClickableLabel;

// The caption-less menu that opens beside the pointer when a day cell is pressed: the eight
// legend categories in their colours, "清空颜色" and "填写备注". It closes when it loses the focus
// (a press anywhere outside it) and is destroyed when closed. By keyboard: Up and Down move the
// outlined item, Enter or Space chooses it, digits 1..8 choose a category, 0 or Delete clears,
// F2 asks for the remark, Escape closes.
class StatusMenu : public QWidget
{
    Q_OBJECT
public:
    // A menu over `parent` showing the legend's captions and colours.
    StatusMenu(QWidget* parent, const LegendEntries& legend);

    ClickableLabel* categoryLabel(int n) const { return m_categories.at(n - 1); }
    ClickableLabel* clearLabel() const { return m_clearLabel; }
    ClickableLabel* remarkLabel() const { return m_remarkLabel; }
    // Adds "只标记工作日" below the actions (the team sheet's menu): when checked, a choice marks
    // only the selection's workdays.
    QCheckBox* addWorkdaysOnlyOption();
    // The item Enter chooses: 0..7 the categories, 8 clear, 9 remark.
    int currentItem() const { return m_current; }

signals:
    void categoryChosen(int category);
    void clearChosen();
    void remarkChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildCategories(QFrame* frame);
    void setCurrentItem(int item);
    void chooseItem(int item);
    void buildActions(QFrame* frame);
    void applyLegend(const LegendEntries& legend);

    QList<ClickableLabel*> m_categories;
    ClickableLabel* m_clearLabel = nullptr;
    ClickableLabel* m_remarkLabel = nullptr;
    QList<ClickableLabel*> m_items; // in the order Up and Down step through
    int m_current = 0;
};

} // namespace vantrel
