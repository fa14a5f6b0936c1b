#pragma once

// The accounts of a book (table `accounts`, schema step AccountsSchemaVersion): a unique name, a role,
// the Argon2id hash of the password (store/Password.h), whether the account is disabled, whether
// its password must be changed at the next login, and the failed logins in a row with the time the
// next login may be tried. Widget-free; every change is one write transaction.
//
// What keeps an older program able to log in: `passset` (AttendanceDb.h) keeps the hash of the first
// enabled administrator's password (lowest id), rewritten in the same transaction as every change of
// the accounts. It never holds plain text, the password of a disabled, removed or demoted account,
// or one of an account that is no administrator: whoever logs in through it knows an
// administrator's present password, so an older program grants nothing the accounts do not.

#include "admin/Roles.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

class QSqlError;

namespace vantrel
{

// The schema step that adds the accounts.
inline constexpr int AccountsSchemaVersion = 10;

// The first administrator's name, made from the stored administrator password.
inline const QString FirstAdministratorName = QStringLiteral("管理员");

struct Account {
    qint64 id = 0;
    QString name;
    Role role = Role::Viewer;
    QString hash; // empty: no password yet (any login fails; a new one is set without the old)
    bool disabled = false;
    bool mustChange = false;
    int failedInARow = 0;
    QDateTime waitUntil; // invalid: no wait
};

// The schema step: the table, and the first administrator from the stored credential
// (MakeFirstAdministrator). Inside the caller's transaction.
bool CreateAccountTable(QSqlDatabase db, QSqlError* error);
// Makes the first administrator from `passset` when there is no account yet: a plain-text
// credential is hashed, the initial password must be changed at the first login.
bool MakeFirstAdministrator(QSqlDatabase db, QSqlError* error);
// Replaces every account by the first administrator from `passset` (a new book's initial rows).
bool ResetFirstAdministrator(QSqlDatabase db, QSqlError* error);

// Whether the book has the accounts table (a file of an older schema read as it is has not).
bool KeepsAccounts(QSqlDatabase db);

// Every account by id; the one named `name` (`found` false when there is none).
bool ReadAccounts(QSqlDatabase db, QVector<Account>* accounts, QString* error);
bool ReadAccount(QSqlDatabase db, const QString& name, Account* account, bool* found, QString* error);

// The changes. Each refuses, with the reason in Chinese, an empty or taken name, a missing account,
// and a change that would leave no enabled administrator.
bool AddAccount(QSqlDatabase db, const Account& account, QString* error);
bool ChangeAccount(QSqlDatabase db, const QString& name, Role role, bool disabled, QString* error);
bool RemoveAccount(QSqlDatabase db, const QString& name, QString* error);
bool SetAccountPassword(QSqlDatabase db, const QString& name, const QString& hash, bool mustChange,
                        QString* error);
// Records the failed logins in a row and the wait before the next (invalid: none).
bool StoreLoginCount(QSqlDatabase db, const QString& name, int failedInARow, const QDateTime& waitUntil,
                     QString* error);

} // namespace vantrel
