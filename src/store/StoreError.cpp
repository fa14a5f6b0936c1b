/*
 * Turns driver errors into StoreFault kinds and user sentences. An error whose driver text carries
 * the PostgreSQL driver's prefix is classified by its SQLSTATE, or by the words of its message
 * when it has none; any other error is taken as SQLite's and classified by the low byte of its
 * numeric native code. ClassifyFileError then refines a read-only or cannot-open fault by looking
 * at the file and its folder on disk. StoreFaultText and DescribeSqlError join the fault's
 * sentence with the driver's own words, and Failed packs both into a StoreFailure.
 */
#include "store/StoreError.h"

#include <QFileInfo>
#include <QSqlError>
#include <QStringList>
#include <algorithm>

namespace vantrel
{
namespace
{

// SQLite's primary result codes (the low byte of an extended code).
constexpr int SqlitePerm = 3;
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteFull = 13;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteNotADb = 26;
// Extended result codes keep the primary code in their low byte, so masking leaves the code the
// switch in ClassifySqlError names.
constexpr int PrimaryCodeMask = 0xFF;

// PostgreSQL's SQLSTATE codes and classes the program tells apart.
const QString PostgresDriverPrefix = QStringLiteral("QPSQL: ");
const QString ConnectionExceptionClass = QStringLiteral("08");
const QString InvalidAuthorizationClass = QStringLiteral("28");
const QStringList ServerGoneStates = {QStringLiteral("57P01"), QStringLiteral("57P02"),
                                      QStringLiteral("57P03")};
const QStringList LockStates = {QStringLiteral("40001"), QStringLiteral("40P01"), QStringLiteral("55P03")};
const QStringList DamageStates = {QStringLiteral("XX001"), QStringLiteral("XX002")};
const QString DiskFullState = QStringLiteral("53100");

// How a refused login reads in the connection's message (the server's and the client library's
// words, in English and Chinese).
const QStringList LoginRefusedWords = {QStringLiteral("password authentication failed"),
                                       QStringLiteral("no password supplied"),
                                       QStringLiteral("authentication failed"),
                                       QStringLiteral("role \""),
                                       QStringLiteral("认证失败"),
                                       QStringLiteral("口令"),
                                       QStringLiteral("密码")};
// How a server whose identity cannot be verified reads in the client library's message: a
// certificate of an unknown authority or for another name, a missing file of authorities, or a
// server without TLS.
const QStringList UntrustedWords = {QStringLiteral("certificate"), QStringLiteral("does not match host name"),
                                    QStringLiteral("does not support SSL"), QStringLiteral("证书")};
const QStringList MissingDatabaseWords = {QStringLiteral("database \""), QStringLiteral("数据库 \"")};

bool isPostgresError(const QSqlError& error)
{
    return error.driverText().startsWith(PostgresDriverPrefix);
}

// A plain substring test that ignores case, so English words match in any capitalisation and the
// Chinese words match as they stand.
bool mentionsAny(const QString& text, const QStringList& words)
{
    return std::any_of(words.cbegin(), words.cend(),
                       [&text](const QString& word) { return text.contains(word, Qt::CaseInsensitive); });
}

// A failure without SQLSTATE happened in the connection: a refused login, a database that does
// not exist on the server, or a server that cannot be reached (or was lost).
StoreFault classifyConnectionMessage(const QString& message)
{
    // The tests run in order and the first match wins. A missing database needs both a database
    // word and "does not exist", and then reads as Other rather than falling through to
    // Unreachable.
    if (mentionsAny(message, MissingDatabaseWords) && message.contains(QStringLiteral("does not exist")))
        return StoreFault::Other;
    // Checked before the login words, so a message that names a certificate and also mentions a
    // failed authentication reads as Untrusted.
    if (mentionsAny(message, UntrustedWords))
        return StoreFault::Untrusted;
    if (mentionsAny(message, LoginRefusedWords))
        return StoreFault::LoginRefused;
    // Any message without a known word counts as a server that could not be reached.
    return StoreFault::Unreachable;
}

StoreFault classifyPostgresError(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    // No SQLSTATE means the failure came from the connection, so only its message text can tell
    // what happened.
    if (state.isEmpty())
        return classifyConnectionMessage(error.databaseText());
    // Classes match by prefix, so any state in the class counts, for example "08006".
    if (state.startsWith(ConnectionExceptionClass) || ServerGoneStates.contains(state))
        return StoreFault::Unreachable;
    if (state.startsWith(InvalidAuthorizationClass))
        return StoreFault::LoginRefused;
    if (LockStates.contains(state))
        return StoreFault::Locked;
    if (DamageStates.contains(state))
        return StoreFault::Damaged;
    if (state == DiskFullState)
        return StoreFault::DiskFull;
    return StoreFault::Other;
}

// Example: a native code of "1032" gives 1032 & 0xFF = 8, the read-only code. A code that is not a
// number gives -1, which matches no case and so reads as Other.
int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & PrimaryCodeMask : -1;
}

// None has no sentence. Other leaves the switch and gets the general sentence after it.
QString faultSentence(StoreFault fault)
{
    switch (fault) {
    case StoreFault::None:
        return {};
    case StoreFault::ReadOnlyFolder:
        return QStringLiteral(
            "数据库所在的文件夹不能写入（数据库需要在文件旁边建立临时文件），所以不能修改记录。"
            "数据库文件本身没有损坏，请不要删除它；请让这个文件夹可以写入，"
            "或把整个文件夹复制到可以写入的位置后再使用。");
    case StoreFault::ReadOnlyFile:
        return QStringLiteral("数据库是以只读方式打开的（文件或它所在的文件夹不能写入），所以不能修改记录。"
                              "数据库文件本身没有损坏，请不要删除它；请让文件和文件夹可以写入后再修改。");
    case StoreFault::DiskFull:
        return QStringLiteral("磁盘空间已满。数据库文件没有损坏，请不要删除它；腾出磁盘空间后再试。");
    case StoreFault::Locked:
        return QStringLiteral("数据库文件正被另一个程序使用，暂时不能写入。文件没有损坏，"
                              "请关闭另一个程序后再试。");
    case StoreFault::Damaged:
        return QStringLiteral("数据库文件已损坏，有些内容无法读出。请不要删除或覆盖这个文件，"
                              "请保留它并从备份中恢复。");
    case StoreFault::NotADatabase:
        return QStringLiteral("这个文件不是本程序的数据库（可能是别的程序的文件）。程序没有改动它，"
                              "请检查文件的名称和位置，不要用它覆盖别的文件。");
    case StoreFault::TooNew:
        return QStringLiteral("数据库由更新版本的程序创建，本程序不能使用它。文件没有被改动，"
                              "请用新版本的程序打开。");
    case StoreFault::Missing:
        return QStringLiteral("找不到数据库文件。");
    case StoreFault::Unreachable:
        return QStringLiteral("无法连接到数据库服务器，或与服务器的连接已断开，操作没有完成。"
                              "服务器上已保存的记录不受影响；请检查网络和服务器地址后再试。");
    case StoreFault::LoginRefused:
        return QStringLiteral("数据库服务器拒绝登录：用户名或密码不正确，或这个用户不能使用该数据库。"
                              "请检查后重新输入。");
    case StoreFault::Untrusted:
        return QStringLiteral("无法确认服务器的身份：服务器的证书不是受信任的证书机构签发的，"
                              "或证书上的名称与服务器地址不符，或服务器不提供加密连接。"
                              "连接已中止，密码没有发出。请向服务器的管理员要证书机构（CA）文件，"
                              "在“连接服务器”中选择它后再试。");
    case StoreFault::Other:
        break;
    }
    return QStringLiteral("数据库操作失败。数据库文件可能完好，请不要删除它。");
}

} // namespace

