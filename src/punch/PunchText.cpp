/*
 * Parses the date and time texts of punch files with a Scanner that walks a string view from left
 * to right. Each public reader trims its text, runs scanDate, skipWeekday or scanTime, and accepts
 * only when the scanner reached the end, so trailing text makes the result null. The Cell readers
 * choose between a cell's stored date or number and its text, and SplitPunchTimes cuts a cell at
 * whitespace and passes each word to appendTimes.
 */
#include "punch/PunchText.h"

#include <cmath>

namespace vantrel
{

namespace
{

constexpr int SecondsPerDay = 24 * 60 * 60;
constexpr qsizetype RunTogetherTimeLength = 5; // "08:58"

// Reads `text` from left to right.
class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_at >= m_text.size(); }
    QStringView rest() const { return m_text.mid(m_at); }

    // A number of `minDigits` to `maxDigits` ASCII digits; -1 when there is none. `count` (when
    // given) receives the digits read.
    int number(int minDigits, int maxDigits, int* count = nullptr)
    {
        // Reads at most `maxDigits` digits, so a longer run is left for the next read; digits are
        // consumed even when there are fewer than `minDigits` and the result is -1.
        int value = 0;
        int digits = 0;
        while (!atEnd() && digits < maxDigits && m_text[m_at] >= u'0' && m_text[m_at] <= u'9') {
            value = value * 10 + (m_text[m_at].unicode() - u'0');
            ++m_at;
            ++digits;
        }
        if (count)
            *count = digits;
        return digits >= minDigits ? value : -1;
    }
    // Steps over one character of `any`; false when the next is none of them.
    bool skipOne(QStringView any)
    {
        if (atEnd() || !any.contains(m_text[m_at]))
            return false;
        ++m_at;
        return true;
    }
    void skipSpaces()
    {
        while (!atEnd() && m_text[m_at].isSpace())
            ++m_at;
    }
    bool skipText(QStringView word)
    {
        if (!rest().startsWith(word))
            return false;
        m_at += word.size();
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

QDate scanDate(Scanner& scan)
{
    int yearDigits = 0;
    int year = scan.number(2, 4, &yearDigits);
    // A year of 2 or 4 digits is accepted: one digit fails through minDigits and three are refused
    // here. The separators are -, /, . or 年 and 月, and a trailing 日 is optional.
    if (year < 0 || yearDigits == 3 || !scan.skipOne(u"-/.年"))
        return {};
    const int month = scan.number(1, 2);
    if (month < 0 || !scan.skipOne(u"-/.月"))
        return {};
    const int day = scan.number(1, 2);
    if (day < 0)
        return {};
    scan.skipOne(u"日");
    if (yearDigits == 2)
        year += 2000;
    return QDate(year, month, day);
}

// A weekday after a date: 星期二, 周二, (二) or （二）.
void skipWeekday(Scanner& scan)
{
    static const QStringView days = u"一二三四五六日天";
    // Works on a copy so the position moves only when a whole weekday matched; otherwise the
    // caller's scanner is left where it was.
    Scanner tried = scan;
    tried.skipSpaces();
    if ((tried.skipText(u"星期") || tried.skipText(u"周")) && tried.skipOne(days)) {
        scan = tried;
        return;
    }
    if (tried.skipOne(u"(（") && tried.skipOne(days) && tried.skipOne(u")）"))
        scan = tried;
}

QTime scanTime(Scanner& scan)
{
    const int hour = scan.number(1, 2);
    if (hour < 0 || !scan.skipOne(u":："))
        return {};
    const int minute = scan.number(2, 2);
    if (minute < 0)
        return {};
    // Seconds are optional and read on a copy: 08:58 keeps the position after the minutes, while a
    // colon without two digits after it, as in 08:58:3, makes the whole time invalid.
    int second = 0;
    Scanner tried = scan;
    if (tried.skipOne(u":：")) {
        second = tried.number(2, 2);
        if (second < 0)
            return {};
        scan = tried;
    }
    return QTime(hour, minute, second);
}

QTime timeOfDayFraction(double fraction)
{
    if (!std::isfinite(fraction) || fraction < 0 || fraction >= 1)
        return {};
    // Rounds to whole seconds and caps at the day's last second: 0.375 gives 32400 seconds,
    // 09:00:00, and a fraction that rounds to 86400 stays 23:59:59.
    const int seconds = qMin(int(std::lround(fraction * SecondsPerDay)), SecondsPerDay - 1);
    return QTime(0, 0).addSecs(seconds);
}

// The times of one word of a cell: one time, or times of five characters each run together.
bool appendTimes(QStringView word, QVector<QTime>* times)
{
    const QTime single = PunchTime(word);
    if (single.isValid()) {
        times->append(single);
        return true;
    }
    // Run-together times need every time to be exactly five characters: 08:5818:02 splits into
    // 08:58 and 18:02, while 8:5818:02 has nine characters and is refused.
    if (word.size() % RunTogetherTimeLength != 0)
        return false;
    for (qsizetype at = 0; at < word.size(); at += RunTogetherTimeLength) {
        const QTime time = PunchTime(word.mid(at, RunTogetherTimeLength));
        if (!time.isValid())
            return false;
        times->append(time);
    }
    return true;
}

} // namespace

QDate PunchDate(QStringView text)
{
    Scanner scan(text.trimmed());
    const QDate date = scanDate(scan);
    skipWeekday(scan);
    scan.skipSpaces();
    return scan.atEnd() ? date : QDate();
}

QTime PunchTime(QStringView text)
{
    Scanner scan(text.trimmed());
    const QTime time = scanTime(scan);
    return scan.atEnd() ? time : QTime();
}

QDateTime PunchDateTime(QStringView text)
{
    Scanner scan(text.trimmed());
    const QDate date = scanDate(scan);
    if (!date.isValid())
        return {};
    skipWeekday(scan);
    if (!scan.skipOne(u"T"))
        scan.skipSpaces();
    const QTime time = scanTime(scan);
    scan.skipSpaces();
    if (!time.isValid() || !scan.atEnd())
        return {};
    return QDateTime(date, time);
}

bool SplitPunchTimes(QStringView text, QVector<QTime>* times)
{
    // `times` is cleared first; on a false return it still holds the times appended before the
    // failing word.
    times->clear();
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at].isSpace()) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        if (!appendTimes(text.mid(at, end - at), times))
            return false;
        at = end;
    }
    return true;
}

