/*
 * Turns the bytes of an iCalendar file into holiday days, refusing the whole file on any
 * structural problem. ReadIcsHolidays checks the size and looks for NUL bytes, strips a UTF-8 byte
 * order mark and hands the unfolded lines to a Reader. The Reader splits each line with parseLine
 * and tracks BEGIN/END nesting in takeLine. Each closed VEVENT's DTSTART, DTEND and SUMMARY go to
 * daysOfEvent, which appends one Holiday per day or has the event counted as skipped. read then
 * merges duplicate dates and sets the user's error text when it refuses.
 */
#include "holidays/IcsReader.h"

#include <QHash>
#include <QStringList>
#include <optional>

namespace vantrel
{
namespace
{

// Caps the days collected across all events; going past it makes read report TooLarge rather than
// Incomplete.
constexpr int MaxHolidayDays = 20000;
const QString NotCalendar = QStringLiteral("所选文件不是 iCalendar（.ics）日历文件，未导入任何内容。");
const QString Incomplete = QStringLiteral("日历文件不完整或格式有误，未导入任何内容。");
const QString NoAllDayEvents = QStringLiteral("日历文件中没有全天的节假日事件，未导入任何内容。");
const QString TooLarge = QStringLiteral("文件过大，不是节假日日历，未导入任何内容。");

// The value keeps the file's case, so SUMMARY text stays as written.
struct ContentLine {
    QString name;   // upper case
    QString params; // upper case, after the name's ";"
    QString value;
};

// Physical lines joined back into logical ones: a line starting with a space or tab continues
// the one before it.
QStringList unfoldedLines(const QString& text)
{
    QStringList lines;
    // Exactly one leading space or tab is dropped from a continuation; e.g. "SUMMARY:国庆" followed
    // by " 节" gives "SUMMARY:国庆节".
    for (QString line : text.split(u'\n')) {
        // Strips the CR of CRLF endings so values do not end in a carriage return.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!lines.isEmpty() && (line.startsWith(u' ') || line.startsWith(u'\t')))
            lines.last().append(QStringView(line).mid(1));
        else
            lines.append(line);
    }
    return lines;
}

// Splits "NAME;PARAM=x:value" at the first colon outside double quotes.
bool parseLine(const QString& line, ContentLine* out)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Quotes toggle, so a colon inside a quoted parameter value does not split the line.
        if (c == u'"')
            quoted = !quoted;
        else if (c == u':' && !quoted) {
            const QString head = line.left(i).toUpper();
            const qsizetype semicolon = head.indexOf(u';');
            out->name = semicolon < 0 ? head : head.left(semicolon);
            out->params = semicolon < 0 ? QString() : head.mid(semicolon + 1);
            // Everything after the first unquoted colon, later colons included, is the value; e.g.
            // "DTSTART;VALUE=DATE:20250101" gives name DTSTART, params VALUE=DATE and value
            // 20250101.
            out->value = line.mid(i + 1);
            // A line such as ":x" has no name and is refused.
            return !out->name.isEmpty();
        }
    }
    // A line with no unquoted colon is not a content line.
    return false;
}

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash is an escape only when a character follows it; a trailing lone backslash is
        // kept.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out.append(text[i]);
            continue;
        }
        const QChar next = text[++i];
        // "\n" and "\N" become a space so a summary stays on one line; any other escaped
        // character, such as "\," or "\;", is kept without its backslash.
        out.append(next == u'n' || next == u'N' ? QChar(u' ') : next);
    }
    return out.trimmed();
}

// "20250101" (a date value); invalid for a date-time or anything else.
QDate dateValue(const ContentLine& line)
{
    const QString value = line.value.trimmed();
    // Eight characters exclude date-times such as "20250101T000000Z"; a VALUE=DATE-TIME parameter
    // is refused even with an eight-character value.
    if (value.size() != 8 || line.params.contains(QStringLiteral("VALUE=DATE-TIME")))
        return {};
    for (QChar c : value) {
        // isDigit also accepts non-ASCII digits, so the code-point check keeps only 0–9.
        if (!c.isDigit() || c.unicode() > 0x7f)
            return {};
    }
    // fromString rejects impossible dates such as 20250230 by giving an invalid date.
    return QDate::fromString(value, QStringLiteral("yyyyMMdd"));
}

struct Event {
    std::optional<ContentLine> start;
    std::optional<ContentLine> end;
    QString summary;
};

// The days of one event; false when it is not an all-day event of a sensible length.
bool daysOfEvent(const Event& event, QList<Holiday>* days)
{
    if (!event.start)
        return false;
    const QDate first = dateValue(*event.start);
    if (!first.isValid())
        return false;
    // Without DTEND the event covers its start day alone.
    int count = 1;
    if (event.end) {
        const QDate end = dateValue(*event.end);
        // DTEND is exclusive: it must fall after the start and at most MaxHolidayEventDays later.
        if (!end.isValid() || end <= first || first.daysTo(end) > MaxHolidayEventDays)
            return false;
        // e.g. DTSTART 20251001 and DTEND 20251008 give 7 days, 1 to 7 October.
        count = int(first.daysTo(end));
    }
    const HolidayKind kind = event.summary.contains(u'班') ? HolidayKind::WorkingDay : HolidayKind::DayOff;
    for (int i = 0; i < count; ++i)
        days->append({first.addDays(i), kind, event.summary});
    return true;
}

