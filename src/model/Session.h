#pragma once

// Who is using the program in this run: nobody until the administrator has logged in. Windows and
// menu items follow it; it knows nothing of them. Widget-free.

#include <QObject>

namespace vantrel
{

class Session : public QObject
{
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    bool isLoggedIn() const { return m_loggedIn; }
    // The administrator proved the password. There is no logging out: a run stays logged in.
    void logIn();

signals:
    void loggedInChanged(bool loggedIn);

private:
    bool m_loggedIn = false;
};

} // namespace vantrel
