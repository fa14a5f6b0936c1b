// The attendance book and the team sheet's month without widgets: tallies, totals, holidays,
// selections turned into days, and stored changes (all or nothing).

#include "model/AttendanceBook.h"
#include "holidays/HolidayStore.h"
#include "model/SheetMonth.h"
#include "sheet/SheetSelection.h"
#include "store/DateText.h"
#include "store/SchemaSteps.h"
#include "support/DamagedFile.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Day indexes in SheetMonth count from zero from this date, so day index 1 is 2 March and index 13
// is 14 March.
const QDate March1(2015, 3, 1); // a Sunday
// 甲 appears twice so the tests can check that a month keeps one row per distinct name in
// first-seen order: 甲 is row 0, 乙 row 1 and 丙 row 2.
const QStringList Roster{"甲", "乙", "甲", "丙"};

// Builds a whole-day DayValue in March 2015 with no kind and no half mark, and with the flag after
// the remark set to true. The kind and half-mark tests spell out the longer form instead.
DayValue value(const QString& name, int day, const QString& status, const QString& remark = {})
{
    return {name, QDate(2015, 3, day), status, remark, true};
}

// Reads the `who` table directly rather than through the book, one line per record as "name date
// status remark", with '-' for a null remark. Sorting by name and date keeps the result
// independent of insert order, so 乙 comes before 甲 under SQLite's default byte-wise text order.
QStringList storedDays(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral(
        "select myname || ' ' || mydate || ' ' || myinfo || ' ' || ifnull(beizhu, '-') from who "
        "order by myname, mydate"));
    QStringList rows;
    while (q.next())
        rows.append(q.value(0).toString());
    return rows;
}

// Two readings of a month hold the same categories, remarks and tallies.
void compareDays(const SheetMonth& actual, const SheetMonth& expected)
{
    // The row counts are checked first so that the loops below, which are bounded by the expected
    // month, never index past the actual month's rows.
    QCOMPARE(actual.rows(), expected.rows());
    for (int row = 0; row < expected.rows(); ++row) {
        for (int day = 0; day < expected.days(); ++day) {
            QCOMPARE(actual.at(row, day).category, expected.at(row, day).category);
            QCOMPARE(actual.at(row, day).remark, expected.at(row, day).remark);
            QCOMPARE(actual.at(row, day).mark(), expected.at(row, day).mark());
            // Categories run from 1 to LegendCount inclusive; category 0 means the day has no
            // category, so it has no tally of its own.
            for (int category = 1; category <= LegendCount; ++category)
                QCOMPARE(actual.dayHalves(category, day), expected.dayHalves(category, day));
        }
        // Compared once per row, after all of its days, so a mismatch in the totals is reported
        // only after the cell-level checks for that row have passed.
        QCOMPARE(actual.rowHalves(row), expected.rowHalves(row));
    }
}

} // namespace

class AttendanceBookTest : public QObject
{
    Q_OBJECT
private slots:
    void rowsAreDistinctRosterNames();
    void tally_data();
    void tally();
    void kindTally();
    void holidayCalendar_data();
    void holidayCalendar();
    void selectionShapes();
    void selectionToDays();
    void setDaysStoresAndTells();
    void failedSetDaysStoresNothing();
    void damagedFileIsReported();
    void undoValuesPutBackTheMonth();
    void storedChangesTakenInMatchReadingBack();
    void holidaysAndWeekendRoundTrip();
    void olderDatabaseGetsTheHolidayTable();
};

