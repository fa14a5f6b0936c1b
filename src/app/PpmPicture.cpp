/*
 * Parses binary PPM bytes into an RGB image. A HeaderReader walks the header's blank-separated
 * words and skips comments. readP6 checks the sides and the maximum value, and imageFromRows
 * copies the raw rows into the image. Any failure along the way yields a null image, which
 * PpmPixmap turns into a null pixmap.
 */
#include "app/PpmPicture.h"

#include <QFile>
#include <cstring>

namespace vantrel
{
namespace
{

// Bounds each side of an image built from a header's numbers to 1..4096 pixels.
constexpr int LargestSide = 4096;

// Reads a header through its words: blanks between them, '#' to the end of a line is a comment.
class HeaderReader
{
public:
    explicit HeaderReader(QByteArrayView bytes) : m_bytes(bytes) {}

    // At the end of the bytes this returns an empty view, which number turns into -1.
    QByteArrayView word()
    {
        skipBlanks();
        const qsizetype start = m_at;
        while (m_at < m_bytes.size() && !isBlank(m_bytes[m_at]))
            ++m_at;
        return m_bytes.sliced(start, m_at - start);
    }

    int number()
    {
        bool ok = false;
        const int value = word().toByteArray().toInt(&ok);
        // -1 marks a missing or non-numeric word; validSide and the maximum-value check both
        // reject it.
        return ok ? value : -1;
    }

    // The pixels start after the single blank that ends the header's last word.
    QByteArrayView pixelsAfterOneBlank() const
    {
        // A header whose last word has no blank after it leaves no pixels, so imageFromRows
        // returns null.
        if (m_at >= m_bytes.size() || !isBlank(m_bytes[m_at]))
            return {};
        return m_bytes.sliced(m_at + 1);
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipBlanks()
    {
        while (m_at < m_bytes.size()) {
            // A comment stops before its newline; the next pass then skips that newline as a
            // blank.
            if (m_bytes[m_at] == '#') {
                while (m_at < m_bytes.size() && m_bytes[m_at] != '\n')
                    ++m_at;
            } else if (isBlank(m_bytes[m_at])) {
                ++m_at;
            } else {
                return;
            }
        }
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

bool validSide(int side)
{
    return side >= 1 && side <= LargestSide;
}

QImage imageFromRows(QByteArrayView pixels, int width, int height)
{
    // Computed as qsizetype so the size cannot overflow int: a 4096-wide image needs 12288 bytes a
    // row, and 4096 such rows need 50331648 bytes.
    const qsizetype rowBytes = qsizetype(width) * 3;
    // Bytes beyond the last row are ignored.
    if (pixels.size() < rowBytes * height)
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels.data() + rowBytes * y, size_t(rowBytes));
    return image;
}

QImage readP6(HeaderReader& header)
{
    const int width = header.number();
    const int height = header.number();
    // Only 255 is accepted, matching the one byte a channel that Format_RGB888 copies.
    const int maxValue = header.number();
    if (!validSide(width) || !validSide(height) || maxValue != 255)
        return {};
    return imageFromRows(header.pixelsAfterOneBlank(), width, height);
}

} // namespace

QImage ReadPpm(QByteArrayView bytes)
{
    HeaderReader header(bytes);
    const QByteArrayView magic = header.word();
    // Any other magic word, including an empty one, gives a null image.
    return magic == "P6" ? readP6(header) : QImage();
}

QPixmap PpmPixmap(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QPixmap::fromImage(ReadPpm(file.readAll()));
}

} // namespace vantrel
