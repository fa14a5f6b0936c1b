#pragma once

#include "app/Colours.h"

#include <QString>
#include <array>

class QLabel;

namespace vantrel
{

class MainWindow;
class RecordSet;

// Table `colorset`: row n, in stored order, is category n.
inline const QString LegendTable = QStringLiteral("colorset");
inline const QString ColourField = QStringLiteral("colors");
inline const QString CaptionField = QStringLiteral("biaoti");

// Writes missing legend pictures "0.bmp".."8.bmp" into DataFolder and applies the stored
// categories to the main window's legend labels.
void LoadLegend(MainWindow& window);

// The path of legend picture n (0..8): DataFolder + "n.bmp".
// A legend picture larger than this is not read (a default one has 2,550 bytes).
constexpr qint64 MaxLegendPictureBytes = 256 * 1024;
QString LegendImagePath(int n);
// The bytes of default legend picture n (0..8): a 52 x 16 24-bit BMP. Picture 0 is plain
// white; pictures 1..8 show the default caption in black on the default swatch in a black frame.
QByteArray DefaultLegendImage(int n);
// Writes every missing legend picture with its default; existing files are left as they are.
// False, with the reasons, when a picture could not be written.
bool WriteMissingLegendImages(QString* error = nullptr);

// Applies the eight `colorset` rows to eight labels in category order: label n takes row n's
// caption and colour unless the caption has fewer than 2 GBK bytes. A stored colour outside
// 0..0xFFFFFF gives the category's default colour. False, with the reason,
// when the rows cannot be read.
bool ApplyLegendRows(RecordSet& records, const std::array<QLabel*, 8>& labels, QString* error = nullptr);

// The colour a stored StatusCode text is drawn in: the background of legend label n for the
// category n the text names (CategoryOfStatus in store/StoredValues.h), white when it names none.
Colorref ColourOfStatus(const QString& codeText);

// The first legend category (1..8) whose label has exactly this colour; 0 when none has.
int StatusOfColour(Colorref colour);

} // namespace vantrel
