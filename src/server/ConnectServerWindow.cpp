/*
 * Builds the server connection dialog from ServerFields, a keep-password box and a default 连接
 * button, filled from the open server's address or else the last saved one. Turning encryption
 * off, or connecting without it, requires the host to be this machine or to have been confirmed by
 * the user. m_plainConfirmedFor remembers the one confirmed host, so the question is asked once
 * per host. connectToServer checks the required fields and switches the program to the server, and
 * only then stores the password choice and the address. Failures after the switch are reported
 * without undoing it.
 */
#include "server/ConnectServerWindow.h"

#include "app/Startup.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "platform/MessageBox.h"
#include "server/PlainConnection.h"
#include "server/ServerSecrets.h"
#include "server/ServerSettings.h"
#include "server/ServerSwitch.h"
#include "server/ServerUrl.h"
#include "store/ServerConnect.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

// The address shown first: the open server's, else the saved one, else an empty form.
ServerAddress startingAddress(const BookTools& tools)
{
    // Only a Postgres book that has a server address shows that address.
    if (tools.book.engine() == StoreEngine::Postgres && tools.book.server())
        return *tools.book.server();
    return LastServerAddress(tools.places.configFolder);
}

} // namespace

ConnectServerWindow::ConnectServerWindow(const BookTools& tools)
    : QDialog(&tools.window), m_tools(tools),
      m_fields(this, QStringLiteral("加密连接（TLS，连接其他电脑时使用）")),
      m_keepPassword(new QCheckBox(QStringLiteral("保存密码"), this)),
      m_connect(new QPushButton(QStringLiteral("连接"), this))
{
    setObjectName(QStringLiteral("ConnectServerWindow"));
    AddHelpKey(this, HelpSection::Server);
    setWindowTitle(QStringLiteral("连接服务器"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal: only the owning window is blocked while the dialog is open.
    setWindowModality(Qt::WindowModal);
    buildFields();
    fill(startingAddress(tools));
    connect(m_fields.tls, &QCheckBox::toggled, this, &ConnectServerWindow::tlsToggled);
    // The dialog closes only after a successful connection; otherwise it stays open with the
    // user's input.
    connect(m_connect, &QPushButton::clicked, this, [this] {
        if (connectToServer())
            accept();
    });
}

void ConnectServerWindow::buildFields()
{
    m_keepPassword->setObjectName(QStringLiteral("keepPasswordBox"));
    m_fields.tls->setObjectName(QStringLiteral("tlsBox"));
    m_connect->setObjectName(QStringLiteral("connectButton"));
    m_connect->setDefault(true);

    auto* form = new QFormLayout;
    m_fields.addRows(form, QStringLiteral("主机："));
    form->addRow(QString(), m_keepPassword);
    form->addRow(QString(), m_fields.tls);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_connect, QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void ConnectServerWindow::fill(const ServerAddress& address)
{
    m_fields.fill(address);
    m_fields.password->setText(address.password);
    m_keepPassword->setChecked(address.keepPassword);
    // An address saved without TLS counts as already confirmed for its host, so reopening the
    // dialog does not ask again.
    if (!address.requireTls)
        m_plainConfirmedFor = address.host;
}

ServerAddress ConnectServerWindow::address() const
{
    ServerAddress address = m_fields.address();
    address.keepPassword = m_keepPassword->isChecked();
    return address;
}

void ConnectServerWindow::tlsToggled(bool on)
{
    if (on || plainConnectionAllowed())
        return;
    // The blocker keeps setting the box back on from running tlsToggled a second time.
    const QSignalBlocker quiet(m_fields.tls);
    m_fields.tls->setChecked(true);
}

bool ConnectServerWindow::plainConnectionAllowed()
{
    // Hosts are compared after trimming. Confirming a different host replaces the stored one, so
    // switching back to the earlier host asks again.
    const QString host = m_fields.host->text().trimmed();
    if (IsThisMachine(host) || host == m_plainConfirmedFor)
        return true;
    const bool allowed = platform::askYesNo(this, PlainConnectionQuestion(host));
    if (allowed)
        m_plainConfirmedFor = host;
    return allowed;
}

bool ConnectServerWindow::connectToServer()
{
    ServerAddress chosen = address();
    FillKeptPassword(&chosen);
    if (chosen.host.isEmpty() || chosen.database.isEmpty() || chosen.user.isEmpty()) {
        platform::showNotice(this, QStringLiteral("请填写主机、数据库和用户名。"));
        return false;
    }
    // A refused plain connection turns encryption back on, and the user can press 连接 again.
    if (!chosen.requireTls && !plainConnectionAllowed()) {
        m_fields.tls->setChecked(true);
        return false;
    }
    QString error;
    if (!SwitchToServer(m_tools, chosen, this, &error)) {
        platform::showNotice(this, QStringLiteral("无法连接服务器 %1：\n%2\n\n当前打开的考勤数据没有改变。")
                                       .arg(ServerAddressText(chosen), error));
        return false;
    }
    // The previous keep-password choice is read before the new address is saved over it.
    const bool wasKept = LastServerAddress(m_tools.places.configFolder).keepPassword;
    QString notice;
    if (!StoreServerPasswordChoice(&chosen, wasKept, &notice))
        platform::showNotice(this, notice);
    const QString settings = ServerSettingsFile(m_tools.places.configFolder);
    // A failed save is only reported, because the program already uses the server.
    if (!SaveServerAddress(settings, chosen, &error))
        platform::showNotice(
            this,
            QStringLiteral("已连接服务器，但连接设置没有保存，下次启动仍会打开原来的数据：\n%1").arg(error));
    return true;
}

} // namespace vantrel
