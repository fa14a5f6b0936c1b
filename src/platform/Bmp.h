#pragma once

#include <QByteArray>
#include <QImage>

namespace vantrel::platform
{

// A Windows BMP file of 24 bits per pixel: 14-byte file header, 40-byte info header
// (positive height, one plane, no compression), then bottom-up rows in blue-green-red order,
// each padded to a multiple of 4 bytes.
QByteArray encodeBmp24(const QImage& image);

// Reads the pixels of a file made by encodeBmp24 (or any uncompressed bottom-up 24-bit BMP whose
// sides are at most 16384 pixels); null for any other bytes, whatever their headers claim.
QImage decodeBmp24(const QByteArray& bytes);

} // namespace vantrel::platform
