#include "platform/Bmp.h"

#include <QtEndian>

#include <optional>

namespace vantrel::platform
{
namespace
{

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int PixelOffset = FileHeaderSize + InfoHeaderSize;

// Widths and heights beyond this are refused: no picture this program reads comes near it, and
// every row and pixel offset below stays far inside an int.
constexpr qint64 MaxSide = 1 << 14;
// The info header sizes of the format's versions (40, 52, 56, 108, 124 bytes) all start with the
// fields read here.
constexpr quint32 LargestInfoHeader = 124;
constexpr quint16 BitsPerPixel = 24;
constexpr quint32 Uncompressed = 0;

qint64 rowStride(qint64 width)
{
    return (width * 3 + 3) & ~qint64(3);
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

// Where the rows of a checked file lie.
struct PixelLayout {
    int width = 0;
    int height = 0;
    int stride = 0;
    int offset = 0;
};

// The pixel layout of an uncompressed bottom-up 24-bit file whose headers and rows all lie within
// `bytes`; nothing for any other file.
std::optional<PixelLayout> readHeader(const QByteArray& bytes)
{
    if (bytes.size() < PixelOffset || !bytes.startsWith("BM"))
        return {};
    const quint32 fileSize = le32(bytes, 2);
    const quint32 offset = le32(bytes, 10);
    const quint32 infoSize = le32(bytes, 14);
    // Signed fields: a negative height would mean top-down rows, which this reader does not take.
    const qint64 width = qint32(le32(bytes, 18));
    const qint64 height = qint32(le32(bytes, 22));
    if (fileSize > quint64(bytes.size()) || infoSize < InfoHeaderSize || infoSize > LargestInfoHeader)
        return {};
    if (le16(bytes, 26) != 1 || le16(bytes, 28) != BitsPerPixel || le32(bytes, 30) != Uncompressed)
        return {};
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return {};
    const qint64 stride = rowStride(width);
    if (offset < FileHeaderSize + infoSize || offset + stride * height > bytes.size())
        return {};
    return PixelLayout{int(width), int(height), int(stride), int(offset)};
}

} // namespace

QByteArray encodeBmp24(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    const int stride = int(rowStride(width));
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
    const std::optional<PixelLayout> layout = readHeader(bytes);
    if (!layout)
        return {};
    QImage image(layout->width, layout->height, QImage::Format_RGB888);
    if (image.isNull())
        return {}; // more pixels than memory holds
    for (int y = 0; y < layout->height; ++y) {
        const char* src = bytes.constData() + layout->offset + (layout->height - 1 - y) * layout->stride;
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < layout->width; ++x) {
            dst[3 * x] = uchar(src[3 * x + 2]);
            dst[3 * x + 1] = uchar(src[3 * x + 1]);
            dst[3 * x + 2] = uchar(src[3 * x]);
        }
    }
    return image;
}

} // namespace vantrel::platform
