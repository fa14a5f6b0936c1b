#include "model/Session.h"

namespace vantrel
{

Session::Session(QObject* parent) : QObject(parent) {}

void Session::logIn()
{
    if (m_loggedIn)
        return;
    m_loggedIn = true;
    emit loggedInChanged(true);
}

} // namespace vantrel
