#pragma once

#include "backup/BookTools.h"
#include "server/ServerFields.h"
#include "store/ServerAddress.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vantrel
{

// 连接服务器: where the shared attendance book is (host, port, database), who logs in (user,
// password, 保存密码) and whether the connection is encrypted (on for every host but this
// machine unless the user turns it off and confirms). 连接 switches the program to the server and
// saves the settings; on failure the user is told why and the open book stays as it is.
class ConnectServerWindow : public QDialog
{
    Q_OBJECT
public:
    // Owned by the program's window (tools.window); 连接 switches tools.book to the server.
    explicit ConnectServerWindow(const BookTools& tools);

    QLineEdit* hostEdit() const { return m_fields.host; }
    QSpinBox* portEdit() const { return m_fields.port; }
    QLineEdit* databaseEdit() const { return m_fields.database; }
    QLineEdit* userEdit() const { return m_fields.user; }
    QLineEdit* passwordEdit() const { return m_fields.password; }
    QCheckBox* keepPasswordBox() const { return m_keepPassword; }
    QCheckBox* tlsBox() const { return m_fields.tls; }
    QPushButton* connectButton() const { return m_connect; }

    // The address the fields describe.
    ServerAddress address() const;
    // Connects as 连接 does; true when the program now uses the server.
    bool connectToServer();

private:
    void buildFields();
    void fill(const ServerAddress& address);
    void tlsToggled(bool on);
    // Whether the connection may go unencrypted: asks the user, once per host, for another machine.
    bool plainConnectionAllowed();

    BookTools m_tools;
    ServerFields m_fields;
    QCheckBox* m_keepPassword;
    QPushButton* m_connect;
    QString m_plainConfirmedFor; // the host for which the user confirmed an unencrypted connection
};

} // namespace vantrel
