/*
 * Edits the employee roster in a window of its own: a single-selection list of names beside six
 * buttons. Add, rename, remove and the two moves each store the whole roster text through the
 * AttendanceBook at once, then refill the list from what the book holds. m_shownText keeps the
 * roster text the list was last filled from, and each change carries it as the roster it was made
 * from, so a change stored meanwhile elsewhere comes back as a conflict and the user chooses
 * whether to overwrite it. A rename that takes a name off the roster passes the old and new names,
 * so the records follow, after confirmMerge has asked when the new name already has records. The
 * edit and move buttons follow the selection: they are refreshed on each left-button release in
 * the list and after a move.
 */
#include "roster/RosterWindow.h"

#include "app/Controls.h"
#include "app/MainWindow.h"
#include "app/OwnedWindows.h"
#include "app/WindowKeys.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"
#include "roster/EmployeeList.h"
#include "store/EmployeeRecords.h"
#include "store/StoredValues.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

namespace vantrel
{
namespace
{

// Fixed layout: the window's client size, the list's rectangle, and one column of 61 by 32 buttons
// at x 148, each button's y coming from its makeButton call, with 24-pixel item icons.
const QSize WindowSize(233, 384);
const QRect ListGeometry(8, 8, 128, 334);
constexpr int ButtonX = 148;
const QSize ButtonSize(61, 32);
const QSize IconSize(24, 24);

// Removing a name from the list keeps the employee's records: they show again once the name is back.
QString DeleteQuestion(const QString& name)
{
    return QStringLiteral("是否从名单中删除 %1？\n%1 的考勤记录不会删除，仍保存在数据库中；"
                          "以后把同一姓名重新加入名单，即可再次查看和统计这些记录。")
        .arg(name);
}

} // namespace

RosterWindow::RosterWindow(AttendanceBook& book, QWidget* parent) : QWidget(parent, Qt::Window), m_book(book)
{
    setObjectName(QStringLiteral("RosterWindow"));
    AddHelpKey(this, HelpSection::Employees);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("编辑名单"));
    setFixedSize(ClientSizeOf(WindowSize));

    m_list = new QListWidget(this);
    Place(m_list, QStringLiteral("超级列表框1"), ListGeometry);
    m_list->setIconSize(IconSize);
    // selectedRow takes the first selected item, which under single selection is the only one.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every left click in the list counts, also one on empty space below the names.
    m_list->viewport()->installEventFilter(this);

    m_addButton = makeButton(QStringLiteral("按钮5"), QStringLiteral("添加(&A)"), 29);
    m_removeButton = makeButton(QStringLiteral("按钮3"), QStringLiteral("删除(&S)"), 68);
    m_renameButton = makeButton(QStringLiteral("按钮4"), QStringLiteral("修改(&M)"), 107);
    m_upButton = makeButton(QStringLiteral("按钮1"), QStringLiteral("上移(&U)"), 146);
    m_downButton = makeButton(QStringLiteral("按钮2"), QStringLiteral("下移(&D)"), 185);
    m_closeButton = makeButton(QStringLiteral("按钮6"), QStringLiteral("关闭(&E)"), 225);
    // The list starts with no selection, so the four buttons that need a selected name start
    // disabled until UpdateRosterButtons enables them.
    for (QPushButton* button : {m_removeButton, m_renameButton, m_upButton, m_downButton})
        button->setEnabled(false);

    connect(m_addButton, &QPushButton::clicked, this, &RosterWindow::AddName);
    connect(m_removeButton, &QPushButton::clicked, this, &RosterWindow::RemoveName);
    connect(m_renameButton, &QPushButton::clicked, this, &RosterWindow::RenameName);
    // Up and down share MoveName; the step is the offset of the neighbouring row whose text is
    // swapped in.
    connect(m_upButton, &QPushButton::clicked, this, [this] { MoveName(-1); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { MoveName(+1); });
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    SetWindowKeys(this, nullptr, [this] { close(); });

    // Aligns the window's left edge with the parent's and keeps its own y, so parent must not be
    // null here.
    move(parent->x(), y());
    // The list is filled before rosterChanged is connected. From then on, each roster change the
    // book announces refills the list and m_shownText from the book without reading the store
    // again.
    FillRosterEditorList();
    connect(&m_book, &AttendanceBook::rosterChanged, this, &RosterWindow::showBookRoster);
}

QPushButton* RosterWindow::makeButton(const QString& objectName, const QString& caption, int y)
{
    auto* button = new QPushButton(caption, this);
    Place(button, objectName, QRect(QPoint(ButtonX, y), ButtonSize));
    return button;
}

bool RosterWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only left-button releases on the list's viewport refresh the buttons, including releases on
    // empty space. The event is still passed to QWidget::eventFilter, so the list receives it as
    // usual.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        UpdateRosterButtons();
    return QWidget::eventFilter(watched, event);
}

