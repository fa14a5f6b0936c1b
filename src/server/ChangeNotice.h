#pragma once

// What the server's change triggers say on their channel (store/ServerSchema.h):
// "days" or "days:<employee>" for the day records, "roster", "legend", "holidays" (also the
// weekend option) and "settings" (welcome panel and password).

#include <QString>
#include <optional>

namespace vantrel
{

class AttendanceBook;

enum class BookChange { Days, Roster, Legend, Holidays, Settings };

struct ChangeNotice {
    BookChange kind = BookChange::Days;
    QString employee; // Days only: the one employee whose days changed; empty for any
};

// The notice a payload carries; nothing for a payload this version does not know.
std::optional<ChangeNotice> ReadChangeNotice(const QString& payload);

// Tells the book's observers of days or holidays another PC changed (the holidays are read anew).
// False for the other kinds: the windows read the roster, the legend and the settings themselves.
bool AnnounceChange(AttendanceBook& book, const ChangeNotice& notice);

} // namespace vantrel
