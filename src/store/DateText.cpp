#include "store/DateText.h"

#include <QRegularExpression>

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
    keys.dateKey = TextBefore(s, QStringLiteral(" "));
    keys.yearText = TextBefore(s, QStringLiteral("/"));
    keys.monthKey = keys.yearText + u'/' + TextBefore(TextAfter(s, QStringLiteral("/")), QStringLiteral("/"));
    return keys;
}

QDate DateOfText(const QString& text)
{
    static const QRegularExpression full(QStringLiteral("^(\\d+)年(\\d{1,2})月(\\d{1,2})日$"));
    static const QRegularExpression key(QStringLiteral("^(\\d+)/(\\d{1,2})/(\\d{1,2})$"));
    QRegularExpressionMatch m = full.match(text);
    if (!m.hasMatch())
        m = key.match(text);
    if (!m.hasMatch())
        return {};
    // A year a DateKey cannot hold is no date (QDate itself would take years in the millions).
    const int year = m.captured(1).toInt();
    if (year < 1 || year > LastYear)
        return {};
    return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
}

QString MonthText(int year, int month)
{
    return QString::number(year) + QStringLiteral("年") + twoDigits(month) + QStringLiteral("月");
}

QString TextBefore(const QString& text, const QString& separator)
{
    const qsizetype at = text.indexOf(separator);
    return at <= 0 ? QString() : text.left(at);
}

QString TextAfter(const QString& text, const QString& separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + separator.size());
}

} // namespace vantrel