int RosterWindow::selectedRow() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Returns -1 when nothing is selected.
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void RosterWindow::FillRosterEditorList()
{
    // The book reads the stored roster first, so every window shows what is stored.
    m_book.reloadRoster(nullptr);
    showBookRoster();
}

void RosterWindow::showBookRoster()
{
    // m_shownText comes from the same book state the list is filled from, so later changes name
    // exactly the roster the user saw.
    m_shownText = m_book.rosterText();
    FillEmployeeList(m_list, m_book.roster());
}

void RosterWindow::UpdateRosterButtons()
{
    const int row = selectedRow();
    const bool selected = row >= 0;
    for (QPushButton* button : {m_removeButton, m_renameButton, m_upButton, m_downButton})
        button->setEnabled(selected);
    if (!selected)
        return;
    // Example: with three names and row 2 selected, remove, rename and up stay enabled and down is
    // turned off; with a single name, both up and down are off.
    if (row == 0)
        m_upButton->setEnabled(false);
    if (row == m_list->count() - 1)
        m_downButton->setEnabled(false);
}

bool RosterWindow::storeAndRefill(const QString& rosterText)
{
    // A plain store with empty old and new names. The list's last filled text is the roster the
    // change starts from.
    return storeChange({m_shownText, rosterText, {}, {}}, QStringLiteral("名单没有保存："));
}

bool RosterWindow::storeChange(RosterChange change, const QString& failureText)
{
    QString error;
    bool conflict = false;
    // The proposed text is kept before the change's expected roster is overwritten on retry.
    const QString mine = change.text;
    if (!m_book.changeRoster(change, &conflict, &error)) {
        // A failure without a conflict is only reported, and the list keeps the user's edit.
        if (!conflict) {
            platform::showNotice(this, failureText + error);
            return false;
        }
        const bool replace = platform::askYesNo(
            this, QStringLiteral("名单已在另一台电脑或另一个窗口中被修改，列表现在显示修改后的名单。\n"
                                 "是否仍用您的修改替换它？选“否”则放弃您的修改。"));
        // When the user declines, or the proposed roster is empty, the list is refilled from the
        // stored roster; an empty roster is never forced over someone else's change.
        if (!replace || mine.isEmpty()) {
            FillRosterEditorList();
            return false;
        }
        // The retry names the roster the book now holds as expected and passes no conflict flag,
        // so any failure this time is only reported.
        change.expected = m_book.rosterText();
        if (!m_book.changeRoster(change, nullptr, &error)) {
            platform::showNotice(this, failureText + error);
            return false;
        }
    }
    // After a successful store the list is refilled from the stored roster, so the list and
    // m_shownText match the store again.
    FillRosterEditorList();
    return true;
}

QString RosterWindow::rosterTextOfList() const
{
    QString text;
    for (int i = 0; i < m_list->count(); ++i) {
        const QString name = m_list->item(i)->text();
        // Empty item texts are skipped, and each name ends with RosterLineBreak: items "A", "",
        // "B" give "A", a break, "B", a break.
        if (!name.isEmpty())
            text += name + RosterLineBreak;
    }
    return text;
}

bool RosterWindow::listHolds(const QString& name) const
{
    for (int i = 0; i < m_list->count(); ++i) {
        // Exact, case-sensitive comparison of the item texts.
        if (m_list->item(i)->text() == name)
            return true;
    }
    return false;
}

bool RosterWindow::SaveRosterFromEditor()
{
    return storeAndRefill(rosterTextOfList());
}