StoreFault ClassifySqlError(const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return StoreFault::None;
    // The PostgreSQL test comes first; every other error is read by SQLite's result codes.
    if (isPostgresError(error))
        return classifyPostgresError(error);
    switch (primaryCode(error)) {
    case SqliteBusy:
    case SqliteLocked:
        return StoreFault::Locked;
    case SqliteFull:
        return StoreFault::DiskFull;
    case SqliteCorrupt:
        return StoreFault::Damaged;
    case SqliteNotADb:
        return StoreFault::NotADatabase;
    case SqliteReadOnly:
    case SqlitePerm:
        return StoreFault::ReadOnlyFile;
    // A file that cannot be opened is first taken for a folder that cannot be written;
    // ClassifyFileError then checks the disk.
    case SqliteCantOpen:
        return StoreFault::ReadOnlyFolder;
    default:
        return StoreFault::Other;
    }
}

bool FolderOfFileIsWritable(const QString& path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).isWritable();
}

StoreFault ClassifyFileError(const QSqlError& error, const QString& path)
{
    const StoreFault fault = ClassifySqlError(error);
    // Only the two access faults are refined; every other fault stands as classified.
    if (fault != StoreFault::ReadOnlyFile && fault != StoreFault::ReadOnlyFolder)
        return fault;
    const QFileInfo file(path);
    // Checked in this order: a missing file, then the folder, then the file. When both can be
    // written, the driver's fault is kept.
    if (!file.exists())
        return StoreFault::Missing;
    if (!FolderOfFileIsWritable(path))
        return StoreFault::ReadOnlyFolder;
    if (!file.isWritable())
        return StoreFault::ReadOnlyFile;
    return fault;
}

QString StoreFaultText(StoreFault fault, const QString& detail)
{
    const QString sentence = faultSentence(fault);
    if (detail.isEmpty())
        return sentence;
    // With no sentence (None), only the detail is returned. Otherwise the detail follows the
    // sentence on a new line, in full-width parentheses.
    return sentence.isEmpty() ? detail : sentence + QStringLiteral("\n（%1）").arg(detail);
}

QString StoreFaultText(const StoreFailure& failure)
{
    return StoreFaultText(failure.fault, failure.detail);
}

QString DescribeSqlError(const QSqlError& error)
{
    // A driver refuses a statement without a word of its own only when its connection is not open
    // (a server connection that was lost).
    if (error.type() == QSqlError::NoError)
        return StoreFaultText(StoreFault::Unreachable, {});
    const StoreFault fault = ClassifySqlError(error);
    // No sentence is added for these, so the driver's own words reach the user unchanged.
    if (fault == StoreFault::None || fault == StoreFault::Other)
        return error.text();
    return StoreFaultText(fault, error.text());
}

bool Failed(StoreFailure* failure, StoreFault fault, const QString& detail)
{
    // `failure` may be null; false is returned either way.
    if (failure)
        *failure = {fault, detail};
    return false;
}

bool Failed(StoreFailure* failure, const QSqlError& error)
{
    return Failed(failure, ClassifySqlError(error), error.text());
}

} // namespace vantrel
