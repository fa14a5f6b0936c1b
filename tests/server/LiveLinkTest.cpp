#include "server/LiveLink.h"
#include "holidays/HolidayStore.h"
#include "model/AttendanceBook.h"
#include "store/RecordSet.h"
#include "support/PgServer.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace vantrel;

namespace
{

// Another PC's change shows within this bound.
constexpr int LiveMs = 1000;
// A restarted server is found again within this bound (tries every RetryMs below).
constexpr int ReconnectMs = 15000;
constexpr int RetryMs = 100;

const QDate Day(2026, 12, 7);

// One PC: its book (which owns its connection to the server, as the program's does) and the
// live link that feeds the book.
struct Pc {
    std::unique_ptr<AttendanceBook> book;
    std::unique_ptr<LiveLink> link;

    bool open(const ServerAddress& address, QString* error)
    {
        book = std::make_unique<AttendanceBook>();
        StoreFailure failure;
        if (!book->openServer(address, &failure)) {
            *error = StoreFaultText(failure);
            return false;
        }
        book->setRoster({QStringLiteral("张三"), QStringLiteral("李四")});
        link = std::make_unique<LiveLink>(*book, nullptr);
        link->setRetryInterval(RetryMs);
        QObject::connect(link.get(), &LiveLink::changed, book.get(),
                         [this](const ChangeNotice& notice) { AnnounceChange(*book, notice); });
        return link->start(error);
    }
};

} // namespace

