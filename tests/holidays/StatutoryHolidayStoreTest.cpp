// The statutory flag of the holiday table on both engines: a book of the schema before it keeps
// its rows (not statutory) and what an older reader reads, and the flag then round-trips.

#include "holidays/HolidayStore.h"
#include "store/SchemaSteps.h"
#include "store/ServerSchema.h"
#include "support/EngineCases.h"
#include "support/StoreFixture.h"

#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// What a reader of the schema before the flag reads.
const QString OlderReaderQuery =
    QStringLiteral("SELECT myday || ' ' || CAST(kind AS TEXT) || ' ' || title FROM holidays ORDER BY myday");

} // namespace

// Each test runs once for every engine that EngineCases provides, each time on a new book.
class StatutoryHolidayStoreTest : public QObject
{
    Q_OBJECT
private:
    EngineCases m_engines;

private slots:
    void initTestCase()
    {
        QString error;
        // The engines are started once for the whole class; a failure stops the test case with its
        // error text.
        QVERIFY2(m_engines.start(&error), qPrintable(error));
    }

    // EngineCases::addRows() adds one data row for each engine.
    void olderBookKeepsItsHolidays_data() { EngineCases::addRows(); }
    void olderBookKeepsItsHolidays()
    {
        const auto book = m_engines.newBook();
        QVERIFY2(book->isReady(), qPrintable(book->error()));
        const StoreEngine engine = book->engine();
        // This builds the tables as they were before the statutory flag was added.
        for (const QString& sql : SchemaBeforeStatutoryHolidaysSql())
            QVERIFY2(book->exec(sql), qPrintable(sql));
        // The version is set to one below the statutory step, so the upgrade must run exactly that
        // step.
        const int before = StatutoryHolidaysSchemaStep - 1;
        QVERIFY(book->exec(engine == StoreEngine::Postgres
                               ? QStringLiteral("UPDATE schema_version SET version = ?")
                               : QStringLiteral("PRAGMA user_version = %1").arg(before),
                           engine == StoreEngine::Postgres ? QVariantList{before} : QVariantList{}));
        for (const char* day : {"2026-02-17", "2026-02-14"}) {
            QVERIFY(book->exec(QStringLiteral("INSERT INTO holidays (myday, kind, title) VALUES (?, ?, ?)"),
                               {QString::fromLatin1(day), day[9] == '7' ? 1 : 2, QStringLiteral("春节")}));
        }
        // The older reader's view is captured before the upgrade so it can be compared after it.
        const QStringList olderView = book->column(OlderReaderQuery);

        StoreFailure failure;
        // On Postgres the whole server schema is prepared; on SQLite only the statutory step is
        // run.
        QVERIFY2(engine == StoreEngine::Postgres
                     ? PrepareServerSchema(book->db(), &failure)
                     : RunSchemaStep(book->db(), StatutoryHolidaysSchemaStep, nullptr, &failure),
                 qPrintable(failure.detail));
        QCOMPARE(book->column(OlderReaderQuery), olderView);
        HolidayCalendar calendar;
        QString error;
        QVERIFY2(LoadHolidayCalendar(book->db(), &calendar, &error), qPrintable(error));
        // Rows from before the flag come back sorted by date, with statutory false.
        QCOMPARE(calendar.holidaysOfYear(2026),
                 (QList<Holiday>{{QDate(2026, 2, 14), HolidayKind::WorkingDay, QStringLiteral("春节"), false},
                                 {QDate(2026, 2, 17), HolidayKind::DayOff, QStringLiteral("春节"), false}}));

        // Marked statutory, and unmarked again, in place.
        for (bool statutory : {true, false}) {
            const Holiday day{QDate(2026, 2, 17), HolidayKind::DayOff, QStringLiteral("春节"), statutory};
            // Storing the same day again replaces its row, so the flag is set and then cleared on
            // one row.
            QVERIFY2(StoreHolidays(book->db(), {day}, &error), qPrintable(error));
            QVERIFY2(LoadHolidayCalendar(book->db(), &calendar, &error), qPrintable(error));
            QCOMPARE(calendar.isStatutoryHoliday(day.day), statutory);
        }
        // Toggling the flag changes nothing that the older reader's query reads.
        QCOMPARE(book->column(OlderReaderQuery), olderView);
    }
};

QTEST_GUILESS_MAIN(StatutoryHolidayStoreTest)
#include "StatutoryHolidayStoreTest.moc"
