/*
 * Tests copying an attendance book between a local SQLite file and a PostgreSQL test server, in
 * both directions, and the windows and menu actions that start those copies. initTestCase starts
 * the server and builds one filled book file for the copy tests to read. newDatabase gives each
 * test a fresh server database and records its address in m_lastAddress, which later window tests
 * type into forms or switch to. bookRows flattens every table into text so a round trip can be
 * compared value by value. A cancelled or refused copy must leave the server empty, or leave no
 * file behind.
 */
#include "server/ServerMigration.h"
#include "admin/LoginWindow.h"
#include "model/AttendanceBook.h"
#include "platform/Service.h"
#include "server/MigrationWindow.h"
#include "server/ServerSession.h"
#include "server/ServerSettings.h"
#include "server/ServerSwitch.h"
#include "store/AttendanceDb.h"
#include "store/ServerSchema.h"
#include "store/SqlSupport.h"
#include "support/PgServer.h"
#include "support/StoreFixture.h"
#include "support/TestApp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using test::ExecOn;
using test::PgServer;
using test::QueryOn;

namespace
{

// Texts that a copy must carry unchanged, also through PostgreSQL's array syntax.
const QStringList AwkwardRemarks = {
    QStringLiteral("病假，见\"医院证明\""),
    QStringLiteral("路径 C:\\考勤\\{三月}"),
    QStringLiteral("逗号,与 NULL"),
    QStringLiteral("第一行\r\n第二行"),
    QString(QStringLiteral("")),
};
// More rows of `who` than one batch holds, so that a copy can stop between batches.
constexpr int ManyDays = 24000;
// 24000 rows over 40 employees give 600 days each: row i goes to employee i % 40 on day i / 40
// after 2000-01-01, so every (name, day) pair is distinct.
constexpr int EmployeesOfManyDays = 40;

// Every row of every book table, each as "table|value|value|..." (NULL as "<NULL>"), in key order.
QStringList bookRows(QSqlDatabase db)
{
    QStringList rows;
    for (const QString& table : BookTableNames()) {
        QSqlQuery query(db);
        // Tables without an id are ordered by their key's columns, which come first.
        const QString key = TableHasId(table) ? QStringLiteral("id") : QStringLiteral("1, 2");
        // On a failed query the whole result is one line holding the error, so a comparison
        // against the other side fails and shows why.
        if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, key)))
            return {QStringLiteral("query failed: ") + query.lastError().text()};
        while (query.next()) {
            QStringList values{table};
            const QSqlRecord record = query.record();
            // The columns in name order: the engines need not list them alike.
            QStringList names;
            for (int c = 0; c < record.count(); ++c)
                names.append(record.fieldName(c));
            names.sort();
            for (const QString& name : std::as_const(names)) {
                const QVariant value = query.value(name);
                // NULL and the empty string must stay apart: the last awkward remark is empty
                // while 李四's remarks are NULL.
                values.append(value.isNull() ? QStringLiteral("<NULL>") : value.toString());
            }
            // One string per row, so a failed QCOMPARE lists the rows that differ.
            rows.append(values.join(u'|'));
        }
    }
    return rows;
}

QStringList fileRows(const QString& path)
{
    ScopedDatabase file(path);
    // A file that will not open yields a one-line marker instead of rows, so the comparison fails
    // rather than comparing two empty lists.
    return file.db().open() ? bookRows(file.db()) : QStringList{QStringLiteral("cannot open")};
}

// A file's kept counts per employee and status, and the same counted from its records: copying
// the records into a new file counts each once.
void compareKeptCounts(const QString& path)
{
    // Kept counts come from who_counts; the second query recounts them from who, with a NULL
    // status counted as empty and nameless rows left out.
    const QStringList kept = QueryOn(
        path, QStringLiteral("SELECT myname || '|' || myinfo || '|' || days FROM who_counts ORDER BY 1"));
    // Guards against both queries returning nothing and comparing equal.
    QVERIFY(!kept.isEmpty());
    QCOMPARE(
        kept,
        QueryOn(path,
                QStringLiteral(
                    "SELECT myname || '|' || ifnull(myinfo, '') || '|' || count(*) "
                    "FROM who WHERE myname IS NOT NULL GROUP BY myname, ifnull(myinfo, '') ORDER BY 1")));
}

