// The attendance book as the owner of the program's connection: switching it to another file or
// server, letting go of its file and opening it again, each followed by an observer that knows
// the book only through its signals; a switch that fails leaves the book that was open.

#include "model/AttendanceBook.h"
#include "store/AttendanceDb.h"
#include "store/DateText.h"
#include "support/BookObserver.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QDate Day(2015, 3, 2);
const QStringList EverySignal = {"closing", "switched", "reloaded"};

// What a switch is tried with: the book opened on a file, or on a server.
enum class Target { File, Server };

} // namespace

Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(vantrel::StoreFault)

class BookSwitchTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // A new database file holding `employee` on the roster and one day of `category` for them.
    QString makeFile(const QString& name, const QString& employee, int category)
    {
        const QString path = m_dir.filePath(name);
        QString error;
        if (!CreateDatabaseIfMissing(path, &error))
            qFatal("%s", qPrintable(error));
        AttendanceBook book;
        StoreFailure failure;
        if (!book.openFile(path, {}, &failure))
            qFatal("%s", qPrintable(failure.detail));
        QSqlQuery roster(book.database());
        roster.prepare(QStringLiteral("update namess set namelists = ?"));
        roster.addBindValue(employee + QStringLiteral("\r\n"));
        if (!roster.exec() || !book.setDays({{employee, Day, category, {}}}, &error))
            qFatal("%s", qPrintable(error));
        return path;
    }

private slots:
    // Each operation that replaces what the book holds is heard once, in order, and what the
    // observer reads then is the new book's.
    void switchingIsFollowedThroughTheSignals()
    {
        const QString first = makeFile(QStringLiteral("first.db"), QStringLiteral("甲"), 2);
        const QString second = makeFile(QStringLiteral("second.db"), QStringLiteral("乙"), 3);
        AttendanceBook book;
        StoreFailure failure;
        QVERIFY(book.openFile(first, {}, &failure));
        BookObserver observer(book, Day);

        QVERIFY2(book.openFile(second, {}, &failure), qPrintable(failure.detail));
        QCOMPARE(observer.heard, EverySignal);
        QCOMPARE(observer.roster, QStringList{"乙"});
        QCOMPARE(observer.days, QStringList{"乙 3"});

        // A restore: the book lets go of the file, the file is replaced and the book opens it again.
        observer.heard.clear();
        book.close();
        QVERIFY(!book.isOpen());
        QVERIFY(QFile::remove(second));
        QVERIFY(QFile::copy(first, second));
        QVERIFY2(book.reopen(&failure), qPrintable(failure.detail));
        QCOMPARE(observer.heard, EverySignal);
        QCOMPARE(observer.roster, QStringList{"甲"});
        QCOMPARE(observer.days, QStringList{"甲 2"});
        QString error;
        QVERIFY2(book.setDays({{QStringLiteral("甲"), Day.addDays(1), 4, {}}}, &error), qPrintable(error));
    }

    void aFailedSwitchKeepsTheOpenBook_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QByteArray>("content"); // the file's bytes; empty: no file
        QTest::addColumn<bool>("checkRefuses");
        QTest::addColumn<StoreFault>("fault");
        QTest::newRow("missing file") << Target::File << QByteArray() << false << StoreFault::Missing;
        QTest::newRow("not a database")
            << Target::File << QByteArray(4096, 'x') << false << StoreFault::NotADatabase;
        QTest::newRow("refused by the check")
            << Target::File << QByteArray("keep") << true << StoreFault::TooNew;
        QTest::newRow("no server listens")
            << Target::Server << QByteArray() << false << StoreFault::Unreachable;
    }

    void aFailedSwitchKeepsTheOpenBook()
    {
        QFETCH(Target, target);
        QFETCH(QByteArray, content);
        QFETCH(bool, checkRefuses);
        QFETCH(StoreFault, fault);
        const QString open =
            makeFile(QStringLiteral("open-%1.db").arg(QTest::currentDataTag()), QStringLiteral("甲"), 2);
        AttendanceBook book;
        StoreFailure failure;
        QVERIFY(book.openFile(open, {}, &failure));
        BookObserver observer(book, Day);

        bool switched = false;
        if (target == Target::Server) {
            ServerAddress nowhere;
            nowhere.host = QStringLiteral("127.0.0.1");
            nowhere.port = 1;
            nowhere.database = nowhere.user = QStringLiteral("nobody");
            nowhere.requireTls = false;
            switched = book.openServer(nowhere, &failure);
        } else {
            QString other = m_dir.filePath(QStringLiteral("other-%1.db").arg(QTest::currentDataTag()));
            if (checkRefuses)
                other = makeFile(QFileInfo(other).fileName(), QStringLiteral("乙"), 3);
            else if (!content.isEmpty()) {
                QFile file(other);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(content);
            }
            const auto refuse = [](QSqlDatabase, StoreAccess, int, StoreFailure* refused) {
                refused->fault = StoreFault::TooNew;
                return false;
            };
            switched =
                book.openFile(other, checkRefuses ? DbConnection::FileCheck(refuse) : nullptr, &failure);
        }
        QVERIFY(!switched);
        QCOMPARE(failure.fault, fault);

        QVERIFY(book.isOpen());
        QCOMPARE(book.engine(), StoreEngine::Sqlite);
        QCOMPARE(observer.heard, EverySignal);
        QCOMPARE(observer.roster, QStringList{"甲"});
        QCOMPARE(observer.days, QStringList{"甲 2"});
        QString error;
        QVERIFY2(book.setDays({{QStringLiteral("甲"), Day.addDays(1), 4, {}}}, &error), qPrintable(error));
        QSqlQuery count(book.database());
        QVERIFY(count.exec(QStringLiteral("select count(*) from who")) && count.next());
        QCOMPARE(count.value(0).toInt(), 2);
    }
};

QTEST_MAIN(BookSwitchTest)
#include "BookSwitchTest.moc"
