// Holiday calendars (.ics) as days: a refused file yields no days and says why; a read one yields
// distinct valid days whose kind follows their name, and writing them out as a calendar of their
// own reads back the same.

#include "FuzzSupport.h"

#include "holidays/IcsReader.h"

#include <QSet>

using namespace vantrel;

namespace
{

QByteArray calendarOf(const QList<Holiday>& days)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (const Holiday& day : days) {
        QString summary = day.title;
        summary.replace(u'\\', QStringLiteral("\\\\"));
        text +=
            "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:" + day.day.toString(QStringLiteral("yyyyMMdd")).toLatin1() +
            "\r\nSUMMARY:" + summary.toUtf8() + "\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::BytesOf(data, size);
    const IcsResult result = ReadIcsHolidays(bytes);
    FUZZ_CHECK(result.ok == result.error.isEmpty());
    FUZZ_CHECK(result.ok == !result.days.isEmpty());
    FUZZ_CHECK(result.skippedEvents >= 0);
    if (!result.ok)
        return 0;

    QSet<QDate> seen;
    for (const Holiday& day : result.days) {
        FUZZ_CHECK(day.day.isValid());
        FUZZ_CHECK(!seen.contains(day.day));
        seen.insert(day.day);
        FUZZ_CHECK((day.kind == HolidayKind::WorkingDay) == day.title.contains(u'班'));
        FUZZ_CHECK(day.title == day.title.trimmed());
    }

    const QByteArray written = calendarOf(result.days);
    if (written.size() > MaxIcsBytes)
        return 0; // many long-named days: more than a reader takes
    const IcsResult again = ReadIcsHolidays(written);
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.skippedEvents == 0);
    FUZZ_CHECK(again.days == result.days);
    return 0;
}