bool isEmpty(QSqlDatabase server)
{
    bool empty = false;
    StoreFailure failure;
    // True only if the check itself succeeds and reports empty; a failed check counts as not
    // empty.
    return ServerDatabaseIsEmpty(server, &empty, &failure) && empty;
}

// Fills the book at `path` with Chinese names, NULL and awkward remarks, a split day with kinds,
// holidays (one statutory), an option and ids with gaps.
bool fillBook(const QString& path)
{
    const QString insert =
        QStringLiteral("INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?)");
    // For remark n, two rows on day n + 1 (n = 0 gives "2015/03/01"): 张三 with status n and the
    // remark, 李四 with status 2 and a NULL remark. Five remarks give ids 1 to 10 in a fresh table.
    for (int n = 0; n < AwkwardRemarks.size(); ++n) {
        const QString day = QStringLiteral("2015/03/%1").arg(n + 1, 2, 10, QLatin1Char('0'));
        if (!ExecOn(path, insert,
                    {QStringLiteral("张三"), day, QString::number(n), AwkwardRemarks.at(n), day}) ||
            !ExecOn(path, insert, {QStringLiteral("李四"), day, QStringLiteral("2"), QVariant(), day}))
            return false;
    }
    // The && chain stops at the first failed statement. Deleting ids 2 and 5 leaves 8 who rows
    // with gaps, the 8 that later checks expect. Id 1 becomes a split day, and the punch rows
    // refer to employee 1 and source 1.
    return ExecOn(path, QStringLiteral("INSERT INTO punch_sources (source_name, source_sha256, imported_at) "
                                       "VALUES ('1_attlog.dat', 'ab', '2015-03-02 09:00:00')")) &&
           ExecOn(path, QStringLiteral("INSERT INTO punches (employee_id, punched_at, source_id) "
                                       "VALUES (1, '2015-03-01 08:58:00', 1)")) &&
           ExecOn(path, QStringLiteral("INSERT INTO punch_marks (employee_id, myday, status, remark) "
                                       "VALUES (1, '2015-03-01', 1, '08:58')")) &&
           ExecOn(path, QStringLiteral("DELETE FROM who WHERE id IN (2, 5)")) &&
           ExecOn(path, QStringLiteral("UPDATE who SET kind = 1, pm_info = '3', pm_kind = 6 WHERE id = 1")) &&
           ExecOn(path,
                  QStringLiteral("UPDATE leave_kinds SET name = '年休假', list_order = 9 WHERE id = 1")) &&
           ExecOn(path, QStringLiteral("UPDATE namess SET namelists=?"),
                  {QStringLiteral("张三\r\n李四\r\n")}) &&
           ExecOn(path, QStringLiteral("INSERT INTO holidays (myday, kind, title) VALUES (?, ?, ?)"),
                  {QStringLiteral("2015-10-01"), 1, QStringLiteral("国庆节")}) &&
           ExecOn(path, QStringLiteral("INSERT INTO holidays (myday, kind, title) VALUES (?, ?, NULL)"),
                  {QStringLiteral("2015-10-10"), 2}) &&
           ExecOn(path,
                  QStringLiteral("INSERT INTO holidays (myday, kind, title, statutory) VALUES (?, ?, ?, ?)"),
                  {QStringLiteral("2015-10-02"), 1, QStringLiteral("国庆节"), 1}) &&
           ExecOn(path, QStringLiteral("INSERT INTO options (name, value) VALUES (?, ?)"),
                  {QStringLiteral("备注"), QStringLiteral("中文选项")}) &&
           ExecOn(path,
                  QStringLiteral("INSERT INTO accounts (name, role, hash, disabled, must_change, "
                                 "failed_in_a_row, wait_until) VALUES (?, 'clerk', ?, 1, 1, 6, ?)"),
                  {QStringLiteral("录入员甲"), QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"),
                   QStringLiteral("2015-03-02T09:01:00Z")});
}

// Adds ManyDays days of EmployeesOfManyDays employees.
bool addManyDays(const QString& path)
{
    // The recursive CTE counts i from 0 to ManyDays - 1. For example, i = 81 gives employee 1 on
    // 2000/01/03. These dates never meet the 2015 rows, so the unique name-and-day index still
    // holds.
    return ExecOn(
        path,
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO who (myname, mydate, myinfo, mytime) "
            "SELECT '员工' || (i % ?), strftime('%Y/%m/%d', '2000-01-01', '+' || (i / ?) || ' days'), "
            "'1', NULL FROM n"),
        {ManyDays, EmployeesOfManyDays, EmployeesOfManyDays});
}

} // namespace

