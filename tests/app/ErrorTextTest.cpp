/*
 * Checks the user-facing error texts built from store faults and file errors, and that real
 * failures map onto the right ones. Each fault yields a Chinese explanation first and the
 * technical detail last, in full-width brackets on its own line. The data-driven rows go through
 * UserErrorText and FileErrorText directly. The other tests cause real failures and check the
 * explanation they end up with: a SQLite write lock held by a second connection, a write into a
 * folder that does not exist, and a write to /dev/full.
 */
#include "app/ErrorText.h"
#include "platform/Files.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

// Registers StoreFault with the meta-type system so it can be used as a QTest data column.
Q_DECLARE_METATYPE(StoreFault)

namespace
{

// Shared detail text for the file-error rows and the no-detail checks.
const QString Detail = QStringLiteral("No space left on device");

// The explanation comes first, the technical detail last, in brackets on its own line.
void verifyExplainedFirst(const QString& text, const QString& explanation, const QString& detail)
{
    QVERIFY2(text.startsWith(explanation), qPrintable(text));
    // The detail must close the text, on its own line, inside full-width brackets.
    QVERIFY2(text.endsWith(QStringLiteral("\n（") + detail + QStringLiteral("）")), qPrintable(text));
}

} // namespace

class ErrorTextTest : public QObject
{
    Q_OBJECT
private slots:
    void storeErrors_data()
    {
        QTest::addColumn<StoreFault>("fault");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("locked") << StoreFault::Locked << QStringLiteral("数据库文件正被另一个程序使用");
        QTest::newRow("disk full") << StoreFault::DiskFull << QStringLiteral("磁盘空间已满");
        QTest::newRow("read-only folder")
            << StoreFault::ReadOnlyFolder << QStringLiteral("数据库所在的文件夹不能写入");
        QTest::newRow("read-only file")
            << StoreFault::ReadOnlyFile << QStringLiteral("数据库是以只读方式打开的");
        QTest::newRow("damaged") << StoreFault::Damaged << QStringLiteral("数据库文件已损坏");
        QTest::newRow("foreign") << StoreFault::NotADatabase << QStringLiteral("这个文件不是本程序的数据库");
        QTest::newRow("too new") << StoreFault::TooNew << QStringLiteral("数据库由更新版本的程序创建");
        QTest::newRow("missing") << StoreFault::Missing << QStringLiteral("找不到数据库文件");
        QTest::newRow("other") << StoreFault::Other << QStringLiteral("数据库操作失败");
    }
    void storeErrors()
    {
        QFETCH(StoreFault, fault);
        QFETCH(QString, explanation);
        // The detail passed in ends with a space but the expected one does not, so each store text
        // must trim its detail.
        verifyExplainedFirst(UserErrorText(fault, QStringLiteral("database is locked ")), explanation,
                             QStringLiteral("database is locked"));
    }

    // A real lock, held by a second connection, reaches the user as the lock's explanation.
    void lockedDatabaseIsExplained()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("locked.db"));
        QSqlError error;
        {
            // The holder creates the table and then takes SQLite's write lock with "begin
            // immediate", keeping it until the rollback below.
            QSqlDatabase holder =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(path);
            QVERIFY(holder.open());
            QSqlQuery(holder).exec(QStringLiteral("create table t (x)"));
            QSqlQuery(holder).exec(QStringLiteral("begin immediate"));
            QSqlDatabase writer =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            writer.setDatabaseName(path);
            // A busy timeout of zero makes the insert fail at once on the held lock instead of
            // waiting for it.
            writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(writer.open());
            QSqlQuery insert(writer);
            QVERIFY(!insert.exec(QStringLiteral("insert into t values (1)")));
            error = insert.lastError();
            // The inner block ends the QSqlDatabase handles before removeDatabase, which Qt
            // expects, or it warns that the connection is still in use.
            QSqlQuery(holder).exec(QStringLiteral("rollback"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        // The real error has to be classified as a lock and keep the SQLite wording as its detail.
        const QString text = UserErrorText(ClassifySqlError(error), error.text());
        QVERIFY2(text.startsWith(QStringLiteral("数据库文件正被另一个程序使用")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("locked")), qPrintable(text));
    }

    void fileErrors_data()
    {
        QTest::addColumn<QFileDevice::FileError>("fault");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("disk full") << QFileDevice::ResourceError << QStringLiteral("磁盘已满");
        QTest::newRow("no permission") << QFileDevice::PermissionsError << QStringLiteral("没有写入权限");
        QTest::newRow("cannot open") << QFileDevice::OpenError << QStringLiteral("无法创建或打开文件");
        QTest::newRow("short write") << QFileDevice::WriteError << QStringLiteral("文件没有写完整");
        QTest::newRow("cannot replace") << QFileDevice::RenameError << QStringLiteral("无法替换原有文件");
        QTest::newRow("unreadable") << QFileDevice::ReadError << QStringLiteral("文件无法读取");
        QTest::newRow("anything else") << QFileDevice::FatalError << QStringLiteral("文件操作失败");
    }
    void fileErrors()
    {
        QFETCH(QFileDevice::FileError, fault);
        QFETCH(QString, explanation);
        verifyExplainedFirst(FileErrorText(fault, Detail), explanation, Detail);
    }

    void noErrorAndNoDetail()
    {
        // NoError gives back the detail alone, a detail of only spaces counts as none, and with no
        // detail there is no bracket line, so no newline.
        QCOMPARE(FileErrorText(QFileDevice::NoError, Detail), Detail);
        QCOMPARE(FileErrorText(QFileDevice::OpenError, QStringLiteral("  ")),
                 FileErrorText(QFileDevice::OpenError, QString()));
        QVERIFY(!FileErrorText(QFileDevice::OpenError, QString()).contains(u'\n'));
    }

    // The system's own failures land on the right explanation.
    void realFileFailuresAreExplained()
    {
        QTemporaryDir dir;
        QString error;
        const QString missingFolder = dir.filePath(QStringLiteral("missing/report.htm"));
        // Writing into a folder that does not exist must fail at opening, and the returned error
        // must already be the explained text.
        QVERIFY(!platform::Files::instance().writeWhole(missingFolder, "x", &error));
        QVERIFY2(error.startsWith(QStringLiteral("无法创建或打开文件")), qPrintable(error));

        QFile full(QStringLiteral("/dev/full"));
        // Unbuffered so the write goes straight to the device and fails at once with -1, instead
        // of sitting in a buffer until close.
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("this machine has no /dev/full");
        QCOMPARE(full.write(QByteArray(4096, 'x')), qint64(-1));
        // The device reports a full disk, which has to map onto the disk-full explanation.
        QVERIFY(FileErrorText(full.error(), full.errorString()).startsWith(QStringLiteral("磁盘已满")));
    }
};

QTEST_GUILESS_MAIN(ErrorTextTest)
#include "ErrorTextTest.moc"
