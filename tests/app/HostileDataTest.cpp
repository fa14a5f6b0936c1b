// Stored data no version of the program wrote, put into the file behind its back: the program
// starts, shows what it can, and writes nothing merely by being started and looked around in.

#include "admin/LoginWindow.h"
#include "app/GlobalState.h"
#include "calendar/MonthCalendar.h"
#include "roster/EmployeeList.h"
#include "stats/FaceButton.h"
#include "stats/StatsWindow.h"
#include "support/TestApp.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString EmployeeName = QStringLiteral("小张"); // in the roster of a new database

// One statement and its bound values.
struct Statement {
    // SQL with ? placeholders, bound in order from values.
    QString sql;
    QVariantList values;
};
using Statements = QList<Statement>;

// Every argument is a QVariant, so a row can pass QVariant() for no value, an empty string, or
// text. The time column gets a fixed timestamp unless a row gives its own.
Statement addDay(const QVariant& name, const QVariant& dateKey, const QVariant& status,
                 const QVariant& remark = {}, const QVariant& time = QStringLiteral("2015-03-02 00:00:00"))
{
    return {QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values (?,?,?,?,?)"),
            {name, dateKey, status, remark, time}};
}

Statement setRoster(const QVariant& text)
{
    // With no where clause, every namess row gets the new roster text.
    return {QStringLiteral("update namess set namelists=?"), {text}};
}

// Every table's rows, each value quoted by SQLite (so NULL, text and blobs stay apart), in stored order.
QStringList dump(const QString& path)
{
    QStringList rows;
    // A connection of its own name keeps the dump apart from the connection the program under test
    // uses.
    const QString name = QStringLiteral("hostile-dump");
    {
        // db and every query live in this scope, so they are gone before removeDatabase below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return {QStringLiteral("cannot open")};
        QSqlQuery tables(db);
        tables.exec(QStringLiteral(
            "select name, sql from sqlite_master where name not like 'sqlite_%' order by name"));
        while (tables.next()) {
            // Each table's create statement is dumped as well, so a changed schema shows up as a
            // difference.
            rows.append(tables.value(1).toString());
            const QString table = tables.value(0).toString();
            QSqlQuery columns(db);
            columns.exec(QStringLiteral("select name from pragma_table_info('%1')").arg(table));
            QStringList quoted;
            while (columns.next())
                quoted.append(QStringLiteral("quote(\"%1\")").arg(columns.value(0).toString()));
            if (quoted.isEmpty())
                continue; // an index
            QSqlQuery q(db);
            // Ordering by rowid keeps the rows in stored order, so rows merely rewritten in
            // another order also differ.
            q.exec(QStringLiteral("select %1 from \"%2\" order by rowid").arg(quoted.join(u','), table));
            while (q.next()) {
                QString row = table;
                for (int i = 0; i < quoted.size(); ++i)
                    row += u'|' + q.value(i).toString();
                rows.append(row);
            }
        }
        QSqlQuery version(db);
        version.exec(QStringLiteral("PRAGMA user_version"));
        // user_version comes last, so a changed schema version counts as a write.
        rows.append(version.next() ? version.value(0).toString() : QString());
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QStringList manyNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("员工%1").arg(i, 5, 10, QLatin1Char('0')));
    return names;
}

} // namespace

class HostileDataTest : public QObject
{
    Q_OBJECT
private slots:
    void programStartsAndChangesNothing_data();
    void programStartsAndChangesNothing();
};

