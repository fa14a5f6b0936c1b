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
    // ASCII takes one byte and GBK holds every unified ideograph from U+4E00 to U+9FA5 in two; only
    // other text needs the converter.
    constexpr char16_t FirstIdeograph = 0x4E00;
    constexpr char16_t LastIdeograph = 0x9FA5;
    int bytes = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            bytes += 1;
        else if (c.unicode() >= FirstIdeograph && c.unicode() <= LastIdeograph)
            bytes += 2;
        else
            return int(toGbk(text).size());
    }
    return bytes;
}

bool fitsGbk(const QString& text)
{
    return fromGbk(toGbk(text)) == text;
}

} // namespace vantrel::platform
