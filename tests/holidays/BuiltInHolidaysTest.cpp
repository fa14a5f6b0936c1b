// The public holidays the program carries: the bundled table as the repository has it, the
// statutory days of each year by the holiday rules, checked against the table, and what importing
// them changes.

#include "holidays/BuiltInHolidays.h"
#include "holidays/LunarDates.h"
#include "holidays/StatutoryDays.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace vantrel;

// Registers Holiday with Qt's meta-type system so it can serve as a QTest data column, as
// calendarFileDaysKeepStatutory_data needs.
Q_DECLARE_METATYPE(vantrel::Holiday)

namespace
{

// The bundled table covers 2007 through 2026 inclusive, 20 years; bundledTableIsTheRepositoryCopy
// requires years() to be exactly this run, and the checks below walk it.
constexpr int FirstBuiltInYear = 2007;
constexpr int LastBuiltInYear = 2026;
// The pattern shown() uses to format dates; for example, 1 January 2026 becomes "01-01".
const QString StatutoryDayFormat = QStringLiteral("MM-dd");

// Returns the whole file, or an empty array when it can't be opened, so an unreadable file shows
// up as a failed comparison rather than an error.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Any load failure aborts the whole test run with the loader's message, so callers use the result
// without checking it.
BuiltInHolidays loaded()
{
    BuiltInHolidays builtIn;
    QString error;
    if (!builtIn.load(&error))
        qFatal("%s", qPrintable(error));
    return builtIn;
}

// "MM-dd 名称" of each statutory day.
QStringList shown(const QList<StatutoryDay>& days)
{
    QStringList shown;
    // Keeps the order StatutoryDaysOfYear returns, so each expected list must follow it; for
    // example, 2020 gives "10-01 中秋节" before "10-01 国庆节".
    for (const StatutoryDay& day : days)
        shown.append(day.day.toString(StatutoryDayFormat) + u' ' + day.name);
    return shown;
}

} // namespace

class BuiltInHolidaysTest : public QObject
{
    Q_OBJECT
private slots:
    void bundledTableIsTheRepositoryCopy()
    {
        // The empty check is needed because two unreadable files would both give empty arrays and
        // compare equal.
        const QByteArray bundled = fileBytes(BuiltInHolidaysResource);
        QVERIFY(!bundled.isEmpty());
        QCOMPARE(bundled, fileBytes(QStringLiteral(VANTREL_BUILT_IN_HOLIDAYS)));
        QList<Holiday> rows;
        QString error;
        QVERIFY2(ReadHolidayTable(bundled, &rows, &error), qPrintable(error));
        // Every line after the header is a day.
        QCOMPARE(rows.size(), bundled.count('\n') - 1);
        // years() must list every year from FirstBuiltInYear to LastBuiltInYear in ascending
        // order, with no gap.
        QList<int> years;
        for (int year = FirstBuiltInYear; year <= LastBuiltInYear; ++year)
            years.append(year);
        QCOMPARE(loaded().years(), years);
    }

