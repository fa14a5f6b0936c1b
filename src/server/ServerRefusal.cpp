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

// The refusals of a write a copy may meet, by SQLSTATE code or class; a lost connection, a refused
// login, a full disk and the like have the store's own texts (StoreError.h).
constexpr StateClass StateClasses[] = {
    {"23", u"数据违反了数据表的约束（例如同一员工同一天有两条记录，或缺少必填的值）"},
    {"22", u"数据的格式或大小不符合数据表的字段"},
    {"42501", u"这个用户没有写入该数据库的权限"},
    {"42", u"服务器上的数据表与本程序的不一致"},
    {"40", u"服务器因并发冲突撤销了这次操作，请再试一次"},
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
    const StoreFault fault = ClassifySqlError(error);
    if (!isSqlState(code) || (fault != StoreFault::Other && fault != StoreFault::None))
        return DescribeSqlError(error);
    for (const StateClass& state : StateClasses) {
        if (code.startsWith(QLatin1String(state.prefix)))
            return QStringLiteral("%1。\n服务器的说明：%2").arg(QString::fromUtf16(state.text), error.text());
    }
    return QStringLiteral("服务器拒绝了这次操作。\n服务器的说明：%1").arg(error.text());
}

} // namespace vantrel
