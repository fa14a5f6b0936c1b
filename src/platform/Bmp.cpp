#include "platform/Bmp.h"

#include <QtEndian>

namespace vantrel::platform
{
namespace
{

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int PixelOffset = FileHeaderSize + InfoHeaderSize;

int rowStride(int width)
{
    return (width * 3 + 3) & ~3;
}

void putLe16(QByteArray& out, int at, quint16 v)
{
    qToLittleEndian(v, out.data() + at);
}
void putLe32(QByteArray& out, int at, quint32 v)
{
    qToLittleEndian(v, out.data() + at);
}
quint32 le32(const QByteArray& in, int at)
{
    return qFromLittleEndian<quint32>(in.constData() + at);
}
quint16 le16(const QByteArray& in, int at)
{
    return qFromLittleEndian<quint16>(in.constData() + at);
}

} // namespace

QByteArray encodeBmp24(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    const int stride = rowStride(width);
    const int pixelBytes = stride * height;

    QByteArray out(PixelOffset + pixelBytes, '\0');
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out, 2, quint32(out.size()));
    putLe32(out, 10, PixelOffset);
    putLe32(out, 14, InfoHeaderSize);
    putLe32(out, 18, quint32(width));
    putLe32(out, 22, quint32(height));
    putLe16(out, 26, 1);
    putLe16(out, 28, 24);
    putLe32(out, 34, quint32(pixelBytes));

    for (int y = 0; y < height; ++y) {
        const uchar* src = rgb.constScanLine(height - 1 - y);
        char* dst = out.data() + PixelOffset + y * stride;
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = char(src[3 * x + 2]);
            dst[3 * x + 1] = char(src[3 * x + 1]);
            dst[3 * x + 2] = char(src[3 * x]);
        }
    }
    return out;
}

QImage decodeBmp24(const QByteArray& bytes)
{
    if (bytes.size() < PixelOffset || !bytes.startsWith("BM") || le16(bytes, 28) != 24)
        return {};
    const int width = int(le32(bytes, 18));
    const int height = int(le32(bytes, 22));
    const int offset = int(le32(bytes, 10));
    const int stride = rowStride(width);
    if (width <= 0 || height <= 0 || offset + qint64(stride) * height > bytes.size())
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        const char* src = bytes.constData() + offset + (height - 1 - y) * stride;
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = uchar(src[3 * x + 2]);
            dst[3 * x + 1] = uchar(src[3 * x + 1]);
            dst[3 * x + 2] = uchar(src[3 * x]);
        }
    }
    return image;
}

} // namespace vantrel::platform
