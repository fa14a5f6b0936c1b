/*
 * Compares the two fixed headers of a BMP file against the values a plain uncompressed 24-bit
 * picture of the given size must have. The fields are read little-endian at fixed offsets and
 * compared in table order, so the text names the first field that differs. An empty text means
 * every field matched.
 */
#include "support/BmpChecks.h"

#include <QtEndian>

namespace vantrel::test
{

QString Bmp24HeaderMismatch(const QByteArray& bytes, const QSize& size)
{
    // The 14-byte file header plus the 40-byte info header make 54 bytes. This check also keeps
    // every read below inside the buffer.
    if (bytes.size() < 54 || !bytes.startsWith("BM"))
        return QStringLiteral("not a BMP file");
    const auto le32 = [&bytes](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const auto le16 = [&bytes](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const struct {
        const char* field;
        quint32 actual;
        quint32 expected;
    } fields[] = {
        {"file size", le32(2), quint32(bytes.size())},
        {"reserved", le32(6), 0},
        {"pixel offset", le32(10), 54},
        {"info header size", le32(14), 40},
        {"width", le32(18), quint32(size.width())},
        {"height", le32(22), quint32(size.height())},
        {"planes", le16(26), 1},
        {"bits per pixel", le16(28), 24},
        {"compression", le32(30), 0},
    };
    // The first mismatch is reported, for example "width is 100, not 200".
    for (const auto& f : fields) {
        if (f.actual != f.expected)
            return QStringLiteral("%1 is %2, not %3")
                .arg(QLatin1String(f.field))
                .arg(f.actual)
                .arg(f.expected);
    }
    return {};
}

} // namespace vantrel::test
