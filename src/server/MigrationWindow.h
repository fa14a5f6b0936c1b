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

// 迁移到服务器: the server and the login of an empty database there; 开始迁移 copies the open
// attendance book into it (RunBookCopy: progress, cancel, counts) and closes the window when done.
class MigrationWindow : public QDialog
{
    Q_OBJECT
public:
    explicit MigrationWindow(MainWindow& window);

    static QString Title();

    // The address the fields name.
    ServerAddress address() const;
    // Copies the book into the server database the fields name; true when it was copied.
    bool migrate();

private:
    // The saved server's host, port, database, user and TLS choice (never its password).
    void fill(const ServerAddress& address);
    QLineEdit* addField(const QString& objectName);

    MainWindow& m_window;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_tls;
};

} // namespace vantrel