    // Each row pairs input bytes with a piece of the expected error message; an empty piece means
    // the read must succeed.
    void tableLinesAreChecked_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error"); // empty: read
        const QByteArray header = "date,name,kind\n";
        // The last line may lack a final newline and still be read.
        QTest::newRow("fine, no final newline") << header + "2026-01-01,元旦,休息日" << QString();
        QTest::newRow("no header") << QByteArray("2026-01-01,元旦,休息日\n") << "第 1 行";
        QTest::newRow("empty") << QByteArray() << "第 1 行";
        QTest::newRow("bad date") << header + "2026-02-30,春节,休息日\n"
                                  << "第 2 行的日期无效";
        QTest::newRow("unknown kind") << header + "2026-01-01,元旦,放假\n"
                                      << "第 2 行的类型";
        QTest::newRow("two fields") << header + "2026-01-01,元旦\n"
                                    << "第 2 行不是";
        QTest::newRow("four fields") << header + "2026-01-01,元旦,休息日,x\n"
                                     << "第 2 行不是";
        QTest::newRow("day twice") << header + "2026-01-01,元旦,休息日\n2026-01-01,元旦,休息日\n"
                                   << "第 3 行的日期重复";
    }
    void tableLinesAreChecked()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QList<Holiday> rows;
        QString reason;
        // The return value must match whether an error is expected.
        QCOMPARE(ReadHolidayTable(bytes, &rows, &reason), error.isEmpty());
        // An empty expected piece is contained in any reason, so the rows that should succeed pass
        // this check whatever the reason holds.
        QVERIFY2(reason.contains(error), qPrintable(reason));
    }

    void lunarDays_data()
    {
        QTest::addColumn<QDate>("computed");
        QTest::addColumn<QDate>("expected");
        // The eve comes out as the day before the computed new year: 16 and 17 February 2026.
        QTest::newRow("春节 2026") << LunarNewYear(2026) << QDate(2026, 2, 17);
        QTest::newRow("除夕 2026") << LunarNewYearsEve(2026) << QDate(2026, 2, 16);
        QTest::newRow("春节 2009, in January") << LunarNewYear(2009) << QDate(2009, 1, 26);
        // After a leap fourth month the fifth is the ordinary one.
        QTest::newRow("端午 2020") << LunarDay(2020, 5, 5) << QDate(2020, 6, 25);
        QTest::newRow("中秋 2023, after a leap second month") << LunarDay(2023, 8, 15) << QDate(2023, 9, 29);
        QTest::newRow("清明 2008") << QingmingDay(2008) << QDate(2008, 4, 4);
        QTest::newRow("清明 2026") << QingmingDay(2026) << QDate(2026, 4, 5);
    }
    void lunarDays()
    {
        QFETCH(QDate, computed);
        QFETCH(QDate, expected);
        QCOMPARE(computed, expected);
    }

    // Each row is a year with its statutory days formatted by shown(), compared in the order
    // StatutoryDaysOfYear returns them.
    void statutoryDaysByTheRulesOfTheYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QStringList>("days");
        QTest::newRow("2007: 春节 初一-初三, 五一 3 days")
            << 2007
            << QStringList{"01-01 元旦",   "02-18 春节",   "02-19 春节",   "02-20 春节",   "05-01 劳动节",
                           "05-02 劳动节", "05-03 劳动节", "10-01 国庆节", "10-02 国庆节", "10-03 国庆节"};
        // In 2008 春节 starts on the eve (02-06, the day before 初一 02-07), 清明, 端午 and 中秋 each add
        // one day, and 劳动节 drops to one day.
        QTest::newRow("2008: 除夕-初二, 清明 端午 中秋")
            << 2008 << QStringList{"01-01 元旦",   "02-06 春节",   "02-07 春节",   "02-08 春节",
                                   "04-04 清明节", "05-01 劳动节", "06-08 端午节", "09-14 中秋节",
                                   "10-01 国庆节", "10-02 国庆节", "10-03 国庆节"};
        QTest::newRow("2014: 初一-初三")
            << 2014 << QStringList{"01-01 元旦",   "01-31 春节",   "02-01 春节",   "02-02 春节",
                                   "04-05 清明节", "05-01 劳动节", "06-02 端午节", "09-08 中秋节",
                                   "10-01 国庆节", "10-02 国庆节", "10-03 国庆节"};
        QTest::newRow("2015: 3 Sep once")
            << 2015 << QStringList{"01-01 元旦",   "02-19 春节",
                                   "02-20 春节",   "02-21 春节",
                                   "04-05 清明节", "05-01 劳动节",
                                   "06-20 端午节", "09-03 抗日战争暨世界反法西斯战争胜利70周年纪念日",
                                   "09-27 中秋节", "10-01 国庆节",
                                   "10-02 国庆节", "10-03 国庆节"};
        // 中秋 on 10-04 comes after the three 国庆 days.
        QTest::newRow("2017: 中秋 in the 国庆 block")
            << 2017 << QStringList{"01-01 元旦",   "01-28 春节",   "01-29 春节",   "01-30 春节",
                                   "04-04 清明节", "05-01 劳动节", "05-30 端午节", "10-01 国庆节",
                                   "10-02 国庆节", "10-03 国庆节", "10-04 中秋节"};
        // 中秋 and 国庆 share 1 October, and both entries are kept, so one date appears twice.
        QTest::newRow("2020: 中秋 on 1 Oct")
            << 2020 << QStringList{"01-01 元旦",   "01-25 春节",   "01-26 春节",   "01-27 春节",
                                   "04-04 清明节", "05-01 劳动节", "06-25 端午节", "10-01 中秋节",
                                   "10-01 国庆节", "10-02 国庆节", "10-03 国庆节"};
        QTest::newRow("2025: 除夕-初三, 五一 2 days")
            << 2025
            << QStringList{"01-01 元旦",   "01-28 春节",   "01-29 春节",   "01-30 春节",   "01-31 春节",
                           "04-04 清明节", "05-01 劳动节", "05-02 劳动节", "05-31 端午节", "10-01 国庆节",
                           "10-02 国庆节", "10-03 国庆节", "10-06 中秋节"};
        QTest::newRow("2026") << 2026
                              << QStringList{"01-01 元旦",   "02-16 春节",   "02-17 春节",   "02-18 春节",
                                             "02-19 春节",   "04-05 清明节", "05-01 劳动节", "05-02 劳动节",
                                             "06-19 端午节", "09-25 中秋节", "10-01 国庆节", "10-02 国庆节",
                                             "10-03 国庆节"};
        // A year before FirstYearOfStatutoryRules yields no days at all.
        QTest::newRow("before the rules") << FirstYearOfStatutoryRules - 1 << QStringList{};
    }
    void statutoryDaysByTheRulesOfTheYear()
    {
        QFETCH(int, year);
        QFETCH(QStringList, days);
        QCOMPARE(shown(StatutoryDaysOfYear(year)), days);
    }

    // Every statutory day the rules give is a day off in the table (a row, or a weekend day the
    // table leaves alone), and the built-in rows of its year mark exactly those days.
    void statutoryDaysAreDaysOffOfTheTable()
    {
        // The raw rows go into a HolidayCalendar so isDayOff can answer for both the rows and the
        // weekend days the table leaves alone.
        QList<Holiday> table;
        QString error;
        QVERIFY(ReadHolidayTable(fileBytes(BuiltInHolidaysResource), &table, &error));
        HolidayCalendar calendar;
        for (const Holiday& row : std::as_const(table))
            calendar.insert(row);
        const BuiltInHolidays builtIn = loaded();
        for (int year = FirstBuiltInYear; year <= LastBuiltInYear; ++year) {
            QSet<QDate> statutory;
            for (const StatutoryDay& day : StatutoryDaysOfYear(year)) {
                // A failure prints the offending date in ISO form.
                QVERIFY2(calendar.isDayOff(day.day), qPrintable(day.day.toString(Qt::ISODate)));
                // A set is used because the days of a year may repeat a date, as 1 October 2020
                // does, and only the dates are compared.
                statutory.insert(day.day);
            }
            QSet<QDate> marked;
            // Only rows flagged statutory count, and the two sets must be equal, so an extra flag
            // fails just as a missing one does.
            for (const Holiday& row : builtIn.daysOfYear(year)) {
                if (row.statutory)
                    marked.insert(row.day);
            }
            QCOMPARE(marked, statutory);
        }
    }

    // The rows of a year are its notice's: the year's end belongs to the next 元旦.
    void daysOfAYear()
    {
        const QList<Holiday> rows = loaded().daysOfYear(2026);
        // The lambda returns a default Holiday when no row has the date, so a missing day fails
        // the comparison instead of crashing.
        const auto row = [&](const QDate& day) {
            for (const Holiday& holiday : rows) {
                if (holiday.day == day)
                    return holiday;
            }
            return Holiday{};
        };
        // 14 February 2026 is a Saturday worked for 春节, 15 February a Sunday off, neither
        // statutory; 16 February is the first statutory 春节 day in the 2026 rule list.
        QCOMPARE(row(QDate(2026, 2, 14)),
                 (Holiday{QDate(2026, 2, 14), HolidayKind::WorkingDay, "春节", false}));
        QCOMPARE(row(QDate(2026, 2, 15)), (Holiday{QDate(2026, 2, 15), HolidayKind::DayOff, "春节", false}));
        QCOMPARE(row(QDate(2026, 2, 16)), (Holiday{QDate(2026, 2, 16), HolidayKind::DayOff, "春节", true}));
        QVERIFY(std::is_sorted(rows.begin(), rows.end(),
                               [](const Holiday& a, const Holiday& b) { return a.day < b.day; }));
        // 2008's rows start on 29 December 2007, because the 元旦 arrangement at the end of 2007
        // belongs to 2008.
        const QList<Holiday> of2008 = loaded().daysOfYear(2008);
        QCOMPARE(of2008.first(), (Holiday{QDate(2007, 12, 29), HolidayKind::WorkingDay, "元旦", false}));
        QCOMPARE(of2008.at(1), (Holiday{QDate(2007, 12, 30), HolidayKind::DayOff, "元旦", false}));
        // Likewise, 2007's rows start in December 2006, a year outside the built-in range.
        QCOMPARE(loaded().daysOfYear(2007).first().day, QDate(2006, 12, 30));
        QVERIFY(loaded().daysOfYear(LastBuiltInYear + 1).isEmpty());
    }

    // A statutory day the rows leave out (on a weekend) comes in as a day off.
    void statutoryDayMissingFromTheRowsIsAdded()
    {
        // Given only 1 May, unflagged, the result has all 13 statutory days of 2026 in date order:
        // index 6 is 1 May, now flagged, and index 7 is Saturday 2 May, added as a statutory day
        // off.
        const QList<Holiday> rows =
            WithStatutoryDays({{QDate(2026, 5, 1), HolidayKind::DayOff, "劳动节", false}}, 2026);
        QCOMPARE(rows.size(), StatutoryDaysOfYear(2026).size());
        QCOMPARE(rows.at(6), (Holiday{QDate(2026, 5, 1), HolidayKind::DayOff, "劳动节", true}));
        QCOMPARE(rows.at(7), (Holiday{QDate(2026, 5, 2), HolidayKind::DayOff, "劳动节", true}));
    }

    void importPlanListsWhatChanges()
    {
        // same is unchanged; workedWas turns from a day off into a working day; retitledWas keeps
        // its kind but gets a new title and the statutory flag; added is a new date.
        const Holiday same{QDate(2026, 1, 1), HolidayKind::DayOff, "元旦", true};
        const Holiday workedWas{QDate(2026, 2, 14), HolidayKind::DayOff, "春节", false};
        const Holiday retitledWas{QDate(2026, 2, 17), HolidayKind::DayOff, "初一", false};
        HolidayCalendar present;
        for (const Holiday& row : {same, workedWas, retitledWas})
            present.insert(row);
        const Holiday worked{workedWas.day, HolidayKind::WorkingDay, "春节", false};
        const Holiday retitled{retitledWas.day, HolidayKind::DayOff, "春节", true};
        const Holiday added{QDate(2026, 2, 18), HolidayKind::DayOff, "春节", true};
        const BuiltInImport plan = PlanBuiltInImport(present, {same, worked, retitled, added});
        // store holds the incoming rows that differ from or are missing in the present calendar,
        // in input order, leaving out the identical one.
        QCOMPARE(plan.store, (QList<Holiday>{worked, retitled, added}));
        // Only the row whose kind changes is reported; the retitled row stays a DayOff, so it
        // isn't listed.
        QCOMPARE(plan.kindsLost, QList<Holiday>{workedWas});
    }

    void calendarFileDaysKeepStatutory_data()
    {
        // The read holiday's statutory flag is ignored on input; the flag comes from the rules or
        // from the present calendar.
        QTest::addColumn<Holiday>("read");
        QTest::addColumn<bool>("statutory");
        // 1 October 2025 is in that year's statutory list.
        QTest::newRow("statutory by the rules")
            << Holiday{QDate(2025, 10, 1), HolidayKind::DayOff, "国庆", false} << true;
        // 4 October falls inside the 国庆 break but isn't in the rule list, so it isn't statutory.
        QTest::newRow("moved rest day")
            << Holiday{QDate(2025, 10, 4), HolidayKind::DayOff, "国庆", false} << false;
        // 24 December is stored as statutory in the present calendar (see below), so the read day
        // keeps the flag despite an empty title.
        QTest::newRow("stored as statutory")
            << Holiday{QDate(2025, 12, 24), HolidayKind::DayOff, "", false} << true;
        // A working day comes out unflagged even when it is read flagged and its date is
        // statutory.
        QTest::newRow("working day never")
            << Holiday{QDate(2025, 10, 1), HolidayKind::WorkingDay, "", true} << false;
    }
    void calendarFileDaysKeepStatutory()
    {
        QFETCH(Holiday, read);
        QFETCH(bool, statutory);
        HolidayCalendar present;
        present.insert({QDate(2025, 12, 24), HolidayKind::DayOff, "公司", true});
        QCOMPARE(MarkStatutoryDays({read}, present).first().statutory, statutory);
    }
};

QTEST_GUILESS_MAIN(BuiltInHolidaysTest)
#include "BuiltInHolidaysTest.moc"
