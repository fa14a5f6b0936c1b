/*
 * Parses the program's holiday table, groups its rows by notice year and completes each year with
 * the statutory days that its rules give. load reads the resource into m_rows through
 * ReadHolidayTable. years and daysOfYear then select rows by NoticeYearOf, and daysOfYear adds the
 * statutory days through WithStatutoryDays. PlanBuiltInImport compares the chosen rows against a
 * stored calendar, and MarkStatutoryDays sets the statutory flag on rows read from elsewhere.
 */
#include "holidays/BuiltInHolidays.h"

#include "holidays/StatutoryDays.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace vantrel
{
namespace
{

const QString DayFormat = QStringLiteral("yyyy-MM-dd");
const QByteArray Header = "date,name,kind";
constexpr int FieldsPerLine = 3;
// The table is small (about 700 lines); anything much larger is not it.
constexpr qint64 MaxTableBytes = 1 << 20;

bool refuse(QString* error, int line, const QString& why)
{
    *error = QStringLiteral("节假日表第 %1 行%2").arg(line).arg(why);
    return false;
}

bool kindOfText(const QString& text, HolidayKind* kind)
{
    for (HolidayKind candidate : {HolidayKind::DayOff, HolidayKind::WorkingDay}) {
        if (text == HolidayKindText(candidate)) {
            *kind = candidate;
            return true;
        }
    }
    return false;
}

void sortByDay(QList<Holiday>* rows)
{
    std::sort(rows->begin(), rows->end(), [](const Holiday& a, const Holiday& b) { return a.day < b.day; });
}

} // namespace

bool ReadHolidayTable(const QByteArray& bytes, QList<Holiday>* rows, QString* error)
{
    QList<QByteArray> lines = bytes.split('\n');
    // A final newline leaves an empty last piece, which is dropped so it is not read as a bad
    // line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    // The header is compared trimmed, so a trailing carriage return from CRLF line ends still
    // matches; each data line is trimmed the same way below.
    if (lines.isEmpty() || lines.constFirst().trimmed() != Header)
        return refuse(error, 1, QStringLiteral("不是表头 %1").arg(QString::fromLatin1(Header)));
    QList<Holiday> read;
    QSet<QDate> days;
    for (int n = 1; n < lines.size(); ++n) {
        // A title that holds a comma gives more than three fields, so its line is refused.
        const QStringList fields = QString::fromUtf8(lines[n]).trimmed().split(u',');
        Holiday holiday;
        if (fields.size() != FieldsPerLine)
            return refuse(error, n + 1, QStringLiteral("不是“日期,名称,类型”三项"));
        holiday.day = QDate::fromString(fields[0], DayFormat);
        holiday.title = fields[1];
        if (!holiday.day.isValid())
            return refuse(error, n + 1, QStringLiteral("的日期无效：%1").arg(fields[0]));
        if (!kindOfText(fields[2], &holiday.kind))
            return refuse(error, n + 1, QStringLiteral("的类型不是休息日或调休上班：%1").arg(fields[2]));
        if (days.contains(holiday.day))
            return refuse(error, n + 1, QStringLiteral("的日期重复：%1").arg(fields[0]));
        days.insert(holiday.day);
        read.append(holiday);
    }
    *rows = read;
    // Reached only when every line passed; a refused table leaves *rows, and so m_rows in read(),
    // as it was.
    return true;
}

int NoticeYearOf(const QDate& day)
{
    // For example, a December day of year Y belongs to the notice of Y + 1, and a November day to
    // that of Y.
    return day.month() == 12 ? day.year() + 1 : day.year();
}

QList<Holiday> WithStatutoryDays(QList<Holiday> rows, int noticeYear)
{
    // Maps each day to its row, so a statutory day already present is found without a scan;
    // appended days are entered as well.
    QHash<QDate, qsizetype> rowOfDay;
    for (qsizetype n = 0; n < rows.size(); ++n)
        rowOfDay.insert(rows[n].day, n);
    for (const StatutoryDay& statutory : StatutoryDaysOfYear(noticeYear)) {
        const auto found = rowOfDay.constFind(statutory.day);
        // A missing statutory day is added as a statutory day off. A day off already present is
        // only marked, and a working day already present is left as it is.
        if (found == rowOfDay.constEnd()) {
            rowOfDay.insert(statutory.day, rows.size());
            rows.append({statutory.day, HolidayKind::DayOff, statutory.name, true});
        } else if (rows[*found].kind == HolidayKind::DayOff) {
            rows[*found].statutory = true;
        }
    }
    sortByDay(&rows);
    return rows;
}

bool BuiltInHolidays::load(QString* error)
{
    QFile file(BuiltInHolidaysResource);
    // A table larger than 1 MiB is treated like a missing one and gets the same message.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxTableBytes) {
        *error = QStringLiteral("程序缺少内置的节假日表");
        return false;
    }
    return read(file.readAll(), error);
}

bool BuiltInHolidays::read(const QByteArray& bytes, QString* error)
{
    return ReadHolidayTable(bytes, &m_rows, error);
}

QList<int> BuiltInHolidays::years() const
{
    QList<int> years;
    for (const Holiday& row : m_rows) {
        if (!years.contains(NoticeYearOf(row.day)))
            years.append(NoticeYearOf(row.day));
    }
    std::sort(years.begin(), years.end());
    return years;
}

QList<Holiday> BuiltInHolidays::daysOfYear(int year) const
{
    QList<Holiday> rows;
    for (const Holiday& row : m_rows) {
        if (NoticeYearOf(row.day) == year)
            rows.append(row);
    }
    // A notice year with no rows stays empty, so statutory days are never added for a year the
    // table lacks.
    return rows.isEmpty() ? rows : WithStatutoryDays(rows, year);
}

QList<Holiday> NewBookHolidays(int year)
{
    BuiltInHolidays builtIn;
    QString unread;
    if (!builtIn.load(&unread))
        return {};
    // The load error is dropped; the caller sees only an empty list.
    return builtIn.daysOfYear(year) + builtIn.daysOfYear(year + 1);
}

BuiltInImport PlanBuiltInImport(const HolidayCalendar& present, const QList<Holiday>& builtIn)
{
    BuiltInImport plan;
    for (const Holiday& row : builtIn) {
        const Holiday* stored = present.holiday(row.day);
        // Rows equal to the stored ones are skipped. A new day goes into store only; a changed one
        // also goes into kindsLost when its kind differs.
        if (stored && *stored == row)
            continue;
        plan.store.append(row);
        if (stored && stored->kind != row.kind)
            plan.kindsLost.append(*stored);
    }
    return plan;
}

QList<Holiday> MarkStatutoryDays(QList<Holiday> days, const HolidayCalendar& present)
{
    for (Holiday& day : days) {
        const Holiday* stored = present.holiday(day.day);
        // Only days off can be statutory, so any other kind ends up false even if it came in
        // marked. A day off is statutory if it is marked, if its stored row is, or if the rules
        // say so.
        day.statutory = day.kind == HolidayKind::DayOff &&
                        (day.statutory || (stored && stored->statutory) || IsStatutoryDay(day.day));
    }
    return days;
}

} // namespace vantrel
