#include "platform/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vantrel::platform
{

QByteArray toGbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromGbk(const QByteArray& bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

int gbkLength(const QString& text)
{
    return int(toGbk(text).size());
}

bool fitsGbk(const QString& text)
{
    return fromGbk(toGbk(text)) == text;
}

} // namespace vantrel::platform
