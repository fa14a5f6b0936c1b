#include "store/BackupCopy.h"
#include "support/DamagedFile.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

// Copies and checks of the attendance database, each on a connection of its own.
class BackupCopyTest : public QObject
{
    Q_OBJECT
private:
    // Adds records for the `count` days after those already stored (one record per day).
    static void addDays(test::TestDatabase& db, int count)
    {
        QSqlQuery stored(db.connection().database());
        QVERIFY(stored.exec(QStringLiteral("SELECT count(*) FROM who")) && stored.next());
        const int first = stored.value(0).toInt() + 1;
        stored.finish();
        QVERIFY(db.connection().database().transaction());
        for (int day = first; day < first + count; ++day)
            QVERIFY(db.addRecord(QStringLiteral("小张"),
                                 QDate(2015, 1, 1).addDays(day).toString("yyyy/MM/dd"), QStringLiteral("2"),
                                 QStringLiteral("备注%1").arg(day)));
        QVERIFY(db.connection().database().commit());
    }

private slots:
    // The copy is taken while the program's connection stays open, and holds every committed record.
    void copyHoldsEveryCommittedRecord()
    {
        test::TestDatabase db;
        QVERIFY2(db.isReady(), qPrintable(db.error()));
        addDays(db, 300);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("copy.db"));
        QString error;
        QVERIFY2(MakeBackupCopy(db.path(), target, &error), qPrintable(error));
        QVERIFY2(QuickCheck(target, &error), qPrintable(error));
        QCOMPARE(CountRecords(target, &error), qint64(300));
        QCOMPARE(CountRecords(db.path(), &error), qint64(300));
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
        QCOMPARE(QFile(target).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());

        // A second copy replaces the first as a whole.
        addDays(db, 310);
        QVERIFY2(MakeBackupCopy(db.path(), target, &error), qPrintable(error));
        QCOMPARE(CountRecords(target, &error), qint64(610));
    }

    // A copy that cannot be made leaves the file already at the target as it was.
    void failedCopyKeepsTheExistingTarget()
    {
        test::TestDatabase db;
        QVERIFY2(db.isReady(), qPrintable(db.error()));
        addDays(db, 5);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("copy.db"));
        QString error;
        QVERIFY2(MakeBackupCopy(db.path(), target, &error), qPrintable(error));

        QVERIFY(!MakeBackupCopy(dir.filePath(QStringLiteral("missing.db")), target, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!MakeBackupCopy(db.path(), dir.filePath(QStringLiteral("no/such/folder/copy.db")), &error));
        QCOMPARE(CountRecords(target, &error), qint64(5));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("copy.db")});
    }

    void checksTellGoodFilesFromBadOnes()
    {
        test::TestDatabase db;
        QVERIFY2(db.isReady(), qPrintable(db.error()));
        addDays(db, 400);
        QString error;
        QVERIFY2(QuickCheck(db.path(), &error), qPrintable(error));

        QTemporaryDir dir;
        const QString foreign = dir.filePath(QStringLiteral("foreign.db"));
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
        file.close();
        QVERIFY(!QuickCheck(foreign, &error));
        QCOMPARE(CountRecords(foreign, &error), qint64(-1));
        QVERIFY(!QuickCheck(dir.filePath(QStringLiteral("missing.db")), &error));

        QVERIFY2(test::DamageDatabaseFile(db.path(), &error), qPrintable(error));
        error.clear();
        QVERIFY(!QuickCheck(db.path(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!MakeBackupCopy(db.path(), dir.filePath(QStringLiteral("copy.db")), &error));
    }

    // Only what an interrupted copy leaves (the partial copy and its journal, whatever the case of
    // their endings, hidden or not) is removed; backups and other files stay.
    void removesOnlyPartialCopies()
    {
        QTemporaryDir dir;
        const QStringList partial{"a.db.part", "b.db.PART", ".hidden.db.part", "c.db.part-journal"};
        const QStringList kept{"a.db", "part", "a.db.part.old", "a.db.part-journal-x", "a.db-journal"};
        for (const QString& name : partial + kept) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(RemovePartialCopies(dir.path()), int(partial.size()));
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(left, expected);
    }
};

QTEST_GUILESS_MAIN(BackupCopyTest)
#include "BackupCopyTest.moc"