// Runs against one PostgreSQL server for the whole run. Each test gets its own database, named so
// that no two collide.
class ServerMigrationTest : public QObject
{
    Q_OBJECT

private:
    // A fresh empty database on the test server, connected.
    std::unique_ptr<ServerSession> newDatabase(const QString& name);
    // The same, holding the test book; null when it could not be migrated.
    std::unique_ptr<ServerSession> newBookDatabase(const QString& name);
    // Set by each newDatabase call. The window tests read it, so it must be set before a form is
    // filled.
    ServerAddress m_lastAddress;
    PgServer m_server;
    QTemporaryDir m_dir;
    // Path of the filled book, built once. A test that needs to change it works on a copy.
    QString m_book;

private slots:
    void initTestCase();
    void roundTripKeepsEveryValue();
    void nonEmptyDatabaseIsRefused();
    void interruptedCopyLeavesServerEmpty_data();
    void interruptedCopyLeavesServerEmpty();
    void cancelledExportLeavesNoFile();
    void migrationWindowCopiesTheOpenBook();
    void migrationWindowStartsFromTheSavedServer();
    void migrationWindowAsksBeforeAnUnencryptedCopy();
    void exportMenuSavesTheServerBook();
};

// Failures only warn: the caller's later assertions on the session catch them. The address is
// recorded even if creation failed.
std::unique_ptr<ServerSession> ServerMigrationTest::newDatabase(const QString& name)
{
    QString error;
    if (!m_server.createDatabase(name, &error))
        qWarning("%s", qPrintable(error));
    m_lastAddress = m_server.address(name);
    auto session = std::make_unique<ServerSession>(m_lastAddress);
    QSqlError sqlError;
    if (!session->open(&sqlError))
        qWarning("%s", qPrintable(sqlError.text()));
    return session;
}

// Copies m_book with no progress callback. The open session is returned for the caller to read;
// the result is null when the copy fails.
std::unique_ptr<ServerSession> ServerMigrationTest::newBookDatabase(const QString& name)
{
    auto server = newDatabase(name);
    ScopedDatabase book(m_book);
    CopyReport report;
    QString error;
    if (book.db().open() &&
        MigrateToServer(book.db(), server->db(), DefaultHistoryActor(), {}, &report, &error))
        return server;
    qWarning("%s", qPrintable(error));
    return nullptr;
}

void ServerMigrationTest::initTestCase()
{
    QString error;
    // The server must be up before any test creates a database.
    QVERIFY2(m_server.start(&error), qPrintable(error));
    m_book = m_dir.filePath(QStringLiteral("book.db"));
    QVERIFY2(CreateDatabaseIfMissing(m_book, &error), qPrintable(error));
    QVERIFY(fillBook(m_book));
}

void ServerMigrationTest::roundTripKeepsEveryValue()
{
    const auto server = newDatabase(QStringLiteral("round_trip"));
    ScopedDatabase book(m_book);
    QVERIFY(book.db().open());
    QList<qint64> steps;
    // Records each done count, and keeps going while done does not pass total.
    const CopyProgress progress = [&steps](qint64 done, qint64 total) {
        steps.append(done);
        return done <= total;
    };
    CopyReport report;
    QString error;
    QVERIFY2(MigrateToServer(book.db(), server->db(), DefaultHistoryActor(), progress, &report, &error),
             qPrintable(error));

    const QStringList original = bookRows(book.db());
    QCOMPARE(bookRows(server->db()), original);
    // One count per book table, with who copied last.
    QCOMPARE(report.counts.size(), BookTableNames().size());
    QCOMPARE(report.counts.last().table, QStringLiteral("who"));
    // 2 × 5 − 2 = 8 who rows, after the two deleted ids.
    QCOMPARE(report.counts.last().rows, 2 * AwkwardRemarks.size() - 2);
    QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));
    // The last progress step equals the number of rows across all book tables.
    QCOMPARE(steps.last(), qint64(original.size()));

    // New rows continue after the copied ids.
    QSqlQuery added(server->db());
    QVERIFY(added.exec(QStringLiteral("INSERT INTO who (myname) VALUES ('王五') RETURNING id")) &&
            added.next());
    // The next id is 11, one past the highest copied id (10), not past the row count of 8. This
    // shows the server's id sequence was moved past the copied ids.
    QCOMPARE(added.value(0).toLongLong(), 2 * AwkwardRemarks.size() + 1);
    // Removed again so that the export below matches the original rows.
    QVERIFY(added.exec(QStringLiteral("DELETE FROM who WHERE myname = '王五'")));

    const QString exported = m_dir.filePath(QStringLiteral("exported.db"));
    QVERIFY2(ExportServerBook(server->db(), exported, DefaultHistoryActor(), {}, &report, &error),
             qPrintable(error));
    QCOMPARE(fileRows(exported), original);
    compareKeptCounts(exported);
    // The exported file carries the current schema version.
    QCOMPARE(QueryOn(exported, QStringLiteral("PRAGMA user_version")),
             QStringList{QString::number(AttendanceSchemaVersion)});
    QVERIFY(!QFile::exists(exported + QStringLiteral(".partial")));
}

