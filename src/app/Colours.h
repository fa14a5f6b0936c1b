#pragma once

#include <QColor>
#include <QtGlobal>

namespace vantrel
{

// Colours as stored: 0x00BBGGRR, red in the low byte.
using Colorref = quint32;
constexpr Colorref White = 0xFFFFFF;

QColor ColorOf(Colorref colour);
Colorref ColorrefOf(const QColor& colour);

} // namespace vantrel
