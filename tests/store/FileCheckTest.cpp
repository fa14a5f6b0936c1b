// The checks a run makes of its database file before it writes: the stamp that tells a file left
// checked by the last run from one changed since, and the check of the whole file, which lets the
// program's changes through while it runs and can be cut short.

#include "store/FileCheck.h"
#include "store/AttendanceDb.h"
#include "store/CheckedStamp.h"
#include "support/DamagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace vantrel;

namespace
{

// Runs `read`, then `write` when given, in one transaction begun as the Qt driver begins one
// (deferred), on a connection of its own to `path` that waits for no lock; false when it failed.
bool execAlone(const QString& path, const QString& read, const QString& write = {})
{
    const QString name = QStringLiteral("alone");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ok = db.open() && db.transaction();
        {
            QSqlQuery query(db);
            ok = ok && query.exec(read) && (write.isEmpty() || query.exec(write));
        }
        ok = ok ? db.commit() : (db.rollback(), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

class FileCheckTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_database;
    QString m_dataFolder;

private slots:
    void init()
    {
        // Each case on files of its own.
        QVERIFY(QDir(m_dir.path()).removeRecursively() && QDir().mkpath(m_dir.path()));
        m_database = m_dir.filePath(QStringLiteral("考勤.db"));
        m_dataFolder = m_dir.filePath(QStringLiteral("data/"));
        QVERIFY(QDir().mkpath(m_dataFolder));
        QString error;
        QVERIFY2(CreateDatabaseIfMissing(m_database, &error), qPrintable(error));
    }

    // Whatever changed the file since its stamp was kept, the next start sees it; only the file
    // exactly as it was left passes without a check.
    void stampShowsAnyChangeSinceTheCheck_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("a change written by SQLite") << "sqlite" << false;
        QTest::newRow("bytes changed, time put back") << "bytes" << false;
        QTest::newRow("another file renamed over it") << "replaced" << false;
        QTest::newRow("a journal left with changes") << "journal" << false;
        QTest::newRow("no stamp kept") << "no stamp" << false;
        QTest::newRow("the stamp of another file") << "other file" << false;
        QTest::newRow("a stamp that is no stamp") << "garbage" << false;
    }
    void stampShowsAnyChangeSinceTheCheck()
    {
        QFETCH(QString, change);
        QFETCH(bool, unchanged);
        QString error;
        QVERIFY2(RecordCheckedStamp(m_dataFolder, m_database, &error), qPrintable(error));
        QVERIFY(IsUnchangedSinceCheck(m_dataFolder, m_database));
        QTest::qSleep(10); // a time stamp that differs however fine the file system keeps it
        const QByteArray path = QFile::encodeName(m_database);
        if (change == QLatin1String("sqlite")) {
            QVERIFY(execAlone(m_database, QStringLiteral("INSERT INTO namess (namelists) VALUES ('x')")));
        } else if (change == QLatin1String("bytes")) {
            struct stat before = {};
            QCOMPARE(::stat(path.constData(), &before), 0);
            QFile file(m_database);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(file.size() - 1));
            QCOMPARE(file.write("\x5a", 1), qint64(1));
            file.close();
            const timespec times[2] = {before.st_atim, before.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        } else if (change == QLatin1String("replaced")) {
            const QString copy = m_database + QStringLiteral(".copy");
            QVERIFY(QFile::copy(m_database, copy));
            QVERIFY(QFile::remove(m_database));
            QVERIFY(QFile::rename(copy, m_database));
        } else if (change == QLatin1String("journal")) {
            QFile journal(m_database + QStringLiteral("-wal"));
            QVERIFY(journal.open(QIODevice::WriteOnly));
            QVERIFY(journal.write(QByteArray(32, 'w')) == 32);
        } else if (change == QLatin1String("no stamp")) {
            QVERIFY(QFile::remove(CheckedStampPath(m_dataFolder)));
        } else if (change == QLatin1String("other file")) {
            const QString other = m_dir.filePath(QStringLiteral("另一个.db"));
            QVERIFY2(CreateDatabaseIfMissing(other, &error), qPrintable(error));
            QVERIFY2(RecordCheckedStamp(m_dataFolder, other, &error), qPrintable(error));
        } else if (change == QLatin1String("garbage")) {
            QFile stamp(CheckedStampPath(m_dataFolder));
            QVERIFY(stamp.open(QIODevice::WriteOnly | QIODevice::Truncate));
            stamp.write("size=x\n");
        }
        QCOMPARE(IsUnchangedSinceCheck(m_dataFolder, m_database), unchanged);
    }

    // The stamp is the user's alone, and a stamp of a file with changes still in a journal is
    // never kept.
    void stampIsKeptPrivatelyAndOnlyForAClosedFile()
    {
        const mode_t before = ::umask(0);
        QString error;
        const bool recorded = RecordCheckedStamp(m_dataFolder, m_database, &error);
        ::umask(before);
        QVERIFY2(recorded, qPrintable(error));
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(CheckedStampPath(m_dataFolder)).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));

        QFile journal(m_database + QStringLiteral("-wal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        QVERIFY(journal.write(QByteArray(32, 'w')) == 32);
        journal.close();
        QVERIFY(!RecordCheckedStamp(m_dataFolder, m_database, &error));
        QVERIFY(!error.isEmpty());
    }

    // While the whole file is checked, the program's changes go on, also a transaction that reads
    // before it writes (SQLite gives such a transaction no wait for a lock held elsewhere). A
    // damaged file fails with what the check found.
    void wholeCheckLetsChangesThrough()
    {
        int begun = 0;
        bool changed = false;
        QString finding;
        QVERIFY2(CheckWholeFile(m_database, &finding, nullptr,
                                [&] {
                                    ++begun;
                                    changed = execAlone(
                                        m_database, QStringLiteral("SELECT count(*) FROM who"),
                                        QStringLiteral("INSERT INTO namess (namelists) VALUES ('y')"));
                                }),
                 qPrintable(finding));
        QCOMPARE(begun, 1);
        QVERIFY(changed);

        QString error;
        QVERIFY2(test::DamageDatabaseFile(m_database, &error), qPrintable(error));
        QVERIFY(!CheckWholeFile(m_database, &finding));
        QVERIFY(!finding.isEmpty());
    }

    // A check cancelled before it began (the program quit first) never checks, and says so; a
    // missing file fails with its name.
    void cancelledCheckNeverRuns()
    {
        CheckCancel cancel;
        cancel.cancel();
        QString finding;
        QVERIFY(!CheckWholeFile(m_database, &finding, &cancel));
        QVERIFY(cancel.isCancelled());
        QVERIFY(!finding.isEmpty());

        QVERIFY(!CheckWholeFile(m_dir.filePath(QStringLiteral("没有.db")), &finding));
        QVERIFY(finding.contains(QStringLiteral("没有.db")));
    }
};

QTEST_GUILESS_MAIN(FileCheckTest)
#include "FileCheckTest.moc"
