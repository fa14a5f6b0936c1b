/*
 * Checks SqliteRows, which is started on an open QSqlDatabase with a UTF-8 statement and
 * positional values, then stepped with next() and read with utf8(), against what Qt's QSQLITE
 * driver returns for the same rows. initTestCase fills one table once, and every case shares that
 * table through a named connection. The cases cover reading every stored value, bound values,
 * restarting a started statement with new values, and failures on a missing table or an unopened
 * connection. cleanupTestCase closes and removes the connection.
 */
#include "store/SqliteRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

// Rows read straight through SQLite's calls give the texts Qt's driver gives for the same rows.
class SqliteRowsTest : public QObject
{
    Q_OBJECT
private:
    // The folder holding the database file lives as long as the test object, so the file lasts
    // through every case.
    QTemporaryDir m_dir;
    QSqlDatabase m_db;

    // Runs a statement on the shared connection and fails the test with the driver's error
    // followed by the statement text.
    void exec(const QString& sql)
    {
        QSqlQuery query(m_db);
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text() + u' ' + sql));
    }

private slots:
    void initTestCase()
    {
        // A named connection leaves Qt's default connection untouched and can be removed by that
        // name in cleanupTestCase.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sqlite-rows"));
        m_db.setDatabaseName(m_dir.filePath(QStringLiteral("rows.db")));
        QVERIFY2(m_db.open(), qPrintable(m_db.lastError().text()));
        // v has no declared type, so each inserted value keeps its own storage class; k numbers
        // the rows in insertion order for ORDER BY k.
        exec(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, v)"));
        // Every storage class, a text with a NUL inside and non-ASCII text.
        exec(QStringLiteral(
            "INSERT INTO t (v) VALUES ('abc'), ('考勤 备注'), (5), (-12), (5.0), (2.5), (1e20), "
            "(NULL), (''), (CAST(X'610062' AS TEXT)), (X'6869'), (' 3 ')"));
        // Checked only after open succeeds; failuresAreReported shows it is false on a connection
        // that was never opened.
        QVERIFY(SqliteRows::availableOn(m_db));
    }

    void cleanupTestCase()
    {
        m_db.close();
        // Every QSqlDatabase handle to the connection is dropped before removeDatabase, so Qt
        // finds none of them still in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("sqlite-rows"));
    }

    void valuesReadAsQtReadsThem()
    {
        QSqlQuery query(m_db);
        // The same statement runs through Qt so both readers can be stepped together, row by row.
        QVERIFY(query.exec(QStringLiteral("SELECT v FROM t ORDER BY k")));
        SqliteRows rows;
        QString error;
        // The empty list binds nothing; the statement is passed as UTF-8 bytes.
        QVERIFY2(rows.start(m_db, "SELECT v FROM t ORDER BY k", {}, &error), qPrintable(error));
        int count = 0;
        while (rows.next()) {
            QVERIFY(query.next());
            // The comparison is on bytes, so NULL, the blob and the text holding a NUL must each
            // come out exactly as Qt's toString() followed by toUtf8() gives them.
            QCOMPARE(rows.utf8(0).toByteArray(), query.value(0).toString().toUtf8());
            ++count;
        }
        // Qt has no row left either, so both readers saw the same number of rows.
        QVERIFY(!query.next());
        QVERIFY(!rows.failed(&error));
        // 12 is the number of values inserted in initTestCase.
        QCOMPARE(count, 12);
    }

    // The values are bound: a text that looks like SQL is only compared with.
    void valuesAreBound()
    {
        SqliteRows rows;
        QString error;
        // 'abc' lies between 'ab' and the second text because 'abc' < 'abd'. SQLite orders numbers
        // before all texts and blobs after them, and NULL matches no BETWEEN, so one row is
        // expected.
        QVERIFY2(rows.start(m_db, "SELECT v FROM t WHERE v BETWEEN ? AND ? ORDER BY v",
                            {QStringLiteral("ab"), QStringLiteral("abd'); DROP TABLE t; --")}, &error),
                 qPrintable(error));
        QVERIFY(rows.next());
        QCOMPARE(rows.utf8(0).toByteArray(), QByteArray("abc"));
        QVERIFY(!rows.next());
        QVERIFY(!rows.failed(&error));
        QSqlQuery query(m_db);
        // The table still holds all 12 rows, so the second value was compared and never executed.
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM t")) && query.next());
        QCOMPARE(query.value(0).toInt(), 12);
    }

    // The statement run again gives the rows of the new values from the first, whether or not the
    // earlier run was read to its end; nothing is run again before a statement is started.
    void restartRunsTheStatementWithNewValues()
    {
        const QByteArray sql = "SELECT v FROM t WHERE typeof(v) = ? ORDER BY k";
        SqliteRows rows;
        QString error;
        // A fresh SqliteRows has no statement, so restart must fail and fill in the error.
        QVERIFY(!rows.isStarted());
        QVERIFY(!rows.restart({QStringLiteral("text")}, &error));
        QVERIFY(!error.isEmpty());
        // Each pair is a typeof() result and the texts expected for it, in k order. "integer"
        // matches only 5 and -12, because 5.0 stays a real in an untyped column. "null" gives one
        // row whose UTF-8 text is empty.
        const QList<std::pair<QString, QList<QByteArray>>> runs = {
            {QStringLiteral("integer"), {"5", "-12"}},
            {QStringLiteral("blob"), {"hi"}},
            {QStringLiteral("null"), {""}},
        };
        QVERIFY2(rows.start(m_db, sql, {QStringLiteral("text")}, &error), qPrintable(error));
        // The text run is left after its first row, so the first restart begins from a run that
        // was not read to its end.
        QVERIFY(rows.next()); // left after its first row
        for (const auto& [type, expected] : runs) {
            // Only the values change; the statement and connection are the ones given to start.
            QVERIFY2(rows.restart({type}, &error), qPrintable(error));
            QList<QByteArray> read;
            while (rows.next())
                read.append(rows.utf8(0).toByteArray());
            QVERIFY(!rows.failed(&error));
            QCOMPARE(read, expected);
        }
    }

    void failuresAreReported()
    {
        SqliteRows rows;
        QString error;
        // The error names the missing table, which the next check relies on.
        QVERIFY(!rows.start(m_db, "SELECT v FROM missing", {}, &error));
        QVERIFY2(error.contains(QStringLiteral("missing")), qPrintable(error));
        // After a failed start, next() gives no row and failed() still reports the failure.
        QVERIFY(!rows.next());
        QVERIFY(rows.failed(nullptr));

        // Added but never opened, so there is no SQLite handle behind it.
        QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed"));
        QVERIFY(!SqliteRows::availableOn(closed));
        SqliteRows none;
        QVERIFY(!none.start(closed, "SELECT 1", {}, &error));
        QVERIFY(!error.isEmpty());
        // The handle is dropped before removeDatabase, as in cleanupTestCase.
        closed = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("closed"));
    }
};

QTEST_GUILESS_MAIN(SqliteRowsTest)
#include "SqliteRowsTest.moc"
