#pragma once

#include "calendar/DayParts.h"
#include "legend/LeaveKinds.h"
#include "legend/LegendStore.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QMenu;

namespace vantrel
{

class ClickableLabel;
class Session;

// The caption-less menu that opens beside the pointer when a day cell is pressed: the eight
// legend categories in their colours, "清空颜色" and "填写备注", and below them which part of the
// day a choice marks (全天, 上午 or 下午). A category with kinds of leave has an arrow at its
// right that offers them (and the category alone) in a submenu. The menu closes when it loses the
// focus (a press anywhere outside it) and is destroyed when closed. By keyboard: Up and Down move
// the outlined item, Enter or Space chooses it, Right opens the outlined category's kinds, digits
// 1..8 choose a category (with Alt for the morning, with Ctrl for the afternoon), 0 or Delete
// clears, F2 asks for the remark, Escape closes.
class StatusMenu : public QWidget
{
    Q_OBJECT
public:
    // A menu over `parent` showing the legend's captions and colours and the kinds of leave.
    StatusMenu(QWidget* parent, const LegendEntries& legend, const LeaveKinds& kinds = {});

    ClickableLabel* categoryLabel(int n) const { return m_categories.at(n - 1); }
    // The arrow that offers category n's kinds; null when it has none.
    ClickableLabel* kindsArrow(int n) const { return m_kindArrows.at(n - 1); }
    // Opens the submenu of category n's kinds beside its row; null when it has none.
    QMenu* openKinds(int n);
    ClickableLabel* partLabel(DayPart part) const { return m_parts.at(int(part)); }
    // The part of the day a choice marks; 全天 until another is chosen.
    DayPart dayPart() const { return m_part; }
    void setDayPart(DayPart part);
    ClickableLabel* clearLabel() const { return m_clearLabel; }
    ClickableLabel* remarkLabel() const { return m_remarkLabel; }
    // Adds "只标记工作日" below the actions (the team sheet's menu): when checked, a choice marks
    // only the selection's workdays.
    QCheckBox* addWorkdaysOnlyOption();
    // Adds "修改记录" below the rest (the team sheet's menu): historyChosen when pressed.
    ClickableLabel* addHistoryItem();
    // The item Enter chooses: 0..7 the categories, 8 clear, 9 remark.
    int currentItem() const { return m_current; }
    // Keeps the marks (the categories, their kinds, 清空颜色 and the parts of the day) usable only
    // while the session may record days, and 填写备注 while it may write remarks: an item it may
    // not use is disabled, by mouse and by key, its tip saying why.
    void followRole(const Session& session);

signals:
    void categoryChosen(int category);
    void kindChosen(int category, int kind);
    void clearChosen();
    void remarkChosen();
    void historyChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildCategories(QFrame* frame);
    void setCurrentItem(int item);
    void chooseItem(int item);
    void buildActions(QFrame* frame);
    void buildKindArrows(QFrame* frame);
    void buildParts();
    void applyLegend(const LegendEntries& legend);
    // Digits choose a category of the part their modifier names (none: the part shown).
    void chooseByDigit(int item, Qt::KeyboardModifiers modifiers);

    LegendEntries m_legend;
    LeaveKinds m_kinds;
    QList<ClickableLabel*> m_categories;
    QList<ClickableLabel*> m_kindArrows; // null for a category without kinds
    QList<ClickableLabel*> m_parts;
    DayPart m_part = DayPart::Whole;
    ClickableLabel* m_clearLabel = nullptr;
    ClickableLabel* m_remarkLabel = nullptr;
    QList<ClickableLabel*> m_items; // in the order Up and Down step through
    int m_current = 0;
};

} // namespace vantrel