void ServerMigrationTest::nonEmptyDatabaseIsRefused()
{
    const auto server = newDatabase(QStringLiteral("not_empty"));
    // One unrelated table is enough to make the target count as not empty.
    QVERIFY(QSqlQuery(server->db()).exec(QStringLiteral("CREATE TABLE accounts (amount INTEGER)")));
    ScopedDatabase book(m_book);
    QVERIFY(book.db().open());
    CopyReport report;
    QString error;
    QVERIFY(!MigrateToServer(book.db(), server->db(), DefaultHistoryActor(), {}, &report, &error));
    QVERIFY2(error.contains(QStringLiteral("不是空的")), qPrintable(error));
    // A refusal is not reported as a cancellation.
    QVERIFY(!report.cancelled);
    QSqlQuery tables(server->db());
    // Afterwards only that one table exists, so the refused migration created nothing.
    QVERIFY(tables.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                       "WHERE table_schema = current_schema()")));
    QVERIFY(tables.next());
    QCOMPARE(tables.value(0).toString(), QStringLiteral("accounts"));
    QVERIFY(!tables.next());
}

void ServerMigrationTest::interruptedCopyLeavesServerEmpty_data()
{
    QTest::addColumn<qint64>("cancelAt");
    QTest::addColumn<bool>("duplicateDay");
    QTest::addColumn<QString>("why");
    // Cancels once 12000 rows are done. A cancelAt of −1 never cancels, and why is a piece of the
    // expected error text.
    QTest::newRow("cancelled between batches of who") << qint64(ManyDays / 2) << false << QString();
    // The last row repeats an employee's day: the server's unique index refuses it mid-way.
    QTest::newRow("constraint violated by the last batch") << qint64(-1) << true << QStringLiteral("约束");
}

