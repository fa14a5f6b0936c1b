/*
 * Converts between the stored Colorref form and QColor.
 */
#pragma once

#include "app/StoredColour.h"

#include <QColor>

namespace vantrel
{

QColor ColorOf(Colorref colour);
Colorref ColorrefOf(const QColor& colour);

} // namespace vantrel
