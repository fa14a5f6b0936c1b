/*
 * Builds the widgets of a server login. Each widget is owned by `parent` and named so it can be
 * found, and they can be laid out as form rows. fill and address() convert between the widgets and
 * a ServerAddress. They are inverses except that fill never writes the password, while address()
 * reads it and trims the text fields.
 */
#include "server/ServerFields.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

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

} // namespace

ServerFields::ServerFields(QWidget* parent, const QString& tlsCaption)
    : host(makeEdit(QStringLiteral("hostEdit"), parent)), port(new QSpinBox(parent)),
      database(makeEdit(QStringLiteral("databaseEdit"), parent)),
      user(makeEdit(QStringLiteral("userEdit"), parent)),
      password(makeEdit(QStringLiteral("passwordEdit"), parent)),
      caFile(makeEdit(QStringLiteral("caFileEdit"), parent)), tls(new QCheckBox(tlsCaption, parent))
{
    caFile->setPlaceholderText(QStringLiteral("留空：使用系统信任的证书机构"));
    port->setObjectName(QStringLiteral("portEdit"));
    // Every port address() returns is between 1 and 65535; QSpinBox clamps any value fill sets
    // outside that range.
    port->setRange(1, HighestPort);
    // The password is masked as it is typed.
    password->setEchoMode(QLineEdit::Password);
}

void ServerFields::addRows(QFormLayout* form, const QString& hostCaption) const
{
    form->addRow(hostCaption, host);
    form->addRow(QStringLiteral("端口："), port);
    form->addRow(QStringLiteral("数据库："), database);
    form->addRow(QStringLiteral("用户名："), user);
    form->addRow(QStringLiteral("密码："), password);
    form->addRow(QStringLiteral("证书机构文件："), caFile);
}

void ServerFields::fill(const ServerAddress& address) const
{
    host->setText(address.host);
    port->setValue(address.port);
    database->setText(address.database);
    user->setText(address.user);
    caFile->setText(address.caFile);
    tls->setChecked(address.requireTls);
}

ServerAddress ServerFields::address() const
{
    ServerAddress address;
    // Host, database, user and caFile are trimmed. The password is taken exactly as typed, spaces
    // included.
    address.host = host->text().trimmed();
    address.port = port->value();
    address.database = database->text().trimmed();
    address.user = user->text().trimmed();
    address.password = password->text();
    address.requireTls = tls->isChecked();
    address.caFile = caFile->text().trimmed();
    return address;
}

} // namespace vantrel
