#include "model/Session.h"

#include "admin/AccountStore.h"

namespace vantrel
{

Session::Session(QObject* parent) : QObject(parent), m_accountName(FirstAdministratorName) {}

void Session::logIn(const QString& accountName, Role role)
{
    if (m_loggedIn)
        return;
    m_accountName = accountName;
    m_role = role;
    m_loggedIn = true;
    emit roleChanged(role);
    emit loggedInChanged(true);
}

void Session::logIn()
{
    logIn(FirstAdministratorName, Role::Administrator);
}

void Session::logOut()
{
    if (!m_loggedIn)
        return;
    m_loggedIn = false;
    m_accountName = FirstAdministratorName;
    setRole(Role::Administrator);
    emit loggedInChanged(false);
}

void Session::setRole(Role role)
{
    if (role == m_role)
        return;
    m_role = role;
    emit roleChanged(role);
}

} // namespace vantrel
