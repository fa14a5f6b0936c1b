#pragma once

#include "store/ServerAddress.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vantrel
{

class MainWindow;

// 连接服务器: where the shared attendance book is (host, port, database), who logs in (user,
// password, 保存密码) and whether the connection is encrypted (on for every host but this
// machine unless the user turns it off and confirms). 连接 switches the program to the server and
// saves the settings; on failure the user is told why and the open book stays as it is.
class ConnectServerWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ConnectServerWindow(MainWindow& window);

    QLineEdit* hostEdit() const { return m_host; }
    QSpinBox* portEdit() const { return m_port; }
    QLineEdit* databaseEdit() const { return m_database; }
    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QCheckBox* keepPasswordBox() const { return m_keepPassword; }
    QCheckBox* tlsBox() const { return m_tls; }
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

    MainWindow& m_window;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_keepPassword;
    QCheckBox* m_tls;
    QPushButton* m_connect;
    QString m_plainConfirmedFor; // the host for which the user confirmed an unencrypted connection
};

} // namespace vantrel
