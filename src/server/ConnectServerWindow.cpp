#include "server/ConnectServerWindow.h"

#include "app/MainWindow.h"
#include "platform/MessageBox.h"
#include "server/LiveLink.h"
#include "server/LiveUpdates.h"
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

constexpr int HighestPort = 65535;

QLineEdit* makeEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

// The address shown first: the open server's, else the saved one, else an empty form.
ServerAddress startingAddress(MainWindow& window)
{
    if (LiveLink* link = LiveLinkOf(window))
        return link->address();
    return LastServerAddress(window.places().configFolder);
}

} // namespace

ConnectServerWindow::ConnectServerWindow(MainWindow& window)
    : QDialog(&window), m_window(window), m_host(makeEdit(QStringLiteral("hostEdit"), this)),
      m_port(new QSpinBox(this)), m_database(makeEdit(QStringLiteral("databaseEdit"), this)),
      m_user(makeEdit(QStringLiteral("userEdit"), this)),
      m_password(makeEdit(QStringLiteral("passwordEdit"), this)),
      m_keepPassword(new QCheckBox(QStringLiteral("保存密码"), this)),
      m_tls(new QCheckBox(QStringLiteral("加密连接（TLS，连接其他电脑时使用）"), this)),
      m_connect(new QPushButton(QStringLiteral("连接"), this))
{
    setObjectName(QStringLiteral("ConnectServerWindow"));
    setWindowTitle(QStringLiteral("连接服务器"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    buildFields();
    fill(startingAddress(window));
    connect(m_tls, &QCheckBox::toggled, this, &ConnectServerWindow::tlsToggled);
    connect(m_connect, &QPushButton::clicked, this, [this] {
        if (connectToServer())
            accept();
    });
}

void ConnectServerWindow::buildFields()
{
    m_port->setObjectName(QStringLiteral("portEdit"));
    m_port->setRange(1, HighestPort);
    m_password->setEchoMode(QLineEdit::Password);
    m_keepPassword->setObjectName(QStringLiteral("keepPasswordBox"));
    m_tls->setObjectName(QStringLiteral("tlsBox"));
    m_connect->setObjectName(QStringLiteral("connectButton"));
    m_connect->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("主机："), m_host);
    form->addRow(QStringLiteral("端口："), m_port);
    form->addRow(QStringLiteral("数据库："), m_database);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密码："), m_password);
    form->addRow(QString(), m_keepPassword);
    form->addRow(QString(), m_tls);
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
    m_host->setText(address.host);
    m_port->setValue(address.port);
    m_database->setText(address.database);
    m_user->setText(address.user);
    m_password->setText(address.password);
    m_keepPassword->setChecked(address.keepPassword);
    m_tls->setChecked(address.requireTls);
    if (!address.requireTls)
        m_plainConfirmedFor = address.host;
}

ServerAddress ConnectServerWindow::address() const
{
    ServerAddress address;
    address.host = m_host->text().trimmed();
    address.port = m_port->value();
    address.database = m_database->text().trimmed();
    address.user = m_user->text().trimmed();
    address.password = m_password->text();
    address.keepPassword = m_keepPassword->isChecked();
    address.requireTls = m_tls->isChecked();
    return address;
}

void ConnectServerWindow::tlsToggled(bool on)
{
    if (on || plainConnectionAllowed())
        return;
    const QSignalBlocker quiet(m_tls);
    m_tls->setChecked(true);
}

bool ConnectServerWindow::plainConnectionAllowed()
{
    const QString host = m_host->text().trimmed();
    if (IsThisMachine(host) || host == m_plainConfirmedFor)
        return true;
    const bool allowed = platform::askYesNo(
        this,
        QStringLiteral("不加密时，密码和考勤数据会以明文经过网络传到 %1，网络上的其他人可能看到或篡改。\n"
                       "只有在这个网络可信时才应关闭加密。确定不加密吗？")
            .arg(host));
    if (allowed)
        m_plainConfirmedFor = host;
    return allowed;
}

bool ConnectServerWindow::connectToServer()
{
    const ServerAddress chosen = address();
    if (chosen.host.isEmpty() || chosen.database.isEmpty() || chosen.user.isEmpty()) {
        platform::showNotice(this, QStringLiteral("请填写主机、数据库和用户名。"));
        return false;
    }
    if (!chosen.requireTls && !plainConnectionAllowed()) {
        m_tls->setChecked(true);
        return false;
    }
    QString error;
    if (!SwitchToServer(m_window, chosen, this, &error)) {
        platform::showNotice(this, QStringLiteral("无法连接服务器 %1：\n%2\n\n当前打开的考勤数据没有改变。")
                                       .arg(ServerAddressText(chosen), error));
        return false;
    }
    const QString settings = ServerSettingsFile(m_window.places().configFolder);
    if (!SaveServerAddress(settings, chosen, &error))
        platform::showNotice(
            this,
            QStringLiteral("已连接服务器，但连接设置没有保存，下次启动仍会打开原来的数据：\n%1").arg(error));
    return true;
}

} // namespace vantrel
