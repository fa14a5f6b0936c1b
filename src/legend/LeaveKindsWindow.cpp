/*
 * A top-level window that edits the kinds of leave of one legend category at a time. The combo box
 * lists the book's legend captions, and its index plus one is the shown category. The list shows
 * that category's kinds, each item holding its index in the book's full kind list. 添加, 改名 and 删除
 * each copy the book's list, change it, and hand the old and new lists to storeLeaveKinds, so a
 * list changed elsewhere is refused. The book's leaveKindsChanged and legendChanged signals refill
 * the list and the combo box.
 */
#include "legend/LeaveKindsWindow.h"

#include "admin/RoleGate.h"
#include "app/ProductConstants.h"
#include "app/WindowKeys.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QString KindPlace = QStringLiteral("kindPlace"); // an item's place in the book's kinds

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

LeaveKindsWindow::LeaveKindsWindow(AttendanceBook& book, const Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_session(session)
{
    setObjectName(QStringLiteral("LeaveKindsWindow"));
    AddHelpKey(this, HelpSection::Legend);
    // The window frees itself when closed, so no pointer to it may be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("编辑假别"));
    buildControls();
    fillCategories();
    fillKinds();
    // The refills follow the book, so a change stored through any window reaches this one.
    connect(&m_book, &AttendanceBook::leaveKindsChanged, this, &LeaveKindsWindow::fillKinds);
    connect(&m_book, &AttendanceBook::legendChanged, this, &LeaveKindsWindow::fillCategories);
}

void LeaveKindsWindow::buildControls()
{
    m_categoryList = new QComboBox(this);
    m_categoryList->setObjectName(QStringLiteral("categoryList"));
    m_kindList = new QListWidget(this);
    m_kindList->setObjectName(QStringLiteral("kindList"));
    m_addButton = makeButton(QStringLiteral("buttonAddKind"), QStringLiteral("添加(&A)"), this);
    m_renameButton = makeButton(QStringLiteral("buttonRenameKind"), QStringLiteral("改名(&R)"), this);
    m_removeButton = makeButton(QStringLiteral("buttonRemoveKind"), QStringLiteral("删除(&D)"), this);
    auto* closeButton = makeButton(QStringLiteral("buttonClose"), QStringLiteral("关闭(&C)"), this);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_addButton, m_renameButton, m_removeButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* body = new QHBoxLayout;
    body->addWidget(m_kindList, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_categoryList);
    layout->addLayout(body, 1);

    connect(m_categoryList, &QComboBox::currentIndexChanged, this, &LeaveKindsWindow::fillKinds);
    connect(m_addButton, &QPushButton::clicked, this, &LeaveKindsWindow::addKind);
    connect(m_renameButton, &QPushButton::clicked, this, &LeaveKindsWindow::renameKind);
    connect(m_removeButton, &QPushButton::clicked, this, &LeaveKindsWindow::removeKind);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // A double click renames as the button does, and only while the button may be used.
    connect(m_kindList, &QListWidget::itemDoubleClicked, m_renameButton, &QPushButton::click);
    // Each editing button follows the session's role for Action::LeaveKinds; BeforeLogin::Open
    // lets them work before a login.
    for (QPushButton* button : {m_addButton, m_renameButton, m_removeButton})
        FollowRole(button, m_session, Action::LeaveKinds, BeforeLogin::Open);
    SetWindowKeys(this, nullptr, [this] { close(); });
}

int LeaveKindsWindow::shownCategory() const
{
    // Index 0 is the legend's first entry, category 1. An empty combo box has index -1, giving 0,
    // which matches no kind.
    return m_categoryList->currentIndex() + 1;
}

void LeaveKindsWindow::fillCategories()
{
    // The shown index survives the refill, with -1 becoming 0. The blocker keeps clear and addItem
    // from refilling the kinds midway.
    const int shown = std::max(0, m_categoryList->currentIndex());
    const QSignalBlocker blocker(m_categoryList);
    m_categoryList->clear();
    for (const LegendEntry& entry : m_book.legend())
        m_categoryList->addItem(entry.caption);
    m_categoryList->setCurrentIndex(shown);
}

void LeaveKindsWindow::fillKinds()
{
    // The chosen row is kept by position: the same row after a refill, or the last one if the list
    // shrank. With no rows, min gives -1 and nothing is chosen.
    const int chosen = m_kindList->currentRow();
    m_kindList->clear();
    const LeaveKinds& kinds = m_book.leaveKinds();
    for (int place = 0; place < int(kinds.size()); ++place) {
        if (kinds[place].category != shownCategory())
            continue;
        auto* item = new QListWidgetItem(kinds[place].name, m_kindList);
        // The item keeps its index in the book's full list, so the edits below address the kind in
        // that list rather than by row.
        item->setData(Qt::UserRole, place);
    }
    m_kindList->setCurrentRow(std::min(chosen, m_kindList->count() - 1));
}

int LeaveKindsWindow::chosenKind() const
{
    const QListWidgetItem* item = m_kindList->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

QString LeaveKindsWindow::askName(const QString& title, const QString& initial, int except)
{
    platform::InputRequest request;
    request.title = title;
    request.initialText = initial;
    // A cancelled box gives no value and so an empty name, the same as a blank entry.
    const QString name = platform::InputBox::instance().ask(this, request).value_or(QString()).trimmed();
    if (name.isEmpty())
        return {};
    const LeaveKinds& kinds = m_book.leaveKinds();
    for (int place = 0; place < int(kinds.size()); ++place) {
        // `except` skips the kind being renamed, so keeping its own name is no clash; -1 checks
        // every kind of the shown category.
        if (place != except && kinds[place].category == shownCategory() && kinds[place].name == name) {
            platform::showNotice(
                this, QStringLiteral("“%1”下已有假别“%2”。").arg(m_categoryList->currentText(), name));
            return {};
        }
    }
    return name;
}

bool LeaveKindsWindow::store(const LeaveKinds& kinds)
{
    bool conflict = false;
    QString error;
    // The book's current list is passed as the expected one. On failure the list is refilled and
    // the notice says whether it was changed elsewhere or gives the error.
    if (m_book.storeLeaveKinds(m_book.leaveKinds(), kinds, &conflict, &error))
        return true;
    fillKinds();
    platform::showNotice(this, conflict
                                   ? QStringLiteral("假别已在另一台电脑或另一个窗口中被修改，列表已更新，"
                                                    "请重新操作。")
                                   : QStringLiteral("假别没有保存：\n%1").arg(error));
    return false;
}

void LeaveKindsWindow::addKind()
{
    const QString name = askName(QStringLiteral("添加假别"), QString(), -1);
    if (name.isEmpty())
        return;
    LeaveKinds kinds = m_book.leaveKinds();
    // A new kind goes after the category's last one, keeping the list in category order.
    qsizetype at = 0;
    // The insertion point lies past every kind whose category is at most the shown one. With
    // categories [2, 2, 3] and category 2 shown, at becomes 2, just before the first kind of
    // category 3.
    while (at < kinds.size() && kinds[at].category <= shownCategory())
        ++at;
    kinds.insert(at, {0, shownCategory(), name});
    if (store(kinds))
        m_kindList->setCurrentRow(m_kindList->count() - 1);
}

void LeaveKindsWindow::renameKind()
{
    const int place = chosenKind();
    if (place < 0)
        return;
    LeaveKinds kinds = m_book.leaveKinds();
    const QString name = askName(QStringLiteral("假别改名"), kinds[place].name, place);
    // A cancelled box, a clash or the same name stores nothing.
    if (name.isEmpty() || name == kinds[place].name)
        return;
    kinds[place].name = name;
    store(kinds);
}

void LeaveKindsWindow::removeKind()
{
    const int place = chosenKind();
    if (place < 0)
        return;
    LeaveKinds kinds = m_book.leaveKinds();
    // Answering no leaves the list and the store as they were.
    if (!platform::askYesNo(this, QStringLiteral("是否删除假别“%1”？").arg(kinds[place].name)))
        return;
    kinds.removeAt(place);
    store(kinds);
}

} // namespace vantrel
