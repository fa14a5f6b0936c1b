/*
 * Packs and unpacks a Colorref: red in the lowest byte, then green, then blue.
 */
#include "app/Colours.h"

namespace vantrel
{

QColor ColorOf(Colorref colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

Colorref ColorrefOf(const QColor& colour)
{
    return Colorref(colour.red()) | (Colorref(colour.green()) << 8) | (Colorref(colour.blue()) << 16);
}

} // namespace vantrel
