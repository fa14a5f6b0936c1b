// The payroll counts of a period: working days due across 2026's Spring Festival (with the working
// Saturdays 14 and 28 February) and 国庆, within 入职/离职; present, absent and leave halves; overtime
// split by the kind of day it was marked on.

#include "payroll/PayrollColumns.h"

#include <QTest>

using namespace vantrel;

namespace
{

// Parses ISO date text. Every date in this file goes through it.
QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Status codes as the marked days and the present lists use them. AnnualKind is the leave kind
// given with Leave.
constexpr int Working = 1;  // 正常上班
constexpr int Leave = 2;    // 休假
constexpr int Absence = 4;  // 缺勤
constexpr int Overtime = 6; // 普通加班
constexpr int HolidayOvertime = 7;
constexpr int Late = 8; // 迟到
constexpr int AnnualKind = 3;

// Inserts `days` consecutive DayOff holidays from `first` onward. Only the dates listed in
// `statutory` are flagged statutory; the others are ordinary days off.
void addDaysOff(HolidayCalendar* calendar, const char* first, int days, const QVector<QDate>& statutory)
{
    for (int n = 0; n < days; ++n) {
        Holiday holiday{day(first).addDays(n), HolidayKind::DayOff, QStringLiteral("节日"), false};
        holiday.statutory = statutory.contains(holiday.day);
        calendar->insert(holiday);
    }
}

// 2026: 春节 15–23 February off (除夕 to 初三 statutory), 14 and 28 February worked; 国庆 1–7 October
// off (1–3 statutory), 20 September and 10 October worked.
HolidayCalendar calendar2026()
{
    HolidayCalendar calendar;
    // Adding 9 days from 15 February covers the 15th to the 23rd, and of these only the 16th to
    // the 19th are statutory.
    addDaysOff(&calendar, "2026-02-15", 9,
               {day("2026-02-16"), day("2026-02-17"), day("2026-02-18"), day("2026-02-19")});
    addDaysOff(&calendar, "2026-10-01", 7, {day("2026-10-01"), day("2026-10-02"), day("2026-10-03")});
    // A WorkingDay entry makes a weekend date due. For example, Saturday 14 February is counted as
    // a workday.
    for (const char* worked : {"2026-02-14", "2026-02-28", "2026-09-20", "2026-10-10"})
        calendar.insert(Holiday{day(worked), HolidayKind::WorkingDay, QStringLiteral("调休上班"), false});
    return calendar;
}

// Both dates default to invalid, which the rows use for an employee with no hiring or leaving
// date.
Employee employee(const QDate& hired = {}, const QDate& left = {})
{
    Employee person;
    person.name = QStringLiteral("甲");
    person.hired = hired;
    person.left = left;
    return person;
}

// Sets only the morning half. The counts below show that PayrollOf gives such a day two halves of
// that status.
MarkedDay whole(const char* date, int status, int kind = 0)
{
    return {day(date), DayMark{HalfMark{status, kind}, {}}};
}

// Morning and afternoon marks that differ, each counting as one half.
MarkedDay split(const char* date, HalfMark morning, HalfMark afternoon)
{
    return {day(date), DayMark{morning, afternoon}};
}

} // namespace

// Registers MarkedDay so it can serve as a QTest data column in overtimeSplit_data.
Q_DECLARE_METATYPE(vantrel::MarkedDay)

