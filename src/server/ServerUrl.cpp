#include "server/ServerUrl.h"

#include "store/RecordSet.h"

#include <QUrl>
#include <QUrlQuery>

namespace vantrel
{
namespace
{

const QStringList Schemes = {QStringLiteral("postgresql://"), QStringLiteral("postgres://")};
const QString SslModeKey = QStringLiteral("sslmode");
const QString CaFileKey = QStringLiteral("sslrootcert");
constexpr int HighestPort = 65535;

// Percent escapes are decoded from the UTF-8 bytes, so "%2Frun%2Fpostgresql" becomes
// "/run/postgresql".
QString decoded(const QString& part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

QString withoutScheme(const QString& url)
{
    for (const QString& scheme : Schemes) {
        if (url.startsWith(scheme, Qt::CaseInsensitive))
            return url.mid(scheme.size());
    }
    return {};
}

// "host", "host:port", "[::1]:port"; the port text is empty when none is given.
bool splitHostAndPort(const QString& text, QString* host, QString* port)
{
    // A bracketed host is taken as written, without percent-decoding, and only ":port" or nothing
    // may follow the ']'. For example, "[::1]:5433" gives host "::1" and port "5433".
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return false;
        *host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return false;
        *port = rest.mid(1);
        return true;
    }
    // The last colon splits off the port, so "h:5432" gives "h" and "5432". With no colon the port
    // text stays empty.
    const qsizetype colon = text.lastIndexOf(u':');
    *host = decoded(colon < 0 ? text : text.left(colon));
    *port = colon < 0 ? QString() : text.mid(colon + 1);
    return true;
}

bool readPort(const QString& text, int* port, QString* error)
{
    // An empty port text leaves *port as it was.
    if (text.isEmpty())
        return true;
    bool ok = false;
    const int number = text.toInt(&ok);
    // toInt fails on non-digits and on overflow, and the range check rejects 0, so "0" and "70000"
    // are both refused.
    if (!ok || number < 1 || number > HighestPort)
        return Fail(error,
                    QStringLiteral("服务器地址中的端口“%1”不对：应为 1 到 65535 之间的数字。").arg(text));
    *port = number;
    return true;
}

bool readOptions(const QString& query, ServerAddress* address, QString* error)
{
    // Keys and values arrive fully decoded. A key given twice keeps its last value.
    for (const auto& [key, value] : QUrlQuery(query).queryItems(QUrl::FullyDecoded)) {
        if (key == CaFileKey) {
            address->caFile = value;
            continue;
        }
        // Any key other than sslrootcert and sslmode fails the whole parse.
        if (key != SslModeKey)
            return Fail(
                error,
                QStringLiteral("服务器地址中的参数“%1”不认识：只能写 sslmode 和 sslrootcert。").arg(key));
        // The values are compared case-sensitively, and require and verify-full set the same flag.
        if (value == QStringLiteral("disable"))
            address->requireTls = false;
        else if (value == QStringLiteral("require") || value == QStringLiteral("verify-full"))
            address->requireTls = true;
        else
            return Fail(
                error,
                QStringLiteral("服务器地址中的 sslmode=%1 不认识：只能写 disable、require 或 verify-full。")
                    .arg(value));
    }
    return true;
}

} // namespace

QString PasswordInUrlText()
{
    return QStringLiteral("服务器地址中不能写密码：命令行上的内容本机的其他用户都能看到。"
                          "请去掉地址中的“:密码”，改用以下任一种方式：\n"
                          "· 不写密码，连接时程序会弹出密码框让您输入；\n"
                          "· 把密码写进 .pgpass 文件（或用 PGPASSFILE 环境变量指定这个文件）；\n"
                          "· 用 PGPASSWORD 环境变量提供密码。");
}

bool ParseServerUrl(const QString& url, ServerAddress* address, QString* error)
{
    const QString rest = withoutScheme(url.trimmed());
    if (rest.isEmpty())
        return Fail(error,
                    QStringLiteral("服务器地址应写成 postgresql://用户名@主机/数据库，现在是：%1").arg(url));
    const qsizetype question = rest.indexOf(u'?');
    const QString path = question < 0 ? rest : rest.left(question);
    const qsizetype slash = path.indexOf(u'/');
    const QString authority = slash < 0 ? path : path.left(slash);
    // The last '@' is used, so "a%40b@h" and "a@b@h" both keep everything before it as the user. A
    // result of 0 or less means there is no '@' or nothing before it.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at <= 0)
        return Fail(error, QStringLiteral("服务器地址缺少用户名：应写成 postgresql://用户名@主机/数据库。"));

    ServerAddress read;
    const QString userInfo = authority.left(at);
    // Any colon is refused, even the empty password in "u:@h".
    const qsizetype colon = userInfo.indexOf(u':');
    if (colon >= 0)
        return Fail(error, PasswordInUrlText());
    read.user = decoded(userInfo);
    QString port;
    if (read.user.isEmpty())
        return Fail(error, QStringLiteral("服务器地址缺少用户名：应写成 postgresql://用户名@主机/数据库。"));
    // The host must be non-empty after splitting, so "u@:5432/db" fails here.
    if (!splitHostAndPort(authority.mid(at + 1), &read.host, &port) || read.host.isEmpty())
        return Fail(error, QStringLiteral("服务器地址缺少主机名：应写成 postgresql://用户名@主机/数据库。"));
    if (!readPort(port, &read.port, error))
        return false;
    // The database is everything after the first slash. The check runs after decoding, so both
    // "u@h/a/b" and "u@h/a%2Fb" are refused.
    read.database = slash < 0 ? QString() : decoded(path.mid(slash + 1));
    if (read.database.isEmpty() || read.database.contains(u'/'))
        return Fail(error,
                    QStringLiteral("服务器地址缺少数据库名：应写成 postgresql://用户名@主机/数据库。"));
    if (question >= 0 && !readOptions(rest.mid(question + 1), &read, error))
        return false;
    *address = read;
    return true;
}

QString ServerAddressText(const ServerAddress& address)
{
    // A host containing a colon is bracketed so the port stays separable, and the port is always
    // written. For example, host "::1" with port 5432 gives "u@[::1]:5432/db".
    const QString host = address.host.contains(u':') ? u'[' + address.host + u']' : address.host;
    return QStringLiteral("%1@%2:%3/%4").arg(address.user, host).arg(address.port).arg(address.database);
}

} // namespace vantrel