void HostileDataTest::programStartsAndChangesNothing_data()
{
    // Each row lists statements run on the stopped program's file after its first start, and
    // whether the statistics window is then opened.
    QTest::addColumn<Statements>("statements");
    QTest::addColumn<bool>("openStatistics");

    const QString blank;
    // A day with every field NULL, a day with no name, a named day with no status, and NULL in a
    // colour row, in the other settings and in the password.
    QTest::newRow("NULL fields") << Statements{
        addDay(EmployeeName, QVariant(), QVariant(), QVariant(), QVariant()),
        addDay(QVariant(), QStringLiteral("2015/03/02"), QStringLiteral("3")),
        addDay(EmployeeName, QStringLiteral("2015/03/03"), QVariant(), QVariant(), QVariant()),
        {QStringLiteral("update colorset set colors=NULL, biaoti=NULL where id=3"), {}},
        {QStringLiteral("update otherss set jieshao=NULL, set1=NULL, set2=NULL, set3=NULL"), {}},
        {QStringLiteral("update passset set mypass=NULL"), {}},
    } << true;
    // The same cases as the NULL row, but with empty strings.
    QTest::newRow("empty fields") << Statements{
        addDay(EmployeeName, blank, blank, blank, blank),
        addDay(blank, QStringLiteral("2015/03/02"), QStringLiteral("3")),
        addDay(EmployeeName, QStringLiteral("2015/03/03"), blank, blank, blank),
        {QStringLiteral("update colorset set biaoti='' where id=3"), {}},
        {QStringLiteral("update otherss set jieshao=''"), {}},
        {QStringLiteral("update passset set mypass=''"), {}},
    } << true;
    // Blobs stored where text is expected: in a day's date, status and remark, in the roster, and
    // in a colour row.
    QTest::newRow("binary values") << Statements{
        {QStringLiteral("insert into who (myname, mydate, myinfo, beizhu) values (?, x'323031352f30332f3034', "
                        "x'ff00fe', x'00')"),
         {EmployeeName}},
        {QStringLiteral("update namess set namelists=x'e5b08fe5bca00d0aff0d0a'"), {}},
        {QStringLiteral("update colorset set colors=x'ffff', biaoti=x'fe' where id=2"), {}},
    } << true;
    // Opening the statistics on it is left out here: shortening long remarks in the report is the
    // report's own concern and tested there.
    QTest::newRow("1 MB remark") << Statements{
        addDay(EmployeeName, QStringLiteral("2015/03/05"), QStringLiteral("2"), QString(1 << 20, u'x')),
        {QStringLiteral("update otherss set jieshao=?"), {QString(1 << 20, u'备')}},
    } << false;
    QTest::newRow("10,000 names") << Statements{
        setRoster(manyNames(10000).join(RosterLineBreak) + RosterLineBreak),
        addDay(QStringLiteral("员工00000"), QStringLiteral("2015/03/05"), QStringLiteral("1")),
    } << true;
    QTest::newRow("names with line breaks and control characters") << Statements{
        setRoster(QStringLiteral("甲\r乙\n丙\r\n\x01\x07\x1b[31m红\r\n\t\r\nNUL") + QChar(0) +
                  QStringLiteral("名\r\n\r\n")),
        addDay(QStringLiteral("甲\r乙\n丙"), QStringLiteral("2015/03/05"), QStringLiteral("1"),
               QStringLiteral("a\r\nb\x01")),
        addDay(QStringLiteral("NUL") + QChar(0) + QStringLiteral("名"), QStringLiteral("2015/03/06"),
               QStringLiteral("2"), QStringLiteral("\x1b[2J")),
    } << true;
    QTest::newRow("text without a GBK form") << Statements{
        setRoster(QStringLiteral("😀\r\nNguyễn\r\n₩\r\n") + QChar(0xD800) + QStringLiteral("\r\n")),
        addDay(QStringLiteral("😀"), QStringLiteral("2015/03/05"), QStringLiteral("1"), QStringLiteral("😀 ₩ é")),
        {QStringLiteral("update colorset set biaoti=? where id=1"), {QStringLiteral("😀😀")}},
        {QStringLiteral("update otherss set jieshao=?"), {QStringLiteral("欢迎 😀 ₩")}},
    } << true;
    Statements oddStatus;
    const QStringList statuses = {QStringLiteral("3.9"),        QStringLiteral(" 2 "),
                                  QStringLiteral("1e3"),        QStringLiteral("-1"),
                                  QStringLiteral("9"),          QStringLiteral("abc"),
                                  QStringLiteral("１"),         QStringLiteral("99999999999999999999999999"),
                                  QStringLiteral("8.00000001"), QStringLiteral("NaN")};
    // Each status gets its own day, padded to two digits: index 0 gives 2015/03/01 and index 9
    // gives 2015/03/10.
    for (int i = 0; i < statuses.size(); ++i)
        oddStatus.append(addDay(EmployeeName,
                                QStringLiteral("2015/03/%1").arg(i + 1, 2, 10, QLatin1Char('0')), statuses[i],
                                QString()));
    QTest::newRow("odd status texts") << oddStatus << true;
    Statements oddDates;
    const QStringList dates = {
        QStringLiteral("2015-03-05"), QStringLiteral("2015/3/5"),   QStringLiteral("2015/03/05 12:00:00"),
        QStringLiteral("abcd/ef/gh"), QStringLiteral("2015/02/30"), QStringLiteral("2015/03/32"),
        QStringLiteral("2015/03/"),   QStringLiteral("/"),          QStringLiteral("99999/99/99")};
    for (const QString& date : dates)
        oddDates.append(addDay(EmployeeName, date, QStringLiteral("1"), QString(), date));
    QTest::newRow("odd date formats") << oddDates << true;
    QTest::newRow("settings rows missing") << Statements{
        {QStringLiteral("delete from namess"), {}},
        {QStringLiteral("delete from colorset where id > 5"), {}},
        {QStringLiteral("delete from otherss"), {}},
        {QStringLiteral("delete from passset"), {}},
    } << true;
}

void HostileDataTest::programStartsAndChangesNothing()
{
    QFETCH(Statements, statements);
    QFETCH(bool, openStatistics);
    // The first start creates the database. Stopping lets the statements change the file while the
    // program is not running.
    TestApp app;
    QVERIFY(app.start());
    app.stop();
    for (const Statement& s : statements)
        app.exec(s.sql, s.values);
    // This snapshot is taken after the tampering and before the second start, and it is what the
    // final dump must equal.
    const QStringList before = dump(app.databasePath());

    QString error;
    QVERIFY2(app.start(&error), qPrintable(error));
    MainWindow& window = app.window();
    UnlockMainWindow(window);
    QListWidget* list = window.employeeList();
    const QStringList stored = app.query(QStringLiteral("select namelists from namess order by id limit 1"));
    // The list must hold exactly the names the roster text yields, with the text <NULL> counted as
    // no roster. If namess has no rows, value(0) is empty, so the list must be empty too.
    QCOMPARE(list->count(), RosterNames(stored.value(0).replace(QStringLiteral("<NULL>"), QString())).size());

    // Every listed employee's month, as the user steps through the list.
    for (int row = 0; row < qMin(list->count(), 5); ++row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        // Work queued by the click runs before the month is drawn again.
        app.tasks.runPending();
        window.calendar().drawMonth();
    }
    if (openStatistics) {
        // Uses the first listed employee, or EmployeeName when the list is empty, as after the
        // settings rows are deleted.
        app.window().calendar().setEmployee(list->count() > 0 ? list->item(0)->text() : EmployeeName);
        window.statsButton()->click();
        auto* stats = window.findChild<StatsWindow*>();
        QVERIFY(stats);
        stats->periodButton(7)->click(); // all records
        app.tasks.runPending();
        stats->close();
    }
    // Stopping first puts anything the program writes on exit into the file before it is compared.
    app.stop();
    QCOMPARE(dump(app.databasePath()), before);
}

QTEST_MAIN(HostileDataTest)
#include "HostileDataTest.moc"
