/*
 * Helpers shared by the fuzz targets. They copy the fuzzer's bytes, turn them into text by a
 * first-byte switch, abort with the broken property's name, and make one offscreen QApplication
 * per process.
 */
#include "FuzzSupport.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace vantrel::fuzz
{

QByteArray BytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString TextOf(const QByteArray& bytes)
{
    constexpr char RawUtf16 = char(0xFF);
    if (bytes.startsWith(RawUtf16)) {
        const QByteArray units = bytes.mid(1);
        // Takes units.size()/2 units, each little-endian from bytes 2i and 2i+1, so an odd
        // trailing byte is dropped: 5 bytes after 0xFF give 2 units.
        QString text(units.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(uchar(units[2 * i]) | uchar(units[2 * i + 1]) << 8));
        return text;
    }
    return QString::fromUtf8(bytes);
}

void Fail(const char* property, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, property);
    std::abort();
}

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QApplication keeps references to them for its whole life.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives as long as the process
}

} // namespace vantrel::fuzz
