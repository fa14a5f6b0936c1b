#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;

namespace vantrel
{

class ClickableLabel;
class MainWindow;

// The caption-less menu that opens beside the pointer when a day cell is pressed: the eight
// legend categories in their colours, "清空颜色" and "填写备注". It closes when it loses the focus
// (a press anywhere outside it) and is destroyed when closed.
class StatusMenu : public QWidget
{
    Q_OBJECT
public:
    explicit StatusMenu(MainWindow& window);

    ClickableLabel* categoryLabel(int n) const { return m_categories.at(n - 1); }
    ClickableLabel* clearLabel() const { return m_clearLabel; }
    ClickableLabel* remarkLabel() const { return m_remarkLabel; }
    // Adds "只标记工作日" below the actions (the team sheet's menu): when checked, a choice marks
    // only the selection's workdays.
    QCheckBox* addWorkdaysOnlyOption();

signals:
    void categoryChosen(int category);
    void clearChosen();
    void remarkChosen();

private:
    void buildCategories(QFrame* frame);
    void buildActions(QFrame* frame);
    void applyLegend(MainWindow& window);

    QList<ClickableLabel*> m_categories;
    ClickableLabel* m_clearLabel = nullptr;
    ClickableLabel* m_remarkLabel = nullptr;
};

// A left press on day cell `cell` (its tag): remembers it and opens the StatusMenu for it.
void PressDayCell(MainWindow& window, int cell);

// Stores `statusCode` (1..8 a category, 0 to clear) for the pressed day and the chosen employee
// and paints the cell in that category's colour (white for 0). When storing fails the cell keeps
// what is stored and the user is told that the change was not saved.
void RecordDayStatus(MainWindow& window, int statusCode);

} // namespace vantrel
