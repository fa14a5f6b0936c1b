/*
 * Shows a book's accounts in a table with controls to add an account, give the chosen one a role,
 * reset its password, disable or enable it, or remove it, and hooks the window into the settings
 * menu. Every change goes through AttendanceBook; its accountsChanged and reloaded signals make
 * readAccounts rebuild m_accounts and the table, keeping the selection by name. showChosen enables
 * the controls from the session's Accounts permission and from whether a row is chosen, and runs
 * again when the session's role or login changes. After a change to the session's own account,
 * followOwnAccount moves the session's role with it.
 */
#include "admin/AccountsWindow.h"

#include "admin/RoleGate.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vantrel
{
namespace
{

// Column indices of the table; since the enum starts at 0, ColumnCount is the number of columns.
enum Column { NameColumn, RoleColumn, StateColumn, ColumnCount };

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Builds "停用" or "启用", adding "须修改密码" after a full-width comma when a change is due, e.g. an
// enabled account that must change its password reads "启用，须修改密码".
QString stateText(const Account& account)
{
    QStringList parts{account.disabled ? QStringLiteral("停用") : QStringLiteral("启用")};
    if (account.mustChange)
        parts.append(QStringLiteral("须修改密码"));
    return parts.join(QStringLiteral("，"));
}

// Shows a masked input box; the callers stop when it returns no value.
std::optional<QString> askPassword(QWidget* parent, const QString& title)
{
    platform::InputRequest request;
    request.title = title;
    request.masked = true;
    return platform::InputBox::instance().ask(parent, request);
}

} // namespace

// buildControls must run before readAccounts, which fills m_table and calls showChosen on the
// controls it creates.
AccountsWindow::AccountsWindow(AttendanceBook& book, Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_session(session)
{
    setObjectName(QStringLiteral("AccountsWindow"));
    setWindowTitle(QStringLiteral("账户"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    connect(&m_book, &AttendanceBook::accountsChanged, this, &AccountsWindow::readAccounts);
    connect(&m_book, &AttendanceBook::reloaded, this, &AccountsWindow::readAccounts);
    // An administrator who gives up the role keeps the window, for viewing only.
    connect(&m_session, &Session::roleChanged, this, &AccountsWindow::showChosen);
    connect(&m_session, &Session::loggedInChanged, this, &AccountsWindow::showChosen);
    readAccounts();
}

void AccountsWindow::buildControls()
{
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("accountTable"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("账户"), QStringLiteral("角色"), QStringLiteral("状态")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setPlaceholderText(QStringLiteral("新账户名"));
    m_roleBox = new QComboBox(this);
    m_roleBox->setObjectName(QStringLiteral("roleBox"));
    for (const Role role : AllRoles)
        m_roleBox->addItem(RoleName(role), int(role));
    m_addButton = makeButton(QStringLiteral("addButton"), QStringLiteral("添加…"), this);
    m_roleButton = makeButton(QStringLiteral("roleButton"), QStringLiteral("设为此角色"), this);
    m_resetButton = makeButton(QStringLiteral("resetButton"), QStringLiteral("重置密码…"), this);
    m_disableButton = makeButton(QStringLiteral("disableButton"), QStringLiteral("停用"), this);
    m_removeButton = makeButton(QStringLiteral("removeButton"), QStringLiteral("删除"), this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #c00000"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_table, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("账户名"), this), 1, 0);
    grid->addWidget(m_nameEdit, 1, 1);
    grid->addWidget(m_roleBox, 1, 2);
    grid->addWidget(m_addButton, 1, 3);
    grid->addWidget(m_roleButton, 2, 0);
    grid->addWidget(m_resetButton, 2, 1);
    grid->addWidget(m_disableButton, 2, 2);
    grid->addWidget(m_removeButton, 2, 3);
    grid->addWidget(m_message, 3, 0, 1, 4);

    connect(m_table, &QTableWidget::itemSelectionChanged, this, &AccountsWindow::showChosen);
    connect(m_addButton, &QPushButton::clicked, this, &AccountsWindow::addAccount);
    connect(m_roleButton, &QPushButton::clicked, this, &AccountsWindow::giveRole);
    connect(m_resetButton, &QPushButton::clicked, this, &AccountsWindow::resetPassword);
    connect(m_disableButton, &QPushButton::clicked, this, &AccountsWindow::toggleDisabled);
    connect(m_removeButton, &QPushButton::clicked, this, &AccountsWindow::removeAccount);
}

void AccountsWindow::readAccounts()
{
    // The name is taken before m_accounts is replaced, because chosen() points into m_accounts and
    // the read invalidates that pointer; choosing by name afterwards keeps the selection when the
    // account still exists.
    const Account* before = chosen();
    const QString chosenName = before ? before->name : QString();
    QString error;
    // A failed read empties the table and shows the reason; a successful read leaves an earlier
    // message in place.
    if (!m_book.readAccounts(&m_accounts, &error)) {
        m_accounts.clear();
        m_message->setText(QStringLiteral("无法读取账户：%1").arg(error));
    }
    // The blocker lasts to the end of the method, so neither the rebuild nor choose() fires
    // itemSelectionChanged while the table and m_accounts are out of step; showChosen is then
    // called once by hand.
    const QSignalBlocker blocker(m_table);
    m_table->setRowCount(int(m_accounts.size()));
    for (int row = 0; row < m_accounts.size(); ++row) {
        const Account& account = m_accounts.at(row);
        m_table->setItem(row, NameColumn, new QTableWidgetItem(account.name));
        m_table->setItem(row, RoleColumn, new QTableWidgetItem(RoleName(account.role)));
        m_table->setItem(row, StateColumn, new QTableWidgetItem(stateText(account)));
    }
    choose(chosenName);
    showChosen();
}

// Selects the first row with that name; with no match the selection is cleared, which disables the
// per-account buttons.
void AccountsWindow::choose(const QString& name)
{
    for (int row = 0; row < m_accounts.size(); ++row) {
        if (m_accounts.at(row).name == name) {
            m_table->selectRow(row);
            return;
        }
    }
    m_table->clearSelection();
}

// Uses the row of the first selected item; null when nothing is selected, the table is not built
// yet, or the row lies outside m_accounts. The pointer is valid only until the next readAccounts.
const Account* AccountsWindow::chosen() const
{
    const QList<QTableWidgetItem*> items = m_table ? m_table->selectedItems() : QList<QTableWidgetItem*>();
    const int row = items.isEmpty() ? -1 : items.first()->row();
    return row >= 0 && row < m_accounts.size() ? &m_accounts.at(row) : nullptr;
}

// The add controls need only the Accounts permission; the four per-account buttons also need a
// chosen row.
void AccountsWindow::showChosen()
{
    const Account* account = chosen();
    const bool allowed = m_session.allows(Action::Accounts);
    const QString refused = RefusedTip(m_session, Action::Accounts);
    for (QWidget* control : {static_cast<QWidget*>(m_nameEdit), static_cast<QWidget*>(m_roleBox),
                             static_cast<QWidget*>(m_addButton)}) {
        control->setEnabled(allowed);
        control->setToolTip(refused);
    }
    for (QPushButton* button : {m_roleButton, m_resetButton, m_disableButton, m_removeButton}) {
        button->setEnabled(allowed && account != nullptr);
        button->setToolTip(refused);
    }
    // The disable button's caption flips to 启用 for a disabled account, so the same button
    // re-enables it.
    m_disableButton->setText(account && account->disabled ? QStringLiteral("启用") : QStringLiteral("停用"));
    // Setting the role box to the chosen account's role makes 设为此角色 start from the role the
    // account already has.
    if (account)
        m_roleBox->setCurrentIndex(m_roleBox->findData(int(account->role)));
}

void AccountsWindow::report(bool done, const QString& error)
{
    // A successful change clears any earlier error shown in the label.
    m_message->setText(done ? QString() : error);
}

// Acts only when the changed account is the session's own; no role, as after disabling or
// removing, means Viewer, and the roleChanged signal then makes showChosen lock the controls.
void AccountsWindow::followOwnAccount(const QString& name, std::optional<Role> role)
{
    // A run stays logged in; an account that lost its rights keeps viewing only.
    if (name == m_session.accountName())
        m_session.setRole(role.value_or(Role::Viewer));
}

void AccountsWindow::addAccount()
{
    // The name is trimmed; an empty one is refused before any password is asked for, and a
    // cancelled password box changes nothing.
    const QString name = m_nameEdit->text().trimmed();
    if (name.isEmpty()) {
        report(false, QStringLiteral("请输入新账户名。"));
        return;
    }
    const std::optional<QString> password =
        askPassword(this, QStringLiteral("请输入账户“%1”的初始密码").arg(name));
    if (!password)
        return;
    const Role role = Role(m_roleBox->currentData().toInt());
    QString error;
    const bool done = m_book.addAccount(name, role, *password, &error);
    report(done, error);
    if (done) {
        m_nameEdit->clear();
        // choose selects the new account only if m_accounts already holds it; otherwise it clears
        // the selection.
        choose(name);
    }
}

void AccountsWindow::giveRole()
{
    const Account* account = chosen();
    if (!account)
        return;
    // The name is copied before the book is called, because the change can refresh m_accounts
    // through accountsChanged and leave `account` dangling.
    const QString name = account->name;
    const Role role = Role(m_roleBox->currentData().toInt());
    QString error;
    // The account's current disabled state is passed back unchanged, so only the role changes.
    const bool done = m_book.changeAccount(name, role, account->disabled, &error);
    report(done, error);
    if (done)
        followOwnAccount(name, role);
}

void AccountsWindow::resetPassword()
{
    const Account* account = chosen();
    if (!account)
        return;
    const QString name = account->name;
    const std::optional<QString> password =
        askPassword(this, QStringLiteral("请输入账户“%1”的新密码").arg(name));
    if (!password)
        return;
    QString error;
    // A password reset leaves the session's role as it is.
    report(m_book.resetAccountPassword(name, *password, &error), error);
}

void AccountsWindow::toggleDisabled()
{
    const Account* account = chosen();
    if (!account)
        return;
    // Name, role and new state are copied first, for the same reason as in giveRole.
    const QString name = account->name;
    const Role role = account->role;
    const bool disable = !account->disabled;
    QString error;
    const bool done = m_book.changeAccount(name, role, disable, &error);
    report(done, error);
    if (done)
        followOwnAccount(name, disable ? std::nullopt : std::optional<Role>(role));
}

void AccountsWindow::removeAccount()
{
    const Account* account = chosen();
    if (!account)
        return;
    const QString name = account->name;
    if (!platform::askYesNo(this, QStringLiteral("确定删除账户“%1”吗？").arg(name)))
        return;
    QString error;
    const bool done = m_book.removeAccount(name, &error);
    report(done, error);
    if (done)
        followOwnAccount(name, std::nullopt);
}

// Returns null without the Accounts permission; otherwise `parent` is dereferenced and must not be
// null.
AccountsWindow* OpenAccountsWindow(AttendanceBook& book, Session& session, QWidget* parent)
{
    if (!session.allows(Action::Accounts))
        return nullptr;
    return ShowSingleWindow<AccountsWindow>(*parent, book, session, parent);
}

void AttachAccountsWindow(MainWindow& window)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuSettings"), QStringLiteral("actionAccounts"),
                                    QStringLiteral("账户…"));
    EnableAfterLogin(window, action);
    // The trigger does nothing while the window has no book.
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        if (window.book())
            OpenAccountsWindow(*window.book(), window.session(), &window);
    });
}

} // namespace vantrel