bool RosterWindow::confirmMerge(const QString& from, const QString& to)
{
    QSqlDatabase db = m_book.database();
    int held = 0;
    int moving = 0;
    QString error;
    // Both names' records are counted first. If either count fails, the rename stops with the
    // error and nothing is stored.
    if (!CountEmployeeRecords(db, to, &held, &error) || !CountEmployeeRecords(db, from, &moving, &error)) {
        platform::showNotice(this, QStringLiteral("名单没有保存：") + error);
        return false;
    }
    // When `to` has no records, there is nothing to merge with and no question is needed.
    // Otherwise, for example 5 records under `to` and 3 under `from`, both counts are shown.
    if (held == 0)
        return true;
    return platform::askYesNo(
        this, QStringLiteral("“%1”已有 %2 条考勤记录。改名后“%3”的 %4 条记录将与之合并"
                             "（同一天都有记录时保留“%3”的状态，备注合并）。\n是否继续？")
                  .arg(DisplayText(to), QString::number(held), DisplayText(from), QString::number(moving)));
}

bool RosterWindow::storeRenamed(const QString& from, const QString& to)
{
    if (!confirmMerge(from, to)) {
        FillRosterEditorList(); // nothing was stored: the list shows the stored roster again
        return false;
    }
    // The list already shows `to` in place of `from`, set by RenameName, so its text is the roster
    // to store alongside the move of the records.
    return storeChange({m_shownText, rosterTextOfList(), from, to},
                       QStringLiteral("名单没有保存，记录未改动："));
}

void RosterWindow::AddName()
{
    platform::InputRequest request;
    request.title = QStringLiteral("输入姓名");
    const std::optional<QString> entry = platform::InputBox::instance().ask(this, request);
    // A cancelled dialog or an empty name stores nothing.
    if (!entry || entry->isEmpty())
        return;
    // The name joins the stored roster as the book holds it.
    QString text = m_book.rosterText();
    // A stored roster without a final break gets one first: "A" becomes "A", a break, the new
    // name, a break, so the new name never joins the last line.
    if (!text.isEmpty() && !text.endsWith(RosterLineBreak))
        text += RosterLineBreak;
    // The expected roster is the book's current text, the same text the new one is built from, not
    // m_shownText.
    storeChange({m_book.rosterText(), text + *entry + RosterLineBreak, {}, {}},
                QStringLiteral("名单没有保存："));
}

void RosterWindow::RenameName()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    platform::InputRequest request;
    request.title = QStringLiteral("修改名字");
    request.initialText = m_list->item(row)->text();
    const std::optional<QString> entry = platform::InputBox::instance().ask(this, request);
    if (!entry || entry->isEmpty())
        return;
    const QString from = m_list->item(row)->text();
    // The item is renamed before storing so that rosterTextOfList and listHolds see the new text.
    m_list->item(row)->setText(*entry);
    // The records go with the name when it leaves the roster; while another entry still has the
    // old name, they stay with that entry.
    if (*entry == from || listHolds(from))
        SaveRosterFromEditor();
    else
        storeRenamed(from, *entry);
}

void RosterWindow::RemoveName()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if (!platform::askYesNo(this, DeleteQuestion(m_list->item(row)->text())))
        return;
    // takeItem removes the row and returns the item, which is then deleted here.
    delete m_list->takeItem(row);
    QApplication::processEvents();
    // Removing the only name stores nothing, and the refill brings it back.
    SaveRosterFromEditor();
}

void RosterWindow::MoveName(int step)
{
    const int row = selectedRow();
    const int other = row + step;
    // Example: in a list of four names, moving row 3 down gives 4, past the end, so nothing
    // happens.
    if (row < 0 || other < 0 || other >= m_list->count())
        return;
    QListWidgetItem* selected = m_list->item(row);
    QListWidgetItem* neighbour = m_list->item(other);
    const QString name = selected->text();
    // Only the two items' texts are swapped; the whole list is then stored in its new order.
    selected->setText(neighbour->text());
    neighbour->setText(name);
    SaveRosterFromEditor();
    // The buttons are refreshed for whatever row is selected once the list has been refilled.
    UpdateRosterButtons();
}

RosterWindow* OpenRosterEditor(AttendanceBook& book, QWidget* parent)
{
    return ShowSingleWindow<RosterWindow>(*parent, book, parent);
}

void AttachRosterEditor(MainWindow& window)
{
    // The window is also the connection's context, so the lambda's reference to it is dropped
    // together with the window.
    QObject::connect(window.rosterButton(), &QPushButton::clicked, &window,
                     [&window] { OpenRosterEditor(*window.book(), &window); });
}

} // namespace vantrel
