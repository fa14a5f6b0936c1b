/*
 * Keeps login accounts in the accounts table and keeps the older single credential row matched to
 * them. Adding, changing, removing and setting a password each run in one inWrite transaction.
 * Each reads the account by name, makes sure an enabled administrator remains where needed, and
 * writes the row. Each then calls keepOlderLogin, so the credential row holds the hash of the
 * first enabled administrator. makeFirstAdministrator fills an empty table from that credential
 * row, hashing a plain-text one. The table set-up functions wrap their reason in a QSqlError; the
 * others return it as a QString.
 */
#include "admin/AccountStore.h"

#include "store/FirstRowText.h"
#include "store/Password.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace vantrel
{
namespace
{

const FirstRowText CredentialRow{QStringLiteral("passset"), QStringLiteral("mypass")};
const QString AccountColumns =
    QStringLiteral("id, name, role, hash, disabled, must_change, failed_in_a_row, wait_until");

QString sqlError(const QSqlError& error)
{
    return DescribeSqlError(error);
}

// An empty text is bound as a string-typed NULL, so an account without a password has no hash
// rather than an empty one.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// Times are stored as UTC ISO text, so readers in any time zone get the same instant back; an
// invalid time clears the column to NULL.
QVariant timeOrNull(const QDateTime& time)
{
    return time.isValid() ? QVariant(time.toUTC().toString(Qt::ISODate))
                          : QVariant(QMetaType(QMetaType::QString));
}

// Reads the columns by position, so every SELECT must list them in the order of AccountColumns; a
// NULL or empty wait_until leaves waitUntil invalid, meaning no wait.
Account accountOf(const QSqlQuery& row)
{
    Account account;
    account.id = row.value(0).toLongLong();
    account.name = row.value(1).toString();
    // A role this version does not know grants nothing beyond viewing.
    account.role = RoleFromKey(row.value(2).toString()).value_or(Role::Viewer);
    account.hash = row.value(3).toString();
    account.disabled = row.value(4).toInt() != 0;
    account.mustChange = row.value(5).toInt() != 0;
    account.failedInARow = row.value(6).toInt();
    const QString wait = row.value(7).toString();
    if (!wait.isEmpty())
        account.waitUntil = QDateTime::fromString(wait, Qt::ISODate);
    return account;
}

// Runs `work` in one write transaction: committed when it returns true, rolled back otherwise.
bool inWrite(QSqlDatabase db, const std::function<bool(QString*)>& work, QString* error)
{
    QSqlError sql;
    if (!BeginWrite(db, &sql))
        return Fail(error, sqlError(sql));
    QString reason;
    if (work(&reason)) {
        if (CommitWrite(db, &sql))
            return true;
        // A failed commit also rolls back and reports the SQL error instead of the work's reason.
        reason = sqlError(sql);
    }
    RollbackWrite(db);
    return Fail(error, reason);
}

bool run(QSqlDatabase db, const QString& sql, const QVariantList& values, QString* error)
{
    QSqlError failure;
    return RunSql(db, sql, values, &failure) || Fail(error, sqlError(failure));
}

// `passset` follows the first enabled administrator (see the header).
bool keepOlderLogin(QSqlDatabase db, QString* error)
{
    QSqlQuery query(db);
    QSqlError failure;
    if (!RunSql(
            query,
            QStringLiteral("SELECT hash FROM accounts WHERE role = ? AND disabled = 0 ORDER BY id LIMIT 1"),
            {RoleKey(Role::Administrator)}, &failure))
        return Fail(error, sqlError(failure));
    // With no enabled administrator the hash is empty, and textOrNull stores it as NULL in the
    // credential row.
    const QString hash = query.next() ? query.value(0).toString() : QString();
    query.finish();
    qint64 id = 0;
    QString stored;
    // The row is written only when its text differs, so a change that leaves the first
    // administrator's hash alone costs no write.
    return ReadFirstRowText(db, CredentialRow, &id, &stored, error) &&
           (stored == hash || StoreFirstRowText(db, CredentialRow, id, textOrNull(hash), error));
}

bool countEnabledAdministrators(QSqlDatabase db, int* count, QString* error)
{
    QSqlQuery query(db);
    QSqlError failure;
    if (!RunSql(query, QStringLiteral("SELECT count(*) FROM accounts WHERE role = ? AND disabled = 0"),
                {RoleKey(Role::Administrator)}, &failure) ||
        !query.next())
        return Fail(error, sqlError(failure));
    *count = query.value(0).toInt();
    return true;
}

bool readExisting(QSqlDatabase db, const QString& name, Account* account, QString* error)
{
    bool found = false;
    if (!ReadAccount(db, name, account, &found, error))
        return false;
    return found || Fail(error, QStringLiteral("没有名为“%1”的账户。").arg(name));
}

// Refuses a change that leaves no enabled administrator; `stays` says whether `account` is one after it.
bool keepsAnAdministrator(QSqlDatabase db, const Account& account, bool stays, QString* error)
{
    // Only an enabled administrator that stops being one can lower the count; every other change
    // passes without a query.
    const bool was = account.role == Role::Administrator && !account.disabled;
    if (!was || stays)
        return true;
    int count = 0;
    if (!countEnabledAdministrators(db, &count, error))
        return false;
    // The count still includes this account, so more than 1 means another enabled administrator
    // remains.
    return count > 1 || Fail(error, QStringLiteral("至少要保留一个启用的管理员账户。"));
}

bool insertAccount(QSqlDatabase db, const Account& account, QString* error)
{
    // A new account starts with no failures, and wait_until is left to its NULL default; an empty
    // hash becomes NULL.
    return run(
        db,
        QStringLiteral("INSERT INTO accounts (name, role, hash, disabled, must_change, failed_in_a_row) "
                       "VALUES (?, ?, ?, ?, ?, 0)"),
        {account.name, RoleKey(account.role), textOrNull(account.hash), int(account.disabled),
         int(account.mustChange)},
        error);
}

bool makeFirstAdministrator(QSqlDatabase db, QString* error)
{
    QSqlQuery query(db);
    QSqlError failure;
    if (!RunSql(query, QStringLiteral("SELECT count(*) FROM accounts"), {}, &failure) || !query.next())
        return Fail(error, sqlError(failure));
    // A table with any account is left as it is, so calling this again adds no second
    // administrator.
    if (query.value(0).toInt() > 0)
        return true;
    query.finish();
    qint64 id = 0;
    QString credential;
    if (!ReadFirstRowText(db, CredentialRow, &id, &credential, error))
        return false;
    Account first;
    first.name = FirstAdministratorName;
    first.role = Role::Administrator;
    first.hash = credential;
    // A plain-text credential from an older file is hashed before it is stored; an empty one stays
    // empty, giving an administrator without a password.
    if (!credential.isEmpty() && !IsPasswordHash(credential)) {
        first.hash = HashPassword(credential);
        if (first.hash.isEmpty())
            return Fail(error, QStringLiteral("无法生成密码摘要"));
    }
    // The account must change its password while it still opens with InitialPassword.
    first.mustChange = VerifyPassword(first.hash, InitialPassword);
    return insertAccount(db, first, error) && keepOlderLogin(db, error);
}

// Wraps a QString reason as an UnknownError QSqlError for callers that report SQL errors; on
// success the error is left untouched.
bool asSqlError(bool done, const QString& reason, QSqlError* error)
{
    if (!done)
        *error = QSqlError(reason, {}, QSqlError::UnknownError);
    return done;
}

} // namespace

// Creates the table and then its first administrator; the id column and text type come from the
// book's engine.
bool CreateAccountTable(QSqlDatabase db, QSqlError* error)
{
    const StoreEngine engine = EngineOf(db);
    const QString text = TextColumnSql(engine);
    return RunSql(db,
                  QStringLiteral(
                      "CREATE TABLE accounts (%1, name %2 NOT NULL UNIQUE, role %2 NOT NULL, hash %2, "
                      "disabled INTEGER NOT NULL DEFAULT 0, must_change INTEGER NOT NULL DEFAULT 0, "
                      "failed_in_a_row INTEGER NOT NULL DEFAULT 0, wait_until %2)")
                      .arg(IdColumnSql(engine), text),
                  {}, error) &&
           MakeFirstAdministrator(db, error);
}

bool MakeFirstAdministrator(QSqlDatabase db, QSqlError* error)
{
    QString reason;
    return asSqlError(makeFirstAdministrator(db, &reason), reason, error);
}

bool ResetFirstAdministrator(QSqlDatabase db, QSqlError* error)
{
    return RunSql(db, QStringLiteral("DELETE FROM accounts"), {}, error) && MakeFirstAdministrator(db, error);
}

bool KeepsAccounts(QSqlDatabase db)
{
    // A book keeps accounts only when it is open and its accounts table has columns; older files
    // lack the table.
    return db.isOpen() && !db.record(QStringLiteral("accounts")).isEmpty();
}

bool ReadAccounts(QSqlDatabase db, QVector<Account>* accounts, QString* error)
{
    accounts->clear();
    QSqlQuery query(db);
    QSqlError failure;
    if (!RunSql(query, QStringLiteral("SELECT %1 FROM accounts ORDER BY id").arg(AccountColumns), {},
                &failure))
        return Fail(error, sqlError(failure));
    while (query.next())
        accounts->append(accountOf(query));
    return true;
}

bool ReadAccount(QSqlDatabase db, const QString& name, Account* account, bool* found, QString* error)
{
    *found = false;
    QSqlQuery query(db);
    QSqlError failure;
    if (!RunSql(query, QStringLiteral("SELECT %1 FROM accounts WHERE name = ?").arg(AccountColumns), {name},
                &failure))
        return Fail(error, sqlError(failure));
    if (query.next()) {
        *account = accountOf(query);
        *found = true;
    }
    return true;
}

bool AddAccount(QSqlDatabase db, const Account& account, QString* error)
{
    // Names with leading or trailing spaces are refused rather than trimmed, so a stored name
    // matches exactly what is typed at login.
    if (account.name.trimmed().isEmpty() || account.name != account.name.trimmed())
        return Fail(error, QStringLiteral("账户名不能为空，首尾也不能有空格。"));
    return inWrite(
        db,
        [&](QString* reason) {
            Account existing;
            bool found = false;
            if (!ReadAccount(db, account.name, &existing, &found, reason))
                return false;
            // The name is checked inside the transaction before the insert, so a duplicate gets a
            // readable message instead of the UNIQUE constraint's error.
            if (found)
                return Fail(reason, QStringLiteral("已有名为“%1”的账户。").arg(account.name));
            return insertAccount(db, account, reason) && keepOlderLogin(db, reason);
        },
        error);
}

bool ChangeAccount(QSqlDatabase db, const QString& name, Role role, bool disabled, QString* error)
{
    return inWrite(
        db,
        [&](QString* reason) {
            Account account;
            // stays is true only when the account remains an enabled administrator after the
            // change, so disabling or demoting the last one is refused.
            return readExisting(db, name, &account, reason) &&
                   keepsAnAdministrator(db, account, role == Role::Administrator && !disabled, reason) &&
                   run(db, QStringLiteral("UPDATE accounts SET role = ?, disabled = ? WHERE id = ?"),
                       {RoleKey(role), int(disabled), account.id}, reason) &&
                   keepOlderLogin(db, reason);
        },
        error);
}

bool RemoveAccount(QSqlDatabase db, const QString& name, QString* error)
{
    return inWrite(
        db,
        [&](QString* reason) {
            Account account;
            // Removal counts as no longer being an administrator, so the last enabled one cannot
            // be removed.
            return readExisting(db, name, &account, reason) &&
                   keepsAnAdministrator(db, account, false, reason) &&
                   run(db, QStringLiteral("DELETE FROM accounts WHERE id = ?"), {account.id}, reason) &&
                   keepOlderLogin(db, reason);
        },
        error);
}

bool SetAccountPassword(QSqlDatabase db, const QString& name, const QString& hash, bool mustChange,
                        QString* error)
{
    // Only text that IsPasswordHash accepts is stored; anything else is refused before the
    // transaction, with the failed-hashing message.
    if (!IsPasswordHash(hash))
        return Fail(error, QStringLiteral("无法生成密码摘要"));
    return inWrite(
        db,
        [&](QString* reason) {
            Account account;
            // A new password also clears the failure count and the wait, so the account can log in
            // at once.
            return readExisting(db, name, &account, reason) &&
                   run(db,
                       QStringLiteral("UPDATE accounts SET hash = ?, must_change = ?, failed_in_a_row = 0, "
                                      "wait_until = NULL WHERE id = ?"),
                       {hash, int(mustChange), account.id}, reason) &&
                   keepOlderLogin(db, reason);
        },
        error);
}

bool StoreLoginCount(QSqlDatabase db, const QString& name, int failedInARow, const QDateTime& waitUntil,
                     QString* error)
{
    // Only the count and the wait change, and the credential row holds neither, so keepOlderLogin
    // is not called.
    return inWrite(
        db,
        [&](QString* reason) {
            return run(
                db, QStringLiteral("UPDATE accounts SET failed_in_a_row = ?, wait_until = ? WHERE name = ?"),
                {failedInARow, timeOrNull(waitUntil), name}, reason);
        },
        error);
}

} // namespace vantrel
