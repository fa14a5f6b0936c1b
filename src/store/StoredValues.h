#pragma once

// How values read from the attendance database are understood, the same way by every reader:
// the calendar, the status menu, the legend, the report and the tally.

#include <QString>
#include <array>

namespace vantrel
{

// Attendance categories a stored status can name: 1..StatusCategoryCount.
constexpr int StatusCategoryCount = 8;

// The category (1..8) a stored status text (`who`.`myinfo`) names, 0 when it names none. Only a
// plain decimal number, spaces around it ignored, names a category: "3", " 3 " and "03" are 3;
// "0", "", "9", "-1", "+3", "3.9", "1e3" and "3abc" name none. A day that names none is drawn
// white, shows no caption and the white picture, and is counted nowhere.
int CategoryOfStatus(const QString& statusText);

// Colours as stored, 0x00BBGGRR: red in the low byte.
constexpr quint32 MaxStoredColour = 0xFFFFFF;

// The colours of the categories in a new database (category n is entry n - 1).
inline constexpr std::array<quint32, StatusCategoryCount> DefaultCategoryColours = {
    255, 8454143, 8421631, 12632256, 40704, 16746496, 12615935, 12582847,
};

// A stored colour (`colorset`.`colors`, read as text): the whole number when it lies in
// 0..0xFFFFFF; `fallback` for anything else (negative, larger, fractional, empty or not a number).
quint32 StoredColour(const QString& storedText, quint32 fallback);

// A stored text as it may be shown in a caption, a list or a file name: NUL characters, which
// would end the text early there, become U+FFFD. Other characters are kept.
QString DisplayText(const QString& stored);

} // namespace vantrel
