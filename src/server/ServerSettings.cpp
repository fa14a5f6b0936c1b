/*
 * Keeps one server address as a JSON object in a settings file. readSettings and writeSettings are
 * the only file access, and the public functions combine them: loading honours openAtStart,
 * LastServerAddress ignores it, forgetting rewrites the file with openAtStart false, and an old
 * plaintext password is moved to the secret store. toJson has no password key, so every rewrite
 * drops one.
 */
#include "server/ServerSettings.h"

#include "platform/Files.h"
#include "server/ServerSecrets.h"
#include "store/RecordSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantrel
{
namespace
{

const QString FileName = QStringLiteral("server.json");
const QString HostKey = QStringLiteral("host");
const QString PortKey = QStringLiteral("port");
const QString DatabaseKey = QStringLiteral("database");
const QString UserKey = QStringLiteral("user");
// Only files of older versions hold a password; it is moved out (MovePasswordOutOfSettings).
const QString PasswordKey = QStringLiteral("password");
const QString KeepPasswordKey = QStringLiteral("keepPassword");
const QString RequireTlsKey = QStringLiteral("requireTls");
const QString CaFileKey = QStringLiteral("caFile");
// Absent in files written to open the server; false once the user went back to the local file.
const QString OpenAtStartKey = QStringLiteral("openAtStart");

QJsonObject toJson(const ServerAddress& address)
{
    // The password is not among these keys; openAtStart is added by writeSettings, and only when
    // false.
    QJsonObject json{
        {HostKey, address.host},
        {PortKey, address.port},
        {DatabaseKey, address.database},
        {UserKey, address.user},
        {KeepPasswordKey, address.keepPassword},
        {RequireTlsKey, address.requireTls},
    };
    if (!address.caFile.isEmpty())
        json.insert(CaFileKey, address.caFile);
    return json;
}

ServerAddress fromJson(const QJsonObject& json)
{
    ServerAddress address;
    address.host = json.value(HostKey).toString();
    // Missing or mistyped values take defaults: port DefaultServerPort, keepPassword false,
    // requireTls true (a file without the key asks for encryption), strings empty.
    address.port = json.value(PortKey).toInt(DefaultServerPort);
    address.database = json.value(DatabaseKey).toString();
    address.user = json.value(UserKey).toString();
    address.keepPassword = json.value(KeepPasswordKey).toBool(false);
    address.requireTls = json.value(RequireTlsKey).toBool(true);
    address.caFile = json.value(CaFileKey).toString();
    return address;
}

QString unreadable(const QString& path, const QString& why)
{
    return QStringLiteral("服务器设置文件 %1 无法读取（%2）。可以在“文件 → 连接服务器…”中重新设置。")
        .arg(QDir::toNativeSeparators(path), why);
}

// Reads whichever address the file holds, with whether start-up opens it and the password an
// older version kept in it.
bool readSettings(const QString& path, std::optional<ServerAddress>* address, bool* openAtStart,
                  QString* error, std::optional<QString>* oldPassword = nullptr)
{
    // Reset first so a failure leaves no address behind; a missing file is not a failure but true
    // with no address, and then openAtStart is left untouched.
    address->reset();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, unreadable(path, file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Catches both unparsable text (a null document) and valid JSON that is not an object.
    if (!document.isObject())
        return Fail(error, unreadable(path, parseError.errorString()));
    const ServerAddress read = fromJson(document.object());
    // Host, database and user are required; the port is not checked.
    if (read.host.isEmpty() || read.database.isEmpty() || read.user.isEmpty())
        return Fail(error, unreadable(path, QStringLiteral("缺少主机、数据库或用户名")));
    *address = read;
    *openAtStart = document.object().value(OpenAtStartKey).toBool(true);
    // Filled whenever the key exists, even holding an empty string, so the caller can tell an old
    // password field from none.
    if (oldPassword && document.object().contains(PasswordKey))
        *oldPassword = document.object().value(PasswordKey).toString();
    return true;
}

bool writeSettings(const QString& path, const ServerAddress& address, bool openAtStart, QString* error)
{
    QJsonObject json = toJson(address);
    // True is written by leaving the key out, which the reader's default of true turns back into
    // true.
    if (!openAtStart)
        json.insert(OpenAtStartKey, false);
    return platform::Files::instance().writePrivate(path, QJsonDocument(json).toJson(), error);
}

} // namespace

QString ServerSettingsFile(const QString& configFolder)
{
    return QDir(configFolder).filePath(FileName);
}

bool LoadServerAddress(const QString& path, std::optional<ServerAddress>* address, QString* error)
{
    bool openAtStart = true;
    if (!readSettings(path, address, &openAtStart, error))
        return false;
    // The file itself stays, so LastServerAddress can still offer this address to the forms.
    if (!openAtStart)
        address->reset();
    return true;
}

ServerAddress LastServerAddress(const QString& configFolder)
{
    std::optional<ServerAddress> saved;
    bool openAtStart = true;
    if (!configFolder.isEmpty())
        readSettings(ServerSettingsFile(configFolder), &saved, &openAtStart, nullptr);
    return saved.value_or(ServerAddress{});
}

bool ForgetServerAtStartUp(const QString& path, QString* error)
{
    std::optional<ServerAddress> saved;
    bool openAtStart = true;
    if (!readSettings(path, &saved, &openAtStart, error))
        return false;
    if (!saved)
        return true;
    // The kept password goes from the store, and the file is rewritten not kept and not opened at
    // start-up.
    if (saved->keepPassword)
        ForgetServerPassword(*saved);
    saved->keepPassword = false;
    return writeSettings(path, *saved, false, error);
}

bool MovePasswordOutOfSettings(const QString& path, QString* notice, QString* password)
{
    std::optional<ServerAddress> saved;
    std::optional<QString> oldPassword;
    bool openAtStart = true;
    // An unreadable file or one without a password key is left as it is with true;
    // LoadServerAddress reports read errors later.
    if (!readSettings(path, &saved, &openAtStart, nullptr, &oldPassword) || !saved || !oldPassword)
        return true;
    ServerAddress address = *saved;
    address.password = *oldPassword;
    QString why;
    // Example: keepPassword true with password "x" and the store refusing gives kept false, so
    // keepPassword false is written; with keepPassword false the store is never tried and the
    // rewrite simply drops the password.
    const bool kept =
        !address.keepPassword || address.password.isEmpty() || KeepServerPassword(address, &why);
    address.keepPassword = address.keepPassword && kept && !address.password.isEmpty();
    QString error;
    if (!writeSettings(path, address, openAtStart, &error))
        return Fail(notice, QStringLiteral("服务器设置文件 %1 中还以明文保存着密码，但无法改写这个文件：%2\n"
                                           "请删除这个文件，再重新连接服务器。")
                                .arg(QDir::toNativeSeparators(path), error));
    if (!kept && notice)
        *notice = QStringLiteral("服务器设置文件中以明文保存的密码已删除，但没能转存到密码保管服务：%1\n"
                                 "下次连接服务器时需要再输入密码。")
                      .arg(why);
    // Returned even when it could not be kept, so this run can still connect with it.
    if (password)
        *password = *oldPassword;
    return true;
}

bool SaveServerAddress(const QString& path, const ServerAddress& address, QString* error)
{
    platform::Files& files = platform::Files::instance();
    const QString folder = QFileInfo(path).absolutePath();
    if (!files.makeFolder(folder))
        return Fail(error, QStringLiteral("无法建立文件夹 %1，服务器设置没有保存。").arg(folder));
    // Saving always means start-up opens this address again (openAtStart key omitted).
    return writeSettings(path, address, true, error);
}

} // namespace vantrel
