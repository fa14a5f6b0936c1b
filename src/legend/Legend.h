#pragma once

// The legend pictures "0.bmp".."8.bmp" in the data folder, which the report page shows.

#include "legend/LegendStore.h"

#include <QByteArray>
#include <QString>

namespace vantrel
{

// The path of legend picture n (0..8) in the data folder (which ends in "/"): "<folder>n.bmp".
QString LegendImagePath(const QString& dataFolder, int n);
// A legend picture larger than this is not read (a default one has 2,550 bytes).
constexpr qint64 MaxLegendPictureBytes = 256 * 1024;
// The bytes of default legend picture n (0..8): a 52 x 16 24-bit BMP. Picture 0 is plain
// white; pictures 1..8 show the default caption in black on the default swatch in a black frame.
QByteArray DefaultLegendImage(int n);
// Writes every missing legend picture with its default; existing files are left as they are.
// False, with the reasons, when a picture could not be written.
bool WriteMissingLegendImages(const QString& dataFolder, QString* error = nullptr);

} // namespace vantrel
