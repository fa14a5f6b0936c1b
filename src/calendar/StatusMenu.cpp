/*
 * Builds the pop-up a pressed day cell opens: a label for each legend category in fixed rows
 * inside a boxed frame, the clear and remark actions with their pictures, an arrow beside each
 * category that has leave kinds, and a row of day-part choices below the frame. Presses and keys
 * end only in signals (categoryChosen, kindChosen, clearChosen, remarkChosen, historyChosen); the
 * menu itself keeps just the chosen day part and the keyboard's current item. m_items lists the
 * categories first, then clear, then remark, and chooseItem and the key handling number items in
 * that order.
 */
#include "calendar/StatusMenu.h"

#include "admin/RoleGate.h"
#include "app/ControlColours.h"
#include "app/Controls.h"
#include "app/GlobalState.h"
#include "legend/Legend.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <algorithm>
#include <iterator>

namespace vantrel
{
namespace
{

// Size of the frame alone; the part row adds PartRowHeight below it, so the menu starts at 98 by
// 262.
const QSize MenuSize(98, 238);
constexpr int PartRowHeight = 24;
const QColor ChosenPartColour(0xc8, 0xdc, 0xf5);
// Captions and names run in DayPart order, because buildParts turns a row index straight into
// DayPart(part).
const char16_t* const PartCaptions[] = {u"全天", u"上午", u"下午"};
const char16_t* const PartNames[] = {u"partWhole", u"partMorning", u"partAfternoon"};
// The pictures beside 清空颜色 and 填写备注, pressed as their captions are.
const QString ClearPictureName = QStringLiteral("图片框2");
const QString RemarkPictureName = QStringLiteral("图片框1");

struct MenuRow {
    QRect label;
    QRect line; // the separator below the label
};
// Category label n and the separator below it; the second separator belongs to the window itself.
constexpr int LineOnWindow = 2;
// Indexed by category number minus one; each row is 23 pixels below the previous, e.g. row 1's
// label covers y 2..21 and its line y 23..24.
const MenuRow Rows[LegendCount] = {
    {QRect(3, 2, 92, 20), QRect(2, 23, 95, 2)},    {QRect(3, 25, 91, 20), QRect(2, 46, 95, 2)},
    {QRect(3, 48, 91, 20), QRect(2, 69, 95, 2)},   {QRect(3, 71, 91, 20), QRect(2, 92, 95, 2)},
    {QRect(3, 94, 91, 20), QRect(2, 115, 95, 2)},  {QRect(3, 117, 91, 20), QRect(1, 138, 95, 2)},
    {QRect(3, 140, 91, 20), QRect(1, 161, 95, 2)}, {QRect(3, 163, 91, 20), QRect(1, 184, 95, 2)},
};

ClickableLabel* makePicture(const QString& name, const QString& resource, const QRect& geometry,
                            QWidget* parent)
{
    // The picture carries no text; the pointing-hand cursor marks it as pressable.
    auto* picture = new ClickableLabel(QString(), parent);
    Place(picture, name, geometry);
    picture->setPixmap(QPixmap(resource, "PNG"));
    picture->setCursor(Qt::PointingHandCursor);
    return picture;
}

ClickableLabel* makeAction(const QString& name, const QString& caption, const QRect& geometry,
                           QWidget* parent)
{
    auto* label = new ClickableLabel(caption, parent);
    Place(label, name, geometry);
    // The translucent background lets the frame show through the caption.
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

void onLeftPress(ClickableLabel* label, QObject* context, std::function<void()> action)
{
    // Only the left button runs the action; with the menu as context the connection goes away when
    // the menu is deleted.
    QObject::connect(label, &ClickableLabel::pressed, context,
                     [action = std::move(action)](Qt::MouseButton button) {
                         if (button == Qt::LeftButton)
                             action();
                     });
}

} // namespace

StatusMenu::StatusMenu(QWidget* parent, const LegendEntries& legend, const LeaveKinds& kinds)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_legend(legend), m_kinds(kinds)
{
    setObjectName(QStringLiteral("StatusMenu"));
    // The pop-up deletes itself on close, so a pointer kept past that dangles.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(MenuSize.width(), MenuSize.height() + PartRowHeight);
    auto* frame = new QFrame(this);
    Place(frame, QStringLiteral("外形框1"), QRect(QPoint(0, 0), MenuSize));
    frame->setFrameShape(QFrame::Box);
    // Categories and actions must exist before m_items is assembled below; the arrows read
    // m_kinds, already set in the initialiser list.
    buildCategories(frame);
    buildActions(frame);
    buildKindArrows(frame);
    buildParts();
    applyLegend(legend);
    m_items = m_categories;
    m_items << m_clearLabel << m_remarkLabel;
    // The first category starts as the keyboard's current item, boxed.
    setCurrentItem(0);
}

void StatusMenu::setCurrentItem(int item)
{
    // The old item loses its box before the new one gets it, so only the current item is boxed;
    // item must index m_items, as at() requires.
    m_items.at(m_current)->setFrameShape(QFrame::NoFrame);
    m_current = item;
    m_items.at(m_current)->setFrameShape(QFrame::Box);
}

void StatusMenu::chooseItem(int item)
{
    // A disabled item does nothing; index LegendCount is clear and LegendCount + 1 the remark, as
    // in m_items.
    if (!m_items.at(item)->isEnabled())
        return;
    // Items are 0-based, categories 1-based: item 0 emits category 1.
    if (item < LegendCount)
        emit categoryChosen(item + 1);
    else if (item == LegendCount)
        emit clearChosen();
    else
        emit remarkChosen();
}

void StatusMenu::chooseByDigit(int item, Qt::KeyboardModifiers modifiers)
{
    // Alt picks the morning and Ctrl the afternoon before choosing, Alt winning when both are
    // held; with neither, the part chosen earlier stays.
    if (modifiers & Qt::AltModifier)
        setDayPart(DayPart::Morning);
    else if (modifiers & Qt::ControlModifier)
        setDayPart(DayPart::Afternoon);
    chooseItem(item);
}

void StatusMenu::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const int items = int(m_items.size());
    // Up adds items - 1 so the modulo never sees a negative: with eight categories items is 10,
    // and Up from item 0 gives 9, the remark.
    if (key == Qt::Key_Down || key == Qt::Key_Up)
        setCurrentItem((m_current + (key == Qt::Key_Down ? 1 : items - 1)) % items);
    else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        chooseItem(m_current);
    else if (key == Qt::Key_Right && m_current < LegendCount)
        openKinds(m_current + 1);
    else if (key >= Qt::Key_1 && key < Qt::Key_1 + LegendCount)
        chooseByDigit(key - Qt::Key_1, event->modifiers());
    else if (key == Qt::Key_0 && (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        chooseByDigit(LegendCount, event->modifiers());
    else if (key == Qt::Key_0 || key == Qt::Key_Delete)
        chooseItem(LegendCount);
    else if (key == Qt::Key_F2)
        chooseItem(LegendCount + 1);
    else
        QWidget::keyPressEvent(event); // Escape closes the pop-up
}

void StatusMenu::buildCategories(QFrame* frame)
{
    for (int n = 1; n <= LegendCount; ++n) {
        const MenuRow& row = Rows[n - 1];
        auto* label = new ClickableLabel(QString(), frame);
        Place(label, QStringLiteral("标签Q%1").arg(n), row.label);
        label->setAlignment(Qt::AlignCenter);
        label->setCursor(Qt::PointingHandCursor);
        // m_categories holds category n at position n - 1, the numbering m_items and chooseItem
        // rely on.
        onLeftPress(label, this, [this, n] { emit categoryChosen(n); });
        m_categories.append(label);
        // Separator LineOnWindow is a child of the menu window; every other separator is a child
        // of the frame.
        MakeLine(QStringLiteral("进度条%1").arg(n), row.line,
                 n == LineOnWindow ? static_cast<QWidget*>(this) : frame);
    }
}

void StatusMenu::buildActions(QFrame* frame)
{
    auto* clearPicture =
        makePicture(ClearPictureName, QStringLiteral(":/calendar/clear.png"), QRect(13, 195, 13, 12), frame);
    m_clearLabel =
        makeAction(QStringLiteral("透明标签2"), QStringLiteral("清空颜色"), QRect(32, 194, 52, 16), frame);
    auto* remarkPicture = makePicture(RemarkPictureName, QStringLiteral(":/calendar/remark.png"),
                                      QRect(16, 216, 11, 12), frame);
    m_remarkLabel =
        makeAction(QStringLiteral("透明标签1"), QStringLiteral("填写备注"), QRect(32, 215, 52, 16), frame);
    // Picture and caption emit the same signal, so either can be pressed.
    for (ClickableLabel* clear : {clearPicture, m_clearLabel})
        onLeftPress(clear, this, [this] { emit clearChosen(); });
    for (ClickableLabel* remark : {remarkPicture, m_remarkLabel})
        onLeftPress(remark, this, [this] { emit remarkChosen(); });
}

void StatusMenu::buildKindArrows(QFrame* frame)
{
    constexpr int ArrowWidth = 14;
    for (int n = 1; n <= LegendCount; ++n) {
        const bool hasKinds = std::any_of(m_kinds.cbegin(), m_kinds.cend(),
                                          [n](const LeaveKind& kind) { return kind.category == n; });
        if (!hasKinds) {
            // The null keeps one entry per category, so position n - 1 always answers category n.
            m_kindArrows.append(nullptr);
            continue;
        }
        const QRect row = Rows[n - 1].label;
        auto* arrow = new ClickableLabel(QStringLiteral("▸"), frame);
        // The arrow covers the label's last ArrowWidth pixels: row 1's label spans x 3..94, so its
        // arrow spans 81..94.
        Place(arrow, QStringLiteral("kinds%1").arg(n),
              QRect(row.right() - ArrowWidth + 1, row.top(), ArrowWidth, row.height()));
        arrow->setAlignment(Qt::AlignCenter);
        arrow->setCursor(Qt::PointingHandCursor);
        arrow->setToolTip(QStringLiteral("选择假别"));
        onLeftPress(arrow, this, [this, n] { openKinds(n); });
        m_kindArrows.append(arrow);
    }
}

QMenu* StatusMenu::openKinds(int n)
{
    ClickableLabel* arrow = kindsArrow(n);
    // No arrow means category n has no leave kinds; nothing opens then, nor for a disabled arrow.
    if (!arrow || !arrow->isEnabled())
        return nullptr;
    // Parented to the pop-up and deleted on close, so each call builds a fresh menu.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("kindMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString caption = m_legend[std::size_t(n - 1)].caption;
    // The first action picks the bare category without a leave kind; the kinds of category n
    // follow the separator, each emitting its id.
    connect(menu->addAction(caption), &QAction::triggered, this, [this, n] { emit categoryChosen(n); });
    menu->addSeparator();
    for (const LeaveKind& kind : m_kinds) {
        if (kind.category != n)
            continue;
        const int id = kind.id;
        connect(menu->addAction(kind.name), &QAction::triggered, this,
                [this, n, id] { emit kindChosen(n, id); });
    }
    // Opens at the arrow's top-right corner in screen coordinates, to the right of the row.
    menu->popup(arrow->mapToGlobal(QPoint(arrow->width(), 0)));
    return menu;
}

void StatusMenu::buildParts()
{
    // 98 / 3 gives 32 pixels per part, each label inset by one pixel a side: part 1 covers x
    // 33..62, y 240..259, below the frame.
    const int width = MenuSize.width() / int(std::size(PartCaptions));
    for (int part = 0; part < int(std::size(PartCaptions)); ++part) {
        auto* label = new ClickableLabel(QString::fromUtf16(PartCaptions[part]), this);
        Place(label, QString::fromUtf16(PartNames[part]),
              QRect(part * width + 1, MenuSize.height() + 2, width - 2, PartRowHeight - 4));
        label->setAlignment(Qt::AlignCenter);
        label->setCursor(Qt::PointingHandCursor);
        label->setAutoFillBackground(true);
        onLeftPress(label, this, [this, part] { setDayPart(DayPart(part)); });
        m_parts.append(label);
    }
    // Starts on the whole day, which also paints the row.
    setDayPart(DayPart::Whole);
}

void StatusMenu::setDayPart(DayPart part)
{
    m_part = part;
    for (int n = 0; n < int(m_parts.size()); ++n) {
        QPalette colours = m_parts.at(n)->palette();
        // The chosen part gets ChosenPartColour and a box; the others take the menu's own window
        // colour and no frame.
        colours.setColor(QPalette::Window,
                         n == int(part) ? ChosenPartColour : palette().color(QPalette::Window));
        m_parts.at(n)->setPalette(colours);
        m_parts.at(n)->setFrameShape(n == int(part) ? QFrame::Box : QFrame::NoFrame);
    }
}

QCheckBox* StatusMenu::addWorkdaysOnlyOption()
{
    constexpr int OptionHeight = 22;
    auto* option = new QCheckBox(QStringLiteral("只标记工作日"), this);
    // An added row goes at the current height and grows the fixed size by its own, so the order of
    // add calls sets the rows' order top to bottom.
    Place(option, QStringLiteral("只标记工作日"), QRect(6, height(), MenuSize.width() - 8, OptionHeight));
    setFixedSize(MenuSize.width(), height() + OptionHeight);
    return option;
}

ClickableLabel* StatusMenu::addHistoryItem()
{
    constexpr int ItemHeight = 20;
    auto* item = new ClickableLabel(QStringLiteral("修改记录"), this);
    // Stacks the same way as addWorkdaysOnlyOption, below any row added before it.
    Place(item, QStringLiteral("historyItem"), QRect(8, height(), MenuSize.width() - 10, ItemHeight));
    setFixedSize(MenuSize.width(), height() + ItemHeight);
    onLeftPress(item, this, [this] { emit historyChosen(); });
    return item;
}

void StatusMenu::followRole(const Session& session)
{
    // Everything that changes a day's status follows Action::RecordDays: categories, the arrows
    // that exist, the parts, and the clear caption with its picture.
    QList<QWidget*> marks;
    for (ClickableLabel* label : std::as_const(m_categories))
        marks.append(label);
    for (ClickableLabel* arrow : std::as_const(m_kindArrows)) {
        if (arrow)
            marks.append(arrow);
    }
    for (ClickableLabel* part : std::as_const(m_parts))
        marks.append(part);
    // The pictures are not kept as members, so they are found by object name.
    marks << m_clearLabel << findChild<QWidget*>(ClearPictureName);
    for (QWidget* mark : std::as_const(marks))
        FollowRole(mark, session, Action::RecordDays);
    // The remark caption and picture follow Action::Remarks on their own, apart from the right to
    // record days.
    for (QWidget* remark : {static_cast<QWidget*>(m_remarkLabel), findChild<QWidget*>(RemarkPictureName)})
        FollowRole(remark, session, Action::Remarks);
}

void StatusMenu::applyLegend(const LegendEntries& legend)
{
    for (int n = 1; n <= LegendCount; ++n) {
        ClickableLabel* label = categoryLabel(n);
        // Caption and background of category label n come from legend entry n - 1.
        label->setText(legend[std::size_t(n - 1)].caption);
        SetBackgroundColour(label, legend[std::size_t(n - 1)].colour);
    }
}

} // namespace vantrel
