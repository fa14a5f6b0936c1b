/*
 * Decides a login attempt against a book's accounts and keeps the failure count and wait that slow
 * guessing. TryLogin reads the account and refuses it if it is disabled or still waiting. It then
 * checks the password: a failure is counted through countFailure, while a success clears the count
 * and upgrades a plain-text password to its hash. Books without an accounts table fall back to
 * tryOlderLogin, which checks only the stored administrator credential and counts nothing.
 * ChangeOwnPassword stores a new hash for an account whose current password was just proven or
 * that has none.
 */
#include "admin/AccountLogin.h"

#include "admin/AccountStore.h"
#include "admin/Credential.h"
#include "store/Password.h"
#include "store/RecordSet.h"

#include <algorithm>

namespace vantrel
{
namespace
{

const QString RefusedText = QStringLiteral("账户或密码错误");
const QString HashFailedText = QStringLiteral("无法生成密码摘要");

QString waitText(int seconds)
{
    return QStringLiteral("登陆失败次数过多，请在 %1 秒后再试").arg(seconds);
}

// An outcome left at its default result, Failed, carrying the reason the book could not be read or
// written.
LoginOutcome failed(const QString& message)
{
    LoginOutcome outcome;
    outcome.message = message;
    return outcome;
}

LoginOutcome refused(LoginResult result, const QString& message)
{
    LoginOutcome outcome;
    outcome.result = result;
    outcome.message = message;
    return outcome;
}

// An older file read as it is: the stored administrator password alone.
LoginOutcome tryOlderLogin(QSqlDatabase db, const QString& name, const QString& password)
{
    QString credential;
    QString error;
    if (!ReadCredential(db, &credential, &error))
        return failed(error);
    if (name != FirstAdministratorName || !VerifyPassword(credential, password))
        return refused(LoginResult::Refused, RefusedText);
    LoginOutcome outcome;
    outcome.result = LoginResult::LoggedIn;
    outcome.role = Role::Administrator;
    return outcome;
}

// Counts one more failure and stores it with the wait's end; the outcome becomes Waiting only
// after that store succeeds, and a failed write is reported as Failed.
LoginOutcome countFailure(QSqlDatabase db, const Account& account, const QDateTime& now)
{
    LoginOutcome outcome = refused(LoginResult::Refused, RefusedText);
    outcome.failedInARow = account.failedInARow + 1;
    outcome.waitSeconds = WaitAfterFailures(outcome.failedInARow);
    const QDateTime until = outcome.waitSeconds > 0 ? now.addSecs(outcome.waitSeconds) : QDateTime();
    QString error;
    if (!StoreLoginCount(db, account.name, outcome.failedInARow, until, &error))
        return failed(error);
    if (outcome.waitSeconds > 0) {
        outcome.result = LoginResult::Waiting;
        outcome.waitStarted = true;
        outcome.message = waitText(outcome.waitSeconds);
    }
    return outcome;
}

} // namespace

int WaitAfterFailures(int failedInARow)
{
    if (failedInARow < FailuresBeforeWait)
        return 0;
    // Doubles from FirstWaitSeconds once per failure beyond FailuresBeforeWait and stops at the
    // cap, so the value cannot overflow: 5 failures wait 30 s, 6 wait 60, 8 wait 240.
    qint64 wait = FirstWaitSeconds;
    for (int n = FailuresBeforeWait; n < failedInARow && wait < LongestWaitSeconds; ++n)
        wait *= 2;
    return int(std::min<qint64>(wait, LongestWaitSeconds));
}

LoginOutcome TryLogin(QSqlDatabase db, const QString& name, const QString& password, const QDateTime& now)
{
    if (!KeepsAccounts(db))
        return tryOlderLogin(db, name, password);
    Account account;
    bool found = false;
    QString error;
    if (!ReadAccount(db, name, &account, &found, &error))
        return failed(error);
    if (!found)
        return refused(LoginResult::Refused, RefusedText);
    if (account.disabled)
        return refused(LoginResult::Disabled, QStringLiteral("该账户已停用，请与管理员联系"));
    if (account.waitUntil.isValid() && now < account.waitUntil) {
        LoginOutcome outcome = refused(LoginResult::Waiting, {});
        outcome.failedInARow = account.failedInARow;
        // Rounds the remaining time up to whole seconds and never shows less than 1: 1500 ms left
        // gives (1500 + 999) / 1000 = 2 seconds.
        outcome.waitSeconds = int(std::max<qint64>(1, (now.msecsTo(account.waitUntil) + 999) / 1000));
        outcome.message = waitText(outcome.waitSeconds);
        return outcome;
    }
    if (!VerifyPassword(account.hash, password))
        return countFailure(db, account, now);
    // A success resets a nonzero count and clears the wait; a count already at zero is not written
    // again.
    if (account.failedInARow > 0 && !StoreLoginCount(db, account.name, 0, {}, &error))
        return failed(error);
    // An older file's plain text is replaced by its hash once it has been proven right.
    if (!IsPasswordHash(account.hash) &&
        !SetAccountPassword(db, account.name, HashPassword(password), account.mustChange, &error))
        return failed(QStringLiteral("登陆成功，但密码未能改为加密保存：\n%1").arg(error));
    LoginOutcome outcome;
    outcome.result = LoginResult::LoggedIn;
    outcome.role = account.role;
    outcome.mustChange = account.mustChange;
    return outcome;
}

bool ChangeOwnPassword(QSqlDatabase db, const QString& name, bool proven, const QString& password,
                       QString* error)
{
    if (password.isEmpty())
        return Fail(error, QStringLiteral("新密码不能为空"));
    Account account;
    bool found = false;
    if (!ReadAccount(db, name, &account, &found, error))
        return false;
    if (!found)
        return Fail(error, RefusedText);
    // An account with no stored hash may take a new password without proof.
    if (!account.hash.isEmpty() && !proven)
        return Fail(error, QStringLiteral("旧密码输入错误,请重新输入"));
    if (VerifyPassword(account.hash, password))
        return Fail(error, QStringLiteral("新密码不能与原密码相同"));
    const QString hash = HashPassword(password);
    if (hash.isEmpty())
        return Fail(error, HashFailedText);
    return SetAccountPassword(db, name, hash, false, error);
}

} // namespace vantrel