// Shows how a month is built from a roster and any day inside it.
void AttendanceBookTest::rowsAreDistinctRosterNames()
{
    // Built from 17 February to show that any day of the month gives the same month: it starts on
    // the 1st and, because 2016 is a leap year, has 29 days.
    const SheetMonth month(Roster, QDate(2016, 2, 17));
    QCOMPARE(month.employees(), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(month.first(), QDate(2016, 2, 1));
    QCOMPARE(month.days(), 29);
    // 丙 is the fourth roster entry but lands on row 2, because the second 甲 adds no row.
    QCOMPARE(month.rowOf(QStringLiteral("丙")), 2);
}

// Each row gives the day values taken in, the eight category totals for 甲 in halves, 甲's marked
// halves and the halves of category 3 on 2 March across all rows.
void AttendanceBookTest::tally_data()
{
    QTest::addColumn<QVector<DayValue>>("values");
    QTest::addColumn<QVector<int>>("rowHalves"); // employee 甲, categories 1..8, in halves
    QTest::addColumn<int>("marked");
    QTest::addColumn<int>("day2Category3"); // halves with category 3 on the 2nd

    // With no values, every total is zero.
    QTest::newRow("none") << QVector<DayValue>{} << QVector<int>(8, 0) << 0 << 0;
    QTest::newRow(
        "statistics rule") // only a plain 1..8 is a category: "3.9", "0", "9", "8.5", "" and "abc" are none
        << QVector<DayValue>{value("甲", 2, "3"), value("甲", 3, "3.9"), value("甲", 4, "8"),
                             value("甲", 5, "0"), value("甲", 6, "9"),   value("甲", 7, "8.5"),
                             value("甲", 8, ""),  value("甲", 9, "abc"), value("乙", 2, "3")}
        << QVector<int>{0, 0, 2, 0, 0, 0, 0, 2} << 4 << 4;
    // Both values fall on the same day for the same employee, so only the later "1" counts:
    // category 1 gets 2 halves and category 3 on the 2nd gets none.
    QTest::newRow("later value of a day wins") << QVector<DayValue>{value("甲", 2, "3"), value("甲", 2, "1")}
                                               << QVector<int>{2, 0, 0, 0, 0, 0, 0, 0} << 2 << 0;
    // A split day counts a half for each of its categories; a whole day two.
    QTest::newRow("halves") << QVector<DayValue>{{"甲", QDate(2015, 3, 2), "3", {}, true, 0, HalfMark{2, 0}},
                                                 {"甲", QDate(2015, 3, 3), "3", {}, true, 0, HalfMark{0, 0}},
                                                 {"乙", QDate(2015, 3, 2), "1", {}, true, 0, HalfMark{3, 0}}}
                            << QVector<int>{0, 1, 2, 0, 0, 0, 0, 0} << 3 << 2;
    // An April date lies outside the March month, and 丁 is not on the roster, so neither value
    // reaches any tally.
    QTest::newRow("outside the month or roster")
        << QVector<DayValue>{{QStringLiteral("甲"), QDate(2015, 4, 1), "1", {}, true}, value("丁", 2, "3")}
        << QVector<int>(8, 0) << 0 << 0;
}

// In the "halves" row, 甲's 2 March is split: status 3 gives one half and half mark 2 gives the
// other. 甲's 3 March with half mark 0 counts one half of 3 and leaves the other half empty, so the
// totals are {0,1,2,…} with 3 marked halves. On 2 March, category 3 gets 1 half from 甲 and 1 from
// 乙, for 2.
void AttendanceBookTest::tally()
{
    QFETCH(QVector<DayValue>, values);
    QFETCH(QVector<int>, rowHalves);
    QFETCH(int, marked);
    QFETCH(int, day2Category3);
    // March1 is a Sunday, and the month takes every value in `values` through apply().
    SheetMonth month(Roster, March1);
    month.apply(values);
    // Row 0 is 甲, the first distinct roster name.
    const CategoryTally& tally = month.rowHalves(0);
    QCOMPARE(QVector<int>(tally.begin(), tally.end()), rowHalves);
    QCOMPARE(month.rowMarkedHalves(0), marked);
    // Category 3 on day index 1, which is 2 March, summed over all rows.
    QCOMPARE(month.dayHalves(3, 1), day2Category3);
}

// Kinds are counted beside their categories, per row and per day, and follow changes taken in.
void AttendanceBookTest::kindTally()
{
    // These are kind numbers, passed in the field after the flag, and in HalfMark after the half's
    // category.
    constexpr int Annual = 11;
    constexpr int Sick = 12;
    SheetMonth month(Roster, March1);
    // 甲's 2nd is split: one half has kind Annual, the other category 3 with kind Sick. The 3rd is
    // a whole day with Annual (2 halves), and 乙's 2nd is a whole Annual day. So 甲 has 3 Annual
    // halves and 1 Sick half, and 2 March has 1 + 2 = 3 Annual halves.
    month.apply({{"甲", QDate(2015, 3, 2), "2", {}, true, Annual, HalfMark{3, Sick}},
                 {"甲", QDate(2015, 3, 3), "2", {}, true, Annual},
                 {"乙", QDate(2015, 3, 2), "2", {}, true, Annual}});
    QCOMPARE(month.rowKindHalves(0, Annual), 3);
    QCOMPARE(month.rowKindHalves(0, Sick), 1);
    QCOMPARE(month.dayKindHalves(Annual, 1), 3);
    // Day index 2 is 3 March, where only 甲's whole Annual day falls, so there are no Sick halves.
    QCOMPARE(month.dayKindHalves(Sick, 2), 0);
    // Marking the whole day un-splits it.
    month.applyChanges({{"甲", QDate(2015, 3, 2), 1, std::nullopt}});
    // After the change, 甲's 2nd is a whole category-1 day with kind 0, so only the 3rd's 2 Annual
    // halves remain.
    QCOMPARE(month.rowKindHalves(0, Annual), 2);
    QCOMPARE(month.rowKindHalves(0, Sick), 0);
    // A DayMark holds the day's status and kind, plus an optional half; applying the change both
    // replaced the pair and removed the half.
    QCOMPARE(month.at(0, 1).mark(), (DayMark{{1, 0}, std::nullopt}));
    QCOMPARE(month.rowHalves(0)[0], 2);
    QCOMPARE(month.rowHalves(0)[2], 0);
}

void AttendanceBookTest::holidayCalendar_data()
{
    QTest::addColumn<QString>("weekend");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("dayOff");
    // 2015-03-07 is a Saturday; 2015-03-09 a Monday.
    QTest::newRow("saturday") << "6,7" << QDate(2015, 3, 7) << true;
    // 9 March is a Monday, outside the weekend "6,7", with no entry in the calendar.
    QTest::newRow("monday") << "6,7" << QDate(2015, 3, 9) << false;
    // 14 March is a Saturday, but the calendar's WorkingDay entry overrides the weekend rule.
    QTest::newRow("working weekend day") << "6,7" << QDate(2015, 3, 14) << false;
    // 10 March is a Tuesday made a day off by a DayOff entry.
    QTest::newRow("holiday on a weekday") << "6,7" << QDate(2015, 3, 10) << true;
    // With weekend "7", only Sunday is off, so Saturday 7 March is a working day.
    QTest::newRow("sunday only weekend") << "7" << QDate(2015, 3, 7) << false;
    // "x" and "9" are not days of the week, yet the repeated 7 still makes Sunday 8 March a day
    // off.
    QTest::newRow("garbage weekend text keeps valid days") << "x,7,9,7" << QDate(2015, 3, 8) << true;
}

void AttendanceBookTest::holidayCalendar()
{
    QFETCH(QString, weekend);
    QFETCH(QDate, day);
    QFETCH(bool, dayOff);
    HolidayCalendar calendar;
    // The weekend comes from text, as it would from stored settings, before the two calendar
    // entries are added.
    calendar.setWeekend(WeekendOfText(weekend));
    calendar.insert({QDate(2015, 3, 14), HolidayKind::WorkingDay, QStringLiteral("补班")});
    calendar.insert({QDate(2015, 3, 10), HolidayKind::DayOff, QStringLiteral("假日")});
    QCOMPARE(calendar.isDayOff(day), dayOff);
}

// Selection cells are {row, day index} in a grid sized by reset(); the counts trace each
// operation.
void AttendanceBookTest::selectionShapes()
{
    SheetSelection selection;
    selection.reset(3, 31);
    // The corners may be given in either order. Rows 1–2 by days 3–5 gives 2 × 3 = 6 cells.
    selection.setRectangle({2, 5}, {1, 3}, true);
    QCOMPARE(selection.count(), 6);
    // Toggling a selected cell removes it, leaving 5.
    selection.toggle({1, 3});
    QVERIFY(!selection.contains({1, 3}));
    selection.setColumn(30, true);
    selection.setRow(0, true);
    // Column 30 adds 3 cells, giving 8. Row 0 adds 31 cells, but {0,30} is already selected, so 8
    // + 30 = 38.
    QCOMPARE(selection.count(), 5 + 3 + 31 - 1);
    // Row 5 and day 40 lie outside the 3 × 31 grid, so the call changes nothing.
    selection.set({5, 40}, true); // outside: ignored
    selection.selectAll();
    // Select-all covers 3 rows × 31 days.
    QCOMPARE(selection.count(), 93);
    // cells() lists the selection in row-major order, from {0,0} to the last row's last day.
    QCOMPARE(selection.cells().first(), (SheetCell{0, 0}));
    QCOMPARE(selection.cells().last(), (SheetCell{2, 30}));
}

// Turns a selection into per-day status changes, with and without a calendar filter.
void AttendanceBookTest::selectionToDays()
{
    const SheetMonth month(Roster, March1);
    HolidayCalendar calendar;
    calendar.insert({QDate(2015, 3, 14), HolidayKind::WorkingDay, QStringLiteral("补班")});
    SheetSelection selection;
    selection.reset(month.rows(), month.days());
    // Rows 0–1 (甲 and 乙) by day indexes 0–13, which is 1 to 14 March: 28 cells.
    selection.setRectangle({0, 0}, {1, 13}, true); // 1..14 March, two employees

    // With no calendar, every selected cell becomes a change.
    const QVector<DayChange> all = month.statusChanges(selection.cells(), 4, nullptr);
    QCOMPARE(all.size(), 28);
    QCOMPARE(all.first().employee, QStringLiteral("甲"));
    QCOMPARE(all.first().status, std::optional<int>(4));
    // A status change from the selection leaves the remark unset, so the stored remark is kept.
    QVERIFY(!all.first().remark.has_value());

    // Workdays only: 1, 7 and 8 March are weekend days; the 14th is a working Saturday.
    const QVector<DayChange> workdays = month.statusChanges(selection.cells(), 4, &calendar);
    // Of the 14 days, three are weekend days, leaving 11 workdays per employee and 22 changes for
    // the two rows.
    QCOMPARE(workdays.size(), 2 * 11);
    for (const DayChange& change : workdays)
        QVERIFY(calendar.isWorkday(change.day));
}

void AttendanceBookTest::setDaysStoresAndTells()
{
    TestDatabase db;
    QVERIFY2(db.isReady(), qPrintable(db.error()));
    // The roster set next decides which names readMonth() shows as rows.
    AttendanceBook book(db.connection().database());
    book.setRoster(Roster);
    QSignalSpy changed(&book, &AttendanceBook::daysChanged);
    QString error;
    // 甲's two changes fall on the same day, a status and then a remark, and are stored as one
    // record. 乙's change is remark-only on a new day, so it is stored with status 0.
    const QVector<DayChange> changes = {
        {"甲", QDate(2015, 3, 2), 3, std::nullopt},
        {"乙", QDate(2015, 3, 5), std::nullopt, QStringLiteral("出差")},
        {"甲", QDate(2015, 3, 2), std::nullopt, QStringLiteral("迟到十分钟")}};
    // All three changes go through a single setDays() call.
    QVERIFY2(book.setDays(changes, &error), qPrintable(error));
    QCOMPARE(storedDays(db.connection().database()),
             (QStringList{"乙 2015/03/05 0 出差", "甲 2015/03/02 3 迟到十分钟"}));
    // One signal for the whole call, carrying the employees touched and the first and last day
    // changed.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toStringList(), (QStringList{"甲", "乙"}));
    QCOMPARE(changed[0][1].toDate(), QDate(2015, 3, 2));
    QCOMPARE(changed[0][2].toDate(), QDate(2015, 3, 5));

    // A status choice keeps the remark only when asked to: an empty remark clears it.
    const QVector<DayChange> choice = {{"甲", QDate(2015, 3, 2), 1, QString()}};
    // The remark is an empty string rather than nullopt, so the stored remark is cleared.
    QVERIFY(book.setDays(choice, &error));
    SheetMonth month;
    QVERIFY(book.readMonth(March1, &month, &error));
    // Row 0 is 甲; day index 1 is 2 March.
    QCOMPARE(month.at(0, 1).category, 1);
    QVERIFY(month.at(0, 1).remark.isEmpty());
    // Row 1 is 乙; day index 4 is 5 March. The earlier remark-only change is still there.
    QCOMPARE(month.at(1, 4).remark, QStringLiteral("出差"));
}

// A failure partway through a batch must leave the database exactly as it was.
void AttendanceBookTest::failedSetDaysStoresNothing()
{
    TestDatabase db;
    QVERIFY(db.isReady());
    AttendanceBook book(db.connection().database());
    // This record exists before the batch; the batch's change to it must be undone when the batch
    // fails.
    QVERIFY(db.addRecord(QStringLiteral("甲"), QStringLiteral("2015/03/02"), QStringLiteral("2")));
    // The trigger refuses only the 20 March insert, so changes for earlier days have already run
    // when the batch is aborted.
    QSqlQuery(db.connection().database())
        .exec(QStringLiteral("create trigger refuse before insert on who when new.mydate = '2015/03/20' "
                             "begin select raise(abort, 'disk full'); end"));
    QSignalSpy changed(&book, &AttendanceBook::daysChanged);
    QVector<DayChange> changes;
    for (int day = 1; day <= 31; ++day)
        changes.append({QStringLiteral("甲"), QDate(2015, 3, day), 5, std::nullopt});
    QString error;
    QVERIFY(!book.setDays(changes, &error));
    QVERIFY(error.contains(QStringLiteral("disk full")));
    // The surviving record still has status 2, so the earlier change to 2 March was rolled back as
    // well.
    QCOMPARE(storedDays(db.connection().database()), QStringList{"甲 2015/03/02 2 -"});
    // No signal is sent for a batch that did not commit.
    QCOMPARE(changed.size(), 0);
    // The connection is usable again after the refused transaction.
    QVERIFY2(book.setDays({changes.first()}, &error), qPrintable(error));
}

// A damaged database file turns a write into an error plus a damage signal.
void AttendanceBookTest::damagedFileIsReported()
{
    TestDatabase db;
    QVERIFY(db.isReady());
    // 28 records give the table stored data before the file is damaged.
    for (int day = 1; day <= 28; ++day)
        QVERIFY(db.addRecord(QStringLiteral("甲"), DateKeyOf(QDate(2015, 2, day)), QStringLiteral("1")));
    QString error;
    QVERIFY2(DamageDatabaseFile(db.path(), &error), qPrintable(error));

    // A connection of its own reads the damaged pages from the file, not from a cache.
    DbConnection connection;
    // This connection opens the damaged file itself.
    QVERIFY2(connection.connect(db.path(), &error), qPrintable(error));
    AttendanceBook book(connection.database());
    QSignalSpy damaged(&book, &AttendanceBook::damageReported);
    QSignalSpy changed(&book, &AttendanceBook::daysChanged);
    // Writing to the damaged file fails; the error text is filled in, and the book reports damage
    // once and no change.
    QVERIFY(!book.setDays({{QStringLiteral("甲"), QDate(2015, 2, 3), 4, std::nullopt}}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(damaged.size(), 1);
    QCOMPARE(changed.size(), 0);
}

// The values saved before a change, written back afterwards, restore the month exactly.
void AttendanceBookTest::undoValuesPutBackTheMonth()
{
    TestDatabase db;
    QVERIFY(db.isReady());
    AttendanceBook book(db.connection().database());
    book.setRoster(Roster);
    // 甲 starts with status 2 and a remark, which the undo must bring back.
    QVERIFY(db.addRecord(QStringLiteral("甲"), QStringLiteral("2015/03/02"), QStringLiteral("2"),
                         QStringLiteral("早退")));
    QString error;
    // 丙 gets a split day with kind 1 and half mark {3,6}, so the undo must also restore the half
    // and its kind.
    QVERIFY(book.setDays({{"丙", QDate(2015, 3, 2), 2, std::nullopt, 1, HalfMark{3, 6}}}, &error));
    SheetMonth before;
    QVERIFY(book.readMonth(March1, &before, &error));
    QCOMPARE(before.at(2, 1).mark(), (DayMark{{2, 1}, HalfMark{3, 6}}));
    const QVector<DayChange> mark = {{"甲", QDate(2015, 3, 2), 7, std::nullopt},
                                     {"乙", QDate(2015, 3, 2), 7, std::nullopt},
                                     {"丙", QDate(2015, 3, 2), 7, std::nullopt}};
    // previousValues() is taken from `before`, ahead of the change; reading it afterwards would
    // record status 7. 乙 has no record on that day.
    const QVector<DayChange> undo = before.previousValues(mark);
    QVERIFY(book.setDays(mark, &error));
    // Writing the undo values is an ordinary setDays() call.
    QVERIFY(book.setDays(undo, &error));
    SheetMonth after;
    QVERIFY(book.readMonth(March1, &after, &error));
    compareDays(after, before);
}

// The changes sent with daysStored, applied to a month already shown, must give the same month as
// reading it again.
void AttendanceBookTest::storedChangesTakenInMatchReadingBack()
{
    TestDatabase db;
    QVERIFY(db.isReady());
    AttendanceBook book(db.connection().database());
    book.setRoster(Roster);
    QVERIFY(db.addRecord(QStringLiteral("甲"), QStringLiteral("2015/03/02"), QStringLiteral("5"),
                         QStringLiteral("早退")));
    // "3.9" is no category, so this day is stored without counting in any tally.
    QVERIFY(db.addRecord(QStringLiteral("乙"), QStringLiteral("2015/03/03"), QStringLiteral("3.9")));
    QVERIFY(db.addRecord(QStringLiteral("丙"), QStringLiteral("2015/03/04"), QStringLiteral("6"),
                         QStringLiteral("外出")));
    SheetMonth shown;
    QString error;
    QVERIFY(book.readMonth(March1, &shown, &error));
    // The lambda keeps the displayed month in step the way a sheet would, using only what the
    // signal carries.
    connect(&book, &AttendanceBook::daysStored, this,
            [&shown](const QVector<DayChange>& changes) { shown.applyChanges(changes); });

    const QVector<DayChange> changes = {
        {"甲", QDate(2015, 3, 2), std::nullopt, QStringLiteral("改")}, // remark only: status stays 5
        {"甲", QDate(2015, 3, 9), std::nullopt, QStringLiteral("新")}, // remark on a new day: status 0
        {"乙", QDate(2015, 3, 3), std::nullopt, std::nullopt},         // touched only: "3.9" stays none
        {"乙", QDate(2015, 3, 10), 8, std::nullopt},                   // status on a new day
        {"丙", QDate(2015, 3, 4), 0, QString()},                       // cleared, remark emptied
        {"甲", QDate(2015, 4, 1), 2, std::nullopt},                    // another month
        {"丁", QDate(2015, 3, 5), 2, std::nullopt}};                   // not on the roster
    // The April change and the change for 丁 still succeed; they only have no place in the shown
    // March month.
    QVERIFY2(book.setDays(changes, &error), qPrintable(error));

    SheetMonth read;
    QVERIFY(book.readMonth(March1, &read, &error));
    compareDays(shown, read);
    QCOMPARE(read.at(0, 1).category, 5);
    // Row 1 is 乙; day index 9 is 10 March, a new day with status 8.
    QCOMPARE(read.at(1, 9).category, 8);
    // A remark on a new day creates a stored record, and the applied change must mark it stored
    // just as reading back does.
    QVERIFY(shown.at(0, 8).stored && read.at(0, 8).stored);
    QVERIFY(shown.at(1, 9).stored && read.at(1, 9).stored);
}

// Holidays and the weekend written through one book are read back by another.
void AttendanceBookTest::holidaysAndWeekendRoundTrip()
{
    TestDatabase db;
    QVERIFY(db.isReady());
    AttendanceBook book(db.connection().database());
    QSignalSpy changed(&book, &AttendanceBook::holidaysChanged);
    QString error;
    const QList<Holiday> first = {{QDate(2025, 10, 1), HolidayKind::DayOff, QStringLiteral("国庆节")},
                                  {QDate(2025, 9, 28), HolidayKind::WorkingDay, QStringLiteral("国庆补班")}};
    // The first call stores two entries, one DayOff and one WorkingDay.
    QVERIFY2(book.storeHolidays(first, &error), qPrintable(error));
    const QList<Holiday> renamed = {{QDate(2025, 10, 1), HolidayKind::DayOff, QStringLiteral("国庆")}};
    // The same date with a new name replaces the stored name.
    QVERIFY(book.storeHolidays(renamed, &error));
    QVERIFY(book.storeWeekend({7}, &error));
    QVERIFY(book.removeHoliday(QDate(2025, 9, 28), &error));

    // A new book on the same connection starts without the first book's memory and must load from
    // the tables.
    AttendanceBook reread(db.connection().database());
    QVERIFY(reread.reloadHolidays(&error));
    QCOMPARE(reread.holidays().holidaysOfYear(2025),
             (QList<Holiday>{{QDate(2025, 10, 1), HolidayKind::DayOff, QStringLiteral("国庆")}}));
    QCOMPARE(reread.holidays().weekend(), Weekend{7});
    // Two holiday stores, one weekend store and one removal each send one signal.
    QCOMPARE(changed.size(), 4);
}

// Opening a database of the first schema, then upgrading it to gain holidays and a weekend.
void AttendanceBookTest::olderDatabaseGetsTheHolidayTable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.db"));
    // The old file holds two records for 甲: status 3 with a remark on the 2nd, and status 1 on the
    // 3rd.
    QVERIFY(
        MakeFirstSchemaDatabase(path, {{"甲", "2015/03/02", "3", "出差"}, {"甲", "2015/03/03", "1", {}}}));
    {
        // Before the upgrade the book reads no holidays and says why; nothing else breaks.
        DbConnection connection;
        QVERIFY(connection.connect(path));
        AttendanceBook book(connection.database());
        QString error;
        // Without the holiday table, the reload fails with a reason while the book stays usable
        // and keeps the default weekend.
        QVERIFY(!book.reloadHolidays(&error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(book.holidays().weekend(), DefaultWeekend());
    }
    SchemaUpgradeReport report;
    StoreFailure failure;
    // The upgrade is given a backup folder and a fixed time.
    QVERIFY(UpgradeAttendanceDb(path, dir.filePath(QStringLiteral("backup")),
                                QDateTime(QDate(2026, 1, 5), QTime(9, 0)), &report, &failure));
    QCOMPARE(report.fromVersion, 1);
    // The upgrade stores the weekend "6,7" as an option.
    QCOMPARE(QueryOn(path, QStringLiteral("select value from options where name='weekend'")),
             QStringList{"6,7"});

    DbConnection connection;
    QVERIFY(connection.connect(path));
    AttendanceBook book(connection.database());
    book.setRoster({QStringLiteral("甲")});
    QString error;
    QVERIFY2(book.reloadHolidays(&error), qPrintable(error));
    QCOMPARE(book.holidays().weekend(), (Weekend{6, 7}));
    const QList<Holiday> added = {{QDate(2015, 3, 4), HolidayKind::DayOff, QStringLiteral("元宵")}};
    QVERIFY2(book.storeHolidays(added, &error), qPrintable(error));
    SheetMonth month;
    QVERIFY(book.readMonth(March1, &month, &error));
    // Category 3 from 2 March counts 2 halves; the 4 March holiday adds no record and does not
    // change the tally.
    QCOMPARE(month.rowHalves(0)[2], 2);
    // The remark from the old schema survives the upgrade.
    QCOMPARE(month.at(0, 1).remark, QStringLiteral("出差"));
}

// These tests use no widgets, so the application runs without a GUI.
QTEST_GUILESS_MAIN(AttendanceBookTest)
#include "AttendanceBookTest.moc"
