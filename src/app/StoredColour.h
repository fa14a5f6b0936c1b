#pragma once

#include <QtGlobal>

namespace vantrel
{

// Colours as stored: 0x00BBGGRR, red in the low byte. Drawing code turns them into QColor
// (app/Colours.h).
using Colorref = quint32;
constexpr Colorref White = 0xFFFFFF;

} // namespace vantrel