class PayrollColumnsTest : public QObject
{
    Q_OBJECT
private slots:
    void workingDaysDue_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("hired");
        QTest::addColumn<QDate>("left");
        QTest::addColumn<int>("days");
        // 20 weekdays, 6 of them off for 春节, 2 Saturdays worked.
        QTest::newRow("February") << day("2026-02-01") << day("2026-02-28") << QDate() << QDate() << 16;
        // From 26 January to 25 February there are 18 days due.
        QTest::newRow("pay period 2026-02 from the 26th")
            << day("2026-01-26") << day("2026-02-25") << QDate() << QDate() << 18;
        // 1 February 2026 is a Sunday. From Tuesday the 10th onward, the due days are the 10th to
        // the 13th (4), the 24th to the 27th (4) and the working Saturdays 14 and 28 (2), giving
        // 10.
        QTest::newRow("February, joined on the 10th")
            << day("2026-02-01") << day("2026-02-28") << day("2026-02-10") << QDate() << 10;
        // Joining on the 17th, inside the holiday, leaves Tuesday 24 to Friday 27 February and
        // Saturday the 28th, giving 5.
        QTest::newRow("February, joined in the holiday")
            << day("2026-02-01") << day("2026-02-28") << day("2026-02-17") << QDate() << 5;
        // 22 weekdays, 5 of them off for 国庆, Saturday 10 October worked.
        QTest::newRow("October") << day("2026-10-01") << day("2026-10-31") << QDate() << QDate() << 18;
        // September has 22 weekdays, and the WorkingDay on Sunday 20 September adds one, giving
        // 23.
        QTest::newRow("September with its working Sunday")
            << day("2026-09-01") << day("2026-09-30") << QDate() << QDate() << 23;
        // 1 October 2026 is a Thursday. The 1st to the 7th are off, so leaving on the 9th leaves
        // only the 8th and the 9th.
        QTest::newRow("October, left on the 9th")
            << day("2026-10-01") << day("2026-10-31") << QDate() << day("2026-10-09") << 2;
        QTest::newRow("left before the period")
            << day("2026-10-01") << day("2026-10-31") << QDate() << day("2026-09-30") << 0;
        QTest::newRow("joined after the period")
            << day("2026-10-01") << day("2026-10-31") << day("2026-11-02") << QDate() << 0;
        // This row covers a period that spans two calendar years, with no holidays in it.
        QTest::newRow("across the year's end from the 26th")
            << day("2026-12-26") << day("2027-01-25") << QDate() << QDate() << 21;
    }
    void workingDaysDue()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDate, hired);
        QFETCH(QDate, left);
        QFETCH(int, days);
        const PayrollCounts counts =
            PayrollOf({first, last}, calendar2026(), DefaultPresentStatuses, employee(hired, left), {});
        // Days due are compared as halves, so 16 days give 32. With no marked days, every due half
        // has to be absent.
        QCOMPARE(counts.dueHalves, days * HalvesPerDay);
        QCOMPARE(counts.absentHalves, days * HalvesPerDay); // nothing recorded: all absent
    }

    // February has 16 days due, which is 32 halves. 16 February is a holiday, and 30 January lies
    // outside the period.
    void presentAbsentAndLeave()
    {
        const QVector<MarkedDay> days = {
            whole("2026-02-02", Working),
            whole("2026-02-03", Late),
            whole("2026-02-04", Leave, AnnualKind),
            split("2026-02-05", {Working, 0}, {Absence, 0}),
            whole("2026-02-06", Overtime), // worked, and overtime
            split("2026-02-09", {Leave, AnnualKind}, {Late, 0}),
            whole("2026-02-14", Working), // the working Saturday
            whole("2026-02-16", Working), // on a holiday: present, not due
            whole("2026-01-30", Working), // outside the period
        };
        const PayrollCounts counts = PayrollOf({day("2026-02-01"), day("2026-02-28")}, calendar2026(),
                                               DefaultPresentStatuses, employee(), days);
        QCOMPARE(counts.dueHalves, 32);
        QCOMPARE(counts.presentHalves, 2 + 2 + 1 + 1 + 2 + 2);
        // Accounted for on the days due: 2 + 2 + 2 + 1 + 2 + 2 + 2 = 13 halves; the rest is absent.
        QCOMPARE(counts.absentHalves, 32 - 13);
        // Only 6 February's overtime falls on a workday, and it counts both of its halves.
        QCOMPARE(counts.overtimeOn(PayDayKind::Workday), 2);

        // Another choice of present categories: 迟到 no longer counts, 缺勤 does.
        const PayrollCounts chosen = PayrollOf({day("2026-02-01"), day("2026-02-28")}, calendar2026(),
                                               {Working, Absence}, employee(), days);
        // With {Working, Absence}, the 8 present halves are 2 February's two, both halves of 5
        // February, 14 February's two and 16 February's two. The 16th is present even though it is
        // not due. 6 February's Overtime halves stay accounted for but are not present.
        QCOMPARE(chosen.presentHalves, 2 + 1 + 1 + 2 + 2);
        // 3 February and the afternoon of the 9th are no longer accounted for, 5 February's afternoon is.
        QCOMPARE(chosen.absentHalves, 32 - 13 + 2 + 1 - 1);
    }

    // The kind of day decides the column, not the status. The WorkingDay on 14 February makes it a
    // workday. Non-statutory holiday days, the 20th and 21st, are rest days even under
    // HolidayOvertime. Statutory days such as the 17th count as holiday even under plain Overtime.
    void overtimeSplit_data()
    {
        QTest::addColumn<MarkedDay>("marked");
        QTest::addColumn<int>("workday");
        QTest::addColumn<int>("restDay");
        QTest::addColumn<int>("holiday");
        QTest::newRow("a weekday") << whole("2026-02-12", Overtime) << 2 << 0 << 0;
        QTest::newRow("a Saturday") << whole("2026-02-07", Overtime) << 0 << 2 << 0;
        QTest::newRow("the working Saturday") << whole("2026-02-14", Overtime) << 2 << 0 << 0;
        QTest::newRow("a Saturday moved by 调休") << whole("2026-02-21", Overtime) << 0 << 2 << 0;
        QTest::newRow("a weekday moved by 调休") << whole("2026-02-20", HolidayOvertime) << 0 << 2 << 0;
        QTest::newRow("初一, statutory") << whole("2026-02-17", HolidayOvertime) << 0 << 0 << 2;
        QTest::newRow("初一 as 普通加班: still a holiday") << whole("2026-02-17", Overtime) << 0 << 0 << 2;
        QTest::newRow("half a day on 初二")
            << split("2026-02-18", {Working, 0}, {HolidayOvertime, 0}) << 0 << 0 << 1;
        QTest::newRow("both halves, 国庆")
            << split("2026-10-01", {Overtime, 0}, {HolidayOvertime, 0}) << 0 << 0 << 2;
        QTest::newRow("not overtime") << whole("2026-10-01", Working) << 0 << 0 << 0;
    }
    void overtimeSplit()
    {
        QFETCH(MarkedDay, marked);
        QFETCH(int, workday);
        QFETCH(int, restDay);
        QFETCH(int, holiday);
        // The period is the calendar month of the marked day, so each row's day lies inside it.
        const QDate first(marked.day.year(), marked.day.month(), 1);
        const PayrollCounts counts = PayrollOf({first, first.addMonths(1).addDays(-1)}, calendar2026(),
                                               DefaultPresentStatuses, employee(), {marked});
        QCOMPARE(counts.overtimeOn(PayDayKind::Workday), workday);
        QCOMPARE(counts.overtimeOn(PayDayKind::RestDay), restDay);
        QCOMPARE(counts.overtimeOn(PayDayKind::StatutoryHoliday), holiday);
    }
};

QTEST_GUILESS_MAIN(PayrollColumnsTest)
#include "PayrollColumnsTest.moc"
