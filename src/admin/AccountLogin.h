#pragma once

// Logging in to an account of a book, and the wait that slows down guessing: after
// FailuresBeforeWait failed logins in a row an account waits FirstWaitSeconds before the next
// try, twice as long after each further failure. The count and the wait are kept with the account,
// so that every PC of a server book sees them. Widget-free.

#include "admin/Roles.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace vantrel
{

inline constexpr int FailuresBeforeWait = 5;
inline constexpr int FirstWaitSeconds = 30;
inline constexpr int LongestWaitSeconds = 24 * 60 * 60;

// The wait after `failedInARow` failed logins in a row: none below FailuresBeforeWait.
int WaitAfterFailures(int failedInARow);

enum class LoginResult {
    LoggedIn,
    Refused,  // unknown account or wrong password
    Disabled, // the account is disabled
    Waiting,  // too many failures: try again after `waitSeconds`
    Failed,   // the book could not be read or written: `message` says why
};

struct LoginOutcome {
    LoginResult result = LoginResult::Failed;
    Role role = Role::Viewer;
    bool mustChange = false; // the password must be changed before the account is used
    int failedInARow = 0;
    int waitSeconds = 0;
    bool waitStarted = false; // this failure started a wait (for the change history)
    QString message;          // in Chinese, for the user; never holds the password or its hash
};

// Tries `password` on the account `name` at `now`. A stored plain-text password is replaced by its
// hash once proven. A book without the accounts table (an older file read as it is) knows the
// first administrator only, by the stored administrator password, and counts nothing.
LoginOutcome TryLogin(QSqlDatabase db, const QString& name, const QString& password, const QDateTime& now);

// Gives the account `name` the new `password` (an empty one, or one equal to the present, is
// refused); it need not be changed again. `proven` says whether the present password was just
// proven by TryLogin: an account that has a password takes a new one only then.
bool ChangeOwnPassword(QSqlDatabase db, const QString& name, bool proven, const QString& password,
                       QString* error);

} // namespace vantrel