void ServerMigrationTest::interruptedCopyLeavesServerEmpty()
{
    QFETCH(qint64, cancelAt);
    QFETCH(bool, duplicateDay);
    QFETCH(QString, why);
    // The file is named after the data tag, with spaces replaced, so each row works on its own
    // copy and m_book stays unchanged.
    const QString path =
        m_dir.filePath(QStringLiteral("many-%1.db").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(QFile::copy(m_book, path));
    QVERIFY(addManyDays(path));
    // Dropping the file's index lets a second 张三 row on 2015/03/01 (the day of id 1) be stored
    // locally; the server's unique index then refuses it.
    if (duplicateDay)
        QVERIFY(ExecOn(path, QStringLiteral("DROP INDEX who_name_day")) &&
                ExecOn(path, QStringLiteral("INSERT INTO who (myname, mydate, myinfo) VALUES (?, ?, '3')"),
                       {QStringLiteral("张三"), QStringLiteral("2015/03/01")}));
    const auto server = newDatabase(duplicateDay ? QStringLiteral("refused") : QStringLiteral("cancelled"));
    ScopedDatabase book(path);
    QVERIFY(book.db().open());
    qint64 lastDone = 0;
    // Keeps the last done count and asks to stop when it reaches cancelAt.
    const CopyProgress progress = [&](qint64 done, qint64) {
        lastDone = done;
        return cancelAt < 0 || done < cancelAt;
    };
    CopyReport report;
    QString error;
    QVERIFY(!MigrateToServer(book.db(), server->db(), DefaultHistoryActor(), progress, &report, &error));
    // Only the callback's stop counts as cancelled; the constraint failure does not.
    QCOMPARE(report.cancelled, !duplicateDay);
    QVERIFY(report.counts.isEmpty());
    // A last count strictly between 0 and ManyDays shows the copy stopped part-way, after some
    // batches were sent.
    QVERIFY2(lastDone > 0 && lastDone < ManyDays, qPrintable(QString::number(lastDone)));
    if (!why.isEmpty()) {
        QVERIFY2(error.contains(why) && error.contains(QStringLiteral("who")), qPrintable(error));
    }
    // Despite the batches already sent, nothing is left on the server.
    QVERIFY(isEmpty(server->db()));
}

void ServerMigrationTest::cancelledExportLeavesNoFile()
{
    const auto server = newBookDatabase(QStringLiteral("export_source"));
    QVERIFY(server);
    CopyReport report;
    QString error;
    const QString exported = m_dir.filePath(QStringLiteral("cancelled.db"));
    // A callback that always returns false cancels at the first step.
    QVERIFY(!ExportServerBook(
        server->db(), exported, DefaultHistoryActor(), [](qint64, qint64) { return false; }, &report,
        &error));
    QVERIFY(report.cancelled);
    QVERIFY(!QFile::exists(exported));
    // Neither the target nor a .partial file beside it remains.
    QVERIFY(!QFile::exists(exported + QStringLiteral(".partial")));
}

void ServerMigrationTest::migrationWindowCopiesTheOpenBook()
{
    test::TestApp app;
    QVERIFY(app.start());
    test::FakeProgressDialog progress;
    // The fake dialog stands in for the progress dialog until the end of the test, so the copy can
    // run without a real window.
    platform::ScopedReplacement<platform::ProgressDialog> replaced(&progress);
    // The app's own book gets a one-name roster, so the report's 1 row and the server's roster
    // show that the window copied the open book, not m_book.
    app.exec(QStringLiteral("UPDATE namess SET namelists=?"), {QStringLiteral("赵六\r\n")});
    const auto server = newDatabase(QStringLiteral("from_window"));

    UnlockMainWindow(app.window()); // the 文件 menu's items wait for the login
    // The history row must name this actor (checked below).
    const HistoryActor clerk{QStringLiteral("小王"), QStringLiteral("前台电脑")};
    app.window().book()->setHistoryActor(clerk);
    QAction* action = app.window().findChild<QAction*>(QStringLiteral("actionMigrateToServer"));
    QVERIFY(action);
    action->trigger();
    auto* window = app.window().findChild<MigrationWindow*>(QStringLiteral("MigrationWindow"));
    QVERIFY(window);
    // The form is filled from the database newDatabase made on the line above. The password is
    // left unset.
    window->findChild<QLineEdit*>(QStringLiteral("hostEdit"))->setText(m_lastAddress.host);
    window->findChild<QSpinBox*>(QStringLiteral("portEdit"))->setValue(m_lastAddress.port);
    window->findChild<QLineEdit*>(QStringLiteral("databaseEdit"))->setText(m_lastAddress.database);
    window->findChild<QLineEdit*>(QStringLiteral("userEdit"))->setText(m_lastAddress.user);
    window->findChild<QPushButton*>(QStringLiteral("startButton"))->click();

    QVERIFY(!app.messageBox.shown.isEmpty());
    const QString told = app.messageBox.shown.last().text;
    QVERIFY2(told.contains(QStringLiteral("迁移完成")) &&
                 told.contains(QStringLiteral("员工名单（namess）：1 行")),
             qPrintable(told));
    // The progress dialog was fed steps and then closed.
    QVERIFY(!progress.isOpen && !progress.steps.isEmpty());
    QSqlQuery roster(server->db());
    QVERIFY(roster.exec(QStringLiteral("SELECT namelists FROM namess")) && roster.next());
    QCOMPARE(roster.value(0).toString(), QStringLiteral("赵六\r\n"));
    // The copy's history row names the account logged in.
    QSqlQuery migration(server->db());
    QVERIFY(
        migration.exec(QStringLiteral("SELECT account, computer FROM history WHERE kind = 'migration'")) &&
        migration.next());
    QCOMPARE(migration.value(0).toString(), clerk.account);
    QCOMPARE(migration.value(1).toString(), clerk.computer);
}

// A server the user connected to before (and left for the local file) fills in the form, all but
// the password.
void ServerMigrationTest::migrationWindowStartsFromTheSavedServer()
{
    test::TestApp app;
    ServerAddress saved;
    saved.host = QStringLiteral("db.office.lan");
    saved.port = 6543;
    saved.database = QStringLiteral("考勤");
    saved.user = QStringLiteral("clerk");
    saved.password = QStringLiteral("secret");
    saved.keepPassword = true;
    saved.requireTls = false;
    const QString settings = ServerSettingsFile(app.paths().configFolder);
    QString error;
    // Saved and marked as left before start, so the app opens on the local file yet still knows
    // the server.
    QVERIFY(SaveServerAddress(settings, saved, &error));
    QVERIFY(ForgetServerAtStartUp(settings, &error));
    QVERIFY(app.start());

    UnlockMainWindow(app.window()); // the 文件 menu's items wait for the login
    app.window().findChild<QAction*>(QStringLiteral("actionMigrateToServer"))->trigger();
    auto* window = app.window().findChild<MigrationWindow*>(QStringLiteral("MigrationWindow"));
    QVERIFY(window);
    const ServerAddress shown = window->address();
    QCOMPARE(shown.host, saved.host);
    QCOMPARE(shown.port, saved.port);
    QCOMPARE(shown.database, saved.database);
    QCOMPARE(shown.user, saved.user);
    QCOMPARE(shown.requireTls, false);
    // Even though the password was saved with keepPassword set, the form does not show it.
    QVERIFY(shown.password.isEmpty());
}

// Copying to another machine without encryption asks first, as 连接服务器 does; a no copies nothing.
void ServerMigrationTest::migrationWindowAsksBeforeAnUnencryptedCopy()
{
    test::TestApp app;
    QVERIFY(app.start());
    UnlockMainWindow(app.window()); // the 文件 menu's items wait for the login
    app.window().findChild<QAction*>(QStringLiteral("actionMigrateToServer"))->trigger();
    auto* window = app.window().findChild<MigrationWindow*>(QStringLiteral("MigrationWindow"));
    QVERIFY(window);
    window->findChild<QLineEdit*>(QStringLiteral("hostEdit"))->setText(QStringLiteral("db.office.lan"));
    window->findChild<QLineEdit*>(QStringLiteral("databaseEdit"))->setText(QStringLiteral("kq"));
    window->findChild<QLineEdit*>(QStringLiteral("userEdit"))->setText(QStringLiteral("clerk"));
    window->findChild<QCheckBox*>(QStringLiteral("tlsCheck"))->setChecked(false);
    // The No answer must be queued before the click that raises the question.
    app.messageBox.setNextAnswer(platform::Answer::No);
    window->findChild<QPushButton*>(QStringLiteral("startButton"))->click();
    // Exactly one box is shown, the question, so no copy was attempted after it.
    QCOMPARE(app.messageBox.shown.size(), 1);
    QVERIFY2(app.messageBox.shown.first().text.contains(QStringLiteral("确定不加密吗")),
             qPrintable(app.messageBox.shown.first().text));
    QVERIFY(window->result() != QDialog::Accepted);
}

void ServerMigrationTest::exportMenuSavesTheServerBook()
{
    test::TestApp app;
    QVERIFY(app.start());
    test::FakeProgressDialog progress;
    platform::ScopedReplacement<platform::ProgressDialog> replaced(&progress);
    const auto server = newBookDatabase(QStringLiteral("export_menu"));
    QVERIFY(server);
    QString error;
    // The app switches to the database holding the migrated book before the export is triggered.
    QVERIFY2(SwitchToServer(app.window().bookTools(), m_lastAddress, nullptr, &error), qPrintable(error));
    const QString path = m_dir.filePath(QStringLiteral("from-menu.db"));
    // The fake file dialog returns this path to the next save request.
    app.fileDialog.nextPath = path;

    UnlockMainWindow(app.window()); // the 文件 menu's items wait for the login
    QAction* action = app.window().findChild<QAction*>(QStringLiteral("actionExportToFile"));
    QVERIFY(action);
    action->trigger();

    // The export asks for a file name exactly once.
    QCOMPARE(app.fileDialog.requests.size(), 1);
    QVERIFY(!app.messageBox.shown.isEmpty());
    const QString told = app.messageBox.shown.last().text;
    QVERIFY2(told.contains(QStringLiteral("已导出到")) &&
                 told.contains(QStringLiteral("考勤记录（who）：8 行")),
             qPrintable(told));
    // The exported file matches the original book row for row, which closes the round trip through
    // the menu.
    QCOMPARE(fileRows(path), fileRows(m_book));
}

QTEST_MAIN(ServerMigrationTest)
#include "ServerMigrationTest.moc"
