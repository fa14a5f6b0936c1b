#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace vantrel::test
{

// Checks a 24-bit BMP file's headers: "BM", file size, zero reserved words, pixel data at 54,
// a 40-byte info header with `size`, one plane, 24 bits per pixel and no compression.
// Empty when all hold, else the first field that does not.
QString Bmp24HeaderMismatch(const QByteArray& bytes, const QSize& size);

} // namespace vantrel::test