class Reader
{
public:
    bool read(const QStringList& lines, IcsResult* result);

private:
    bool takeLine(const ContentLine& line, IcsResult* result);

    // Counts BEGINs after BEGIN:VCALENDAR, which read consumes itself, so 0 means directly inside
    // the calendar.
    int m_depth = 0; // components open inside the calendar
    bool m_inCalendar = false;
    bool m_calendarEnded = false;
    // Properties count only at this depth, so a DTSTART of a component nested in the event is
    // ignored.
    int m_eventDepth = 0; // depth of the open VEVENT, 0 when none
    Event m_event;
    QList<Holiday> m_days;
};

bool Reader::takeLine(const ContentLine& line, IcsResult* result)
{
    const QString value = line.value.trimmed().toUpper();
    if (line.name == QLatin1String("BEGIN")) {
        ++m_depth;
        // A VEVENT opened inside an open VEVENT does not start a new event; only the outer one is
        // collected.
        if (value == QLatin1String("VEVENT") && m_eventDepth == 0) {
            m_eventDepth = m_depth;
            m_event = Event();
        }
        // A nesting depth of 64 refuses the file, which bounds a file of endless BEGIN lines.
        return m_depth < 64;
    }
    if (line.name == QLatin1String("END")) {
        // An END at depth 0 closes the calendar; any other name there refuses the file.
        if (m_depth == 0) {
            m_calendarEnded = value == QLatin1String("VCALENDAR");
            return m_calendarEnded;
        }
        if (m_depth == m_eventDepth) {
            // The component opened as the event must close as VEVENT, or the file counts as
            // incomplete.
            if (value != QLatin1String("VEVENT"))
                return false;
            // An unusable event does not refuse the file; it is only counted.
            if (!daysOfEvent(m_event, &m_days))
                ++result->skippedEvents;
            m_eventDepth = 0;
        }
        --m_depth;
        // Checked at each END, so collecting stops once the days pass MaxHolidayDays, and read
        // then reports TooLarge.
        return m_days.size() <= MaxHolidayDays;
    }
    if (m_eventDepth != 0 && m_depth == m_eventDepth) {
        if (line.name == QLatin1String("DTSTART"))
            m_event.start = line;
        else if (line.name == QLatin1String("DTEND"))
            m_event.end = line;
        else if (line.name == QLatin1String("SUMMARY"))
            m_event.summary = unescaped(line.value);
    }
    return true;
}

bool Reader::read(const QStringList& lines, IcsResult* result)
{
    for (const QString& text : lines) {
        // Blank lines, including one left by a trailing newline, are skipped anywhere.
        if (text.trimmed().isEmpty())
            continue;
        ContentLine line;
        if (!parseLine(text, &line)) {
            // An unparsable line before the calendar opens means the file is not a calendar; after
            // it opens, the file is damaged.
            result->error = m_inCalendar ? Incomplete : NotCalendar;
            return false;
        }
        if (!m_inCalendar) {
            // The first non-blank line must be BEGIN:VCALENDAR; it opens the calendar without
            // raising m_depth.
            if (line.name != QLatin1String("BEGIN") ||
                line.value.trimmed().toUpper() != QLatin1String("VCALENDAR")) {
                result->error = NotCalendar;
                return false;
            }
            m_inCalendar = true;
            continue;
        }
        // Reading stops at the first parsable line after END:VCALENDAR.
        if (m_calendarEnded)
            break;
        if (!takeLine(line, result)) {
            // takeLine fails for too deep a nesting, a wrong END or too many days; only the last
            // of these gets its own message.
            result->error = m_days.size() > MaxHolidayDays ? TooLarge : Incomplete;
            return false;
        }
    }
    // Reached for a file of nothing but blank lines.
    if (!m_inCalendar) {
        result->error = NotCalendar;
        return false;
    }
    // A file cut off before END:VCALENDAR is refused even when it holds complete events.
    if (!m_calendarEnded) {
        result->error = Incomplete;
        return false;
    }
    // A day named by two events keeps the later one, in the place of its first mention.
    QHash<QDate, qsizetype> place;
    // e.g. days A, B, A2 with A2 on A's date give A2, B: the second event replaces the first in
    // slot 0.
    for (const Holiday& day : std::as_const(m_days)) {
        const auto found = place.constFind(day.day);
        if (found == place.constEnd()) {
            place.insert(day.day, result->days.size());
            result->days.append(day);
        } else {
            result->days[*found] = day;
        }
    }
    // With no events, or every event skipped, there is nothing to import, and that is refused too.
    if (result->days.isEmpty()) {
        result->error = NoAllDayEvents;
        return false;
    }
    return true;
}

} // namespace

IcsResult ReadIcsHolidays(const QByteArray& bytes)
{
    IcsResult result;
    // Checked before decoding, so an oversized file is never converted to text.
    if (bytes.size() > MaxIcsBytes) {
        result.error = TooLarge;
        return result;
    }
    // A NUL byte marks a binary file, which is refused before UTF-8 decoding.
    if (bytes.contains('\0')) {
        result.error = NotCalendar;
        return result;
    }
    QByteArray body = bytes;
    // Dropping the byte order mark lets the first line match BEGIN:VCALENDAR.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    Reader reader;
    result.ok = reader.read(unfoldedLines(QString::fromUtf8(body)), &result);
    // A refused file yields no days, so the import is all or nothing.
    if (!result.ok)
        result.days.clear();
    return result;
}

} // namespace vantrel
