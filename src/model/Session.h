#pragma once

// Who is using the program in this run: nobody until an account has logged in, then that account
// with its role. Windows and menu items follow it; it knows nothing of them. Widget-free.

#include "admin/Roles.h"

#include <QObject>
#include <QString>

namespace vantrel
{

class Session : public QObject
{
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    bool isLoggedIn() const { return m_loggedIn; }
    // The account logged in and its role (the first administrator's before any login).
    const QString& accountName() const { return m_accountName; }
    Role role() const { return m_role; }
    // Whether the account logged in may do `action`; nothing is allowed before the login.
    bool allows(Action action) const { return m_loggedIn && RoleAllows(m_role, action); }

    // The account proved its password. The run stays logged in until the book is switched.
    void logIn(const QString& accountName, Role role);
    // The first administrator logged in.
    void logIn();
    // The account's role was changed while it is logged in.
    void setRole(Role role);
    // Another book was opened: its own accounts decide who may use it, so nobody is logged in
    // until one of them logs in (as at start-up).
    void logOut();

signals:
    void loggedInChanged(bool loggedIn);
    void roleChanged(Role role);

private:
    bool m_loggedIn = false;
    QString m_accountName;
    Role m_role = Role::Administrator;
};

} // namespace vantrel