class LiveLinkTest : public QObject
{
    Q_OBJECT
    test::PgServer server;
    ServerAddress address;
    int databases = 0;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
    }

    void init()
    {
        const QString name = QStringLiteral("live_%1").arg(++databases);
        QString error;
        QVERIFY2(server.createDatabase(name, &error), qPrintable(error));
        address = server.address(name);
    }

    void payloads_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("kind"); // -1: not understood
        QTest::addColumn<QString>("employee");
        QTest::newRow("days") << "days" << int(BookChange::Days) << "";
        QTest::newRow("one employee's days") << "days:张三" << int(BookChange::Days) << "张三";
        QTest::newRow("roster") << "roster" << int(BookChange::Roster) << "";
        QTest::newRow("legend") << "legend" << int(BookChange::Legend) << "";
        QTest::newRow("holidays") << "holidays" << int(BookChange::Holidays) << "";
        QTest::newRow("settings") << "settings" << int(BookChange::Settings) << "";
        QTest::newRow("unknown") << "photos" << -1 << "";
        QTest::newRow("empty") << "" << -1 << "";
    }
    void payloads()
    {
        QFETCH(QString, payload);
        QFETCH(int, kind);
        QFETCH(QString, employee);
        const std::optional<ChangeNotice> notice = ReadChangeNotice(payload);
        QCOMPARE(notice.has_value(), kind >= 0);
        if (notice) {
            QCOMPARE(int(notice->kind), kind);
            QCOMPARE(notice->employee, employee);
        }
    }

    // Two PCs on one server: a day one records shows in the other's open windows within a second;
    // the writer's own link stays quiet (its windows heard of the change from its book already).
    void aDayRecordedOnOnePcShowsOnTheOther()
    {
        Pc front, office;
        QString error;
        QVERIFY2(front.open(address, &error), qPrintable(error));
        QVERIFY2(office.open(address, &error), qPrintable(error));
        QSignalSpy officeDays(office.book.get(), &AttendanceBook::daysChanged);
        QSignalSpy frontHeard(front.link.get(), &LiveLink::changed);

        QVERIFY2(front.book->setDays({{QStringLiteral("张三"), Day, 2, QStringLiteral("外出")}}, &error),
                 qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!officeDays.isEmpty(), LiveMs);
        const QList<QVariant> heard = officeDays.takeFirst();
        QVERIFY(heard.at(0).toStringList().contains(QStringLiteral("张三")));
        QVERIFY(heard.at(1).toDate() <= Day && heard.at(2).toDate() >= Day);
        DayValue value;
        QVERIFY(office.book->readDay(QStringLiteral("张三"), Day, &value, &error));
        QCOMPARE(value.remark, QStringLiteral("外出"));
        QTest::qWait(200);
        QCOMPARE(frontHeard.size(), 0);
    }

    void holidaysShowOnTheOtherPc()
    {
        Pc front, office;
        QString error;
        QVERIFY2(front.open(address, &error), qPrintable(error));
        QVERIFY2(office.open(address, &error), qPrintable(error));
        QSignalSpy officeHolidays(office.book.get(), &AttendanceBook::holidaysChanged);
        QVERIFY2(front.book->storeHolidays({{Day, HolidayKind::DayOff, QStringLiteral("厂庆")}}, &error),
                 qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!officeHolidays.isEmpty(), LiveMs);
        QVERIFY(office.book->holidays().isDayOff(Day));
    }

    // A holiday change made from a calendar another PC changed meanwhile stores nothing; the book
    // reads the other PC's change, and the change made again from there is stored.
    void holidaysChangedMeanwhileAreNotOverwritten()
    {
        Pc front, office;
        QString error;
        QVERIFY2(front.open(address, &error), qPrintable(error));
        QVERIFY2(office.open(address, &error), qPrintable(error));
        QVERIFY2(front.book->reloadHolidays(&error) && office.book->reloadHolidays(&error),
                 qPrintable(error));
        const Holiday theirs{Day.addDays(20), HolidayKind::DayOff, QStringLiteral("店庆")};
        const Holiday mine{Day.addDays(21), HolidayKind::WorkingDay, QStringLiteral("补班")};
        QVERIFY2(front.book->storeHolidays({theirs}, &error), qPrintable(error));
        // No event has run: the office has not heard of the front's change yet.
        bool conflict = false;
        QVERIFY(!office.book->changeHolidays({{mine}, {}, {}}, &conflict, &error));
        QVERIFY(conflict);
        QVERIFY(office.book->holidays().isDayOff(theirs.day));
        QVERIFY(!office.book->holidays().holiday(mine.day));
        QVERIFY2(office.book->changeHolidays({{mine}, {}, {}}, &conflict, &error), qPrintable(error));
        QVERIFY(!conflict);
        HolidayCalendar stored;
        QVERIFY2(LoadHolidayCalendar(front.book->database(), &stored, &error), qPrintable(error));
        QCOMPARE(*stored.holiday(theirs.day), theirs);
        QCOMPARE(*stored.holiday(mine.day), mine);
    }

    // The server goes away and comes back: the link says so, a write meanwhile is refused in
    // Chinese, and after the link is back the other PC's changes arrive again.
    void aLostServerIsFoundAgain()
    {
        Pc front, office;
        QString error;
        QVERIFY2(front.open(address, &error), qPrintable(error));
        QVERIFY2(office.open(address, &error), qPrintable(error));
        QSignalSpy lost(office.link.get(), &LiveLink::connectionLost);
        QSignalSpy back(office.link.get(), &LiveLink::reconnected);

        server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!lost.isEmpty(), LiveMs);
        QVERIFY(!office.link->isConnected());
        QSignalSpy refusedDays(office.book.get(), &AttendanceBook::daysChanged);
        QVERIFY(!office.book->setDays({{QStringLiteral("李四"), Day, 1, {}}}, &error));
        QVERIFY2(error.contains(QStringLiteral("服务器")), qPrintable(error));
        QVERIFY(refusedDays.isEmpty());

        QVERIFY2(server.restart(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!back.isEmpty(), ReconnectMs);
        QVERIFY(office.link->isConnected());
        DayValue value;
        QVERIFY2(office.book->readDay(QStringLiteral("李四"), Day, &value, &error), qPrintable(error));
        QVERIFY(!value.stored); // the refused write was not stored behind the user's back

        // The front desk's connection died too; it reconnects on its own link.
        QTRY_VERIFY_WITH_TIMEOUT(front.link->isConnected(), ReconnectMs);
        QSignalSpy officeDays(office.book.get(), &AttendanceBook::daysChanged);
        QVERIFY2(front.book->setDays({{QStringLiteral("李四"), Day, 3, {}}}, &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!officeDays.isEmpty(), LiveMs);
    }
};

QTEST_MAIN(LiveLinkTest)
#include "LiveLinkTest.moc"
