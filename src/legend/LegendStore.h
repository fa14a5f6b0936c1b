#pragma once

// The legend as stored (table `colorset`) and the colour lookups every view makes from it.
// Widget-free.

#include "app/StoredColour.h"

#include <QSqlDatabase>
#include <QString>
#include <array>

namespace vantrel
{

// Table `colorset`: row n, in stored order, is category n.
inline const QString LegendTable = QStringLiteral("colorset");
inline const QString ColourField = QStringLiteral("colors");
inline const QString CaptionField = QStringLiteral("biaoti");

struct LegendEntry {
    QString caption;
    Colorref colour = White;
    bool operator==(const LegendEntry&) const = default;
};
// Entry n - 1 is category n.
using LegendEntries = std::array<LegendEntry, 8>;

// The legend before anything is read: the design captions and the default colours.
LegendEntries DesignLegend();

// Reads the eight `colorset` rows in category order over `legend`: entry n takes row n's caption
// and colour unless the caption has fewer than 2 GBK bytes. A stored colour outside 0..0xFFFFFF
// gives the category's default colour. False, with the reason, when the rows cannot be read or
// fewer than eight are stored (the rows there are still taken).
bool ReadLegend(QSqlDatabase db, LegendEntries* legend, QString* error);

// Stores the legend in one transaction, provided the rows still hold `expected` (what the editor
// started from; rows read as ReadLegend reads them over `expected`). `conflict` (when given) is set when they
// no longer do: nothing is stored then.
bool WriteLegend(QSqlDatabase db, const LegendEntries& expected, const LegendEntries& legend, bool* conflict,
                 QString* error);

// The colour a stored StatusCode text is drawn in: category n's colour for the category the text
// names (CategoryOfStatus in store/StoredValues.h), white when it names none.
Colorref ColourOfStatus(const LegendEntries& legend, const QString& codeText);

// The first category (1..8) with exactly this colour; 0 when none has.
int StatusOfColour(const LegendEntries& legend, Colorref colour);

} // namespace vantrel
