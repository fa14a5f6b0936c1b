#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace vantrel
{

// Date texts. A DateKey ("2015/03/05") is how days are stored in `who`.`mydate` and compared as
// text, so it must be produced byte for byte: four-digit year, month and day padded to two digits.

struct DateKeys {
    QString yearText; // "2015"
    QString monthKey; // "2015/03"
    QString dateKey;  // "2015/03/05"
};

// Monday 1 ... Sunday 7.
int WeekdayNumber(const QDate& date);
// "2015/03/05 14:07:09".
QString TimestampText(const QDateTime& dateTime);
DateKeys MakeDateKey(const QDateTime& dateTime);
inline QString DateKeyOf(const QDate& date)
{
    return MakeDateKey(QDateTime(date, QTime(0, 0))).dateKey;
}
// A full date text, "2015年03月5日" / "2015年3月5日" or a DateKey "2015/03/05", as a date;
// an invalid date for any other text and for years outside 1..9999.
QDate DateOfText(const QString& text);
// The month list's text of a month: "2015年03月".
QString MonthText(int year, int month);
// The text before the first occurrence of `separator`; empty when it is at the start or absent.
QString TextBefore(const QString& text, const QString& separator);
// The text after the first occurrence of `separator`; empty when it is absent.
QString TextAfter(const QString& text, const QString& separator);

} // namespace vantrel