bool IsNoPunchText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == u"-" || trimmed == u"--" || trimmed == u"—" || trimmed == u"——" ||
           trimmed == u"未打卡" || trimmed == u"无";
}

QString PunchWho(QStringView text)
{
    const auto invisible = [](QChar c) {
        return c.isSpace() || c == QChar(0xFEFF) || (c >= QChar(0x200B) && c <= QChar(0x200D)) ||
               c == QChar(0x2060);
    };
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && invisible(text[first]))
        ++first;
    while (end > first && invisible(text[end - 1]))
        --end;
    return text.mid(first, end - first).toString();
}

QString CompactHeaderText(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    // Unlike PunchWho, whitespace is removed everywhere, so a header broken over two lines
    // compares equal to its one-line form.
    for (const QChar c : text)
        if (!c.isSpace())
            compact += c;
    return compact;
}

QDate CellDate(const TableCell& cell)
{
    return cell.date.isValid() ? cell.date : PunchDate(cell.text);
}

QTime CellTime(const TableCell& cell, bool* nextDay)
{
    if (nextDay)
        *nextDay = false;
    // A number with no stored date is a fraction of a day; a number stored as a date falls through
    // to its text.
    if (cell.isNumber && !cell.date.isValid())
        return timeOfDayFraction(cell.number);
    QStringView text = QStringView(cell.text).trimmed();
    if (text.startsWith(u"次日")) {
        if (nextDay)
            *nextDay = true;
        // 次日 is two characters; what follows is read as an ordinary time.
        text = text.mid(2);
    }
    return PunchTime(text);
}

QDateTime CellDateTime(const TableCell& cell)
{
    if (cell.isNumber && cell.date.isValid()) {
        // Only the fractional part of the date number becomes the time: a value ending in .5 gives
        // 12:00:00 on the cell's date.
        const QTime time = timeOfDayFraction(cell.number - std::floor(cell.number));
        return time.isValid() ? QDateTime(cell.date, time) : QDateTime();
    }
    return PunchDateTime(cell.text);
}

} // namespace vantrel
