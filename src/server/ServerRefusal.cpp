#include "server/ServerRefusal.h"

#include "store/StoreError.h"

#include <QSqlError>

namespace vantrel
{
namespace
{

struct StateClass {
    const char* prefix; // the first characters of the SQLSTATE code
    const char16_t* text;
};

// The classes of SQLSTATE codes a copy may meet (PostgreSQL's Appendix A).
constexpr StateClass StateClasses[] = {
    {"23", u"数据违反了数据表的约束（例如同一员工同一天有两条记录，或缺少必填的值）"},
    {"22", u"数据的格式或大小不符合数据表的字段"},
    {"08", u"与服务器的连接中断了"},
    {"57", u"服务器中止了这次操作（可能正在关闭）"},
    {"53", u"服务器的资源不足（例如磁盘已满）"},
    {"42501", u"这个用户没有写入该数据库的权限"},
    {"28", u"服务器拒绝了登录（用户名或密码不对，或不允许这台电脑登录）"},
    {"3D000", u"服务器上没有这个数据库"},
    {"42", u"服务器上的数据表与本程序的不一致"},
    {"40", u"服务器因并发冲突撤销了这次操作，请再试一次"},
    {"25", u"服务器上的事务状态不对"},
};

// A code of five letters and digits, as PostgreSQL's are (SQLite's are numbers below 10,000).
bool isSqlState(const QString& code)
{
    return code.size() == 5;
}

} // namespace

QString DescribeRefusal(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (!isSqlState(code))
        return DescribeSqlError(error);
    for (const StateClass& state : StateClasses) {
        if (code.startsWith(QLatin1String(state.prefix)))
            return QStringLiteral("%1。\n服务器的说明：%2").arg(QString::fromUtf16(state.text), error.text());
    }
    return QStringLiteral("服务器拒绝了这次操作。\n服务器的说明：%1").arg(error.text());
}

} // namespace vantrel
