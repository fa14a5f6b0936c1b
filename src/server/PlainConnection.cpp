/*
 * An unencrypted address needs confirmation only when TLS is off and IsThisMachine does not
 * recognise its host.
 */
#include "server/PlainConnection.h"

#include "store/ServerConnect.h"

namespace vantrel
{

bool IsPlainToOtherMachine(const ServerAddress& address)
{
    return !address.requireTls && !IsThisMachine(address.host);
}

QString PlainConnectionQuestion(const QString& host)
{
    return QStringLiteral("不加密时，密码和考勤数据会以明文经过网络传到 %1，网络上的其他人可能看到或篡改。\n"
                          "只有在这个网络可信时才应关闭加密。确定不加密吗？")
        .arg(host);
}

} // namespace vantrel
