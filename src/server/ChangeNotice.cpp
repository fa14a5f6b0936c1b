/*
 * Turns a notification payload into a ChangeNotice and passes day and holiday notices on to the
 * AttendanceBook. A payload is a kind name, optionally followed by a colon and more text; only
 * "days" keeps that text, as the employee.
 */
#include "server/ChangeNotice.h"

#include "model/AttendanceBook.h"

#include <QHash>

namespace vantrel
{
namespace
{

// A notice about days names no dates: every day counts as changed.
const QDate EarliestDay(1900, 1, 1);
const QDate LatestDay(9999, 12, 31);

} // namespace

std::optional<ChangeNotice> ReadChangeNotice(const QString& payload)
{
    static const QHash<QString, BookChange> kinds = {
        {QStringLiteral("days"), BookChange::Days},
        {QStringLiteral("roster"), BookChange::Roster},
        {QStringLiteral("legend"), BookChange::Legend},
        {QStringLiteral("holidays"), BookChange::Holidays},
        {QStringLiteral("settings"), BookChange::Settings},
    };
    // Everything before the first colon names the kind: "days:A" gives Days for A, "roster:x"
    // gives Roster with the rest ignored, and an unknown name gives nothing.
    const qsizetype colon = payload.indexOf(u':');
    const QString name = colon < 0 ? payload : payload.left(colon);
    const auto kind = kinds.constFind(name);
    if (kind == kinds.cend())
        return std::nullopt;
    ChangeNotice notice{*kind, {}};
    if (*kind == BookChange::Days && colon >= 0)
        notice.employee = payload.mid(colon + 1);
    return notice;
}

bool AnnounceChange(AttendanceBook& book, const ChangeNotice& notice)
{
    if (notice.kind == BookChange::Holidays) {
        book.reloadHolidays(nullptr);
        // The options table announces itself here: the pay period's settings live in it.
        book.reloadPaySettings(nullptr);
        return true;
    }
    if (notice.kind != BookChange::Days)
        return false;
    // An empty employee stands for every name on the roster, each announced over the whole range
    // from EarliestDay to LatestDay.
    book.announceDays(notice.employee.isEmpty() ? book.roster() : QStringList{notice.employee}, EarliestDay,
                      LatestDay);
    return true;
}

} // namespace vantrel
