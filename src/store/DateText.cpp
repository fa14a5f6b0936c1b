/*
 * Builds and parses the date texts of the store. TimestampText formats a date-time with
 * zero-padded fields, and MakeDateKey cuts the date key, year and month out of that one text, so
 * every key shares its format. DateOfText reads back either the Chinese full-date form or the
 * slash key.
 */
#include "store/DateText.h"

#include "store/TextScan.h"

namespace vantrel
{
namespace
{

constexpr int LastYear = 9999;

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

int WeekdayNumber(const QDate& date)
{
    return date.dayOfWeek();
}

QString TimestampText(const QDateTime& dateTime)
{
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return QString::number(d.year()) + u'/' + twoDigits(d.month()) + u'/' + twoDigits(d.day()) + u' ' +
           twoDigits(t.hour()) + u':' + twoDigits(t.minute()) + u':' + twoDigits(t.second());
}

DateKeys MakeDateKey(const QDateTime& dateTime)
{
    const QString s = TimestampText(dateTime);
    DateKeys keys;
    // For "2015/03/05 14:07:09" this gives dateKey "2015/03/05", yearText "2015" and monthKey
    // "2015" + "/" + "03" = "2015/03".
    keys.dateKey = TextBefore(s, QStringLiteral(" "));
    keys.yearText = TextBefore(s, QStringLiteral("/"));
    keys.monthKey = keys.yearText + u'/' + TextBefore(TextAfter(s, QStringLiteral("/")), QStringLiteral("/"));
    return keys;
}

QDate DateOfText(const QString& text)
{
    // "2015年3月5日" or the key "2015/03/05"; months and days have one or two digits.
    const auto read = [&text](QStringView afterYear, QStringView afterMonth, QStringView afterDay, int* year,
                              int* month, int* day) {
        TextScan scan(text);
        return scan.takeDigits(1, -1, year) && scan.take(afterYear) && scan.takeDigits(1, 2, month) &&
               scan.take(afterMonth) && scan.takeDigits(1, 2, day) && scan.take(afterDay) && scan.atEnd();
    };
    int year = 0;
    int month = 0;
    int day = 0;
    // The Chinese form is tried first, then the slash key, which has nothing after its day; any
    // text left over makes a form fail.
    if (!read(u"年", u"月", u"日", &year, &month, &day) && !read(u"/", u"/", u"", &year, &month, &day))
        return {};
    // A year a DateKey cannot hold is no date (QDate itself would take years in the millions).
    if (year < 1 || year > LastYear)
        return {};
    // A month or day out of range, such as month 13, still yields an invalid QDate here.
    return QDate(year, month, day);
}

QString MonthText(int year, int month)
{
    return QString::number(year) + QStringLiteral("年") + twoDigits(month) + QStringLiteral("月");
}

QString TextBefore(const QString& text, const QString& separator)
{
    const qsizetype at = text.indexOf(separator);
    // A separator at position 0 also gives an empty result, the same as an absent one.
    return at <= 0 ? QString() : text.left(at);
}

QString TextAfter(const QString& text, const QString& separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + separator.size());
}

} // namespace vantrel
