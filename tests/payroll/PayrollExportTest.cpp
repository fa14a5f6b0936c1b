// The payroll columns where the office sees them: the summary of a pay period across a year's end
// written to CSV and read back by Python's csv module, the same from `vantrel export --period`, and
// 设置 → 工资周期… on real widgets followed by the summary window and the team sheet.

#include "export/PdfExport.h"
#include "export/SummaryWindow.h"
#include "legend/LeaveKindStore.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "payroll/PayPeriodWindow.h"
#include "roster/EmployeeList.h"
#include "sheet/SheetWindow.h"
#include "support/ExportReader.h"
#include "support/TestApp.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// The two roster names. The roster is stored as these joined with CRLF.
const QString Jia = QStringLiteral("甲");
const QString Yi = QStringLiteral("乙");
constexpr int StartDay = 26;
constexpr int Working = 1;  // 正常上班
constexpr int Leave = 2;    // 休假
constexpr int Overtime = 6; // 普通加班
constexpr int Late = 8;     // 迟到

// Pay period 2027-01: 26 December 2026 to 25 January 2027, 21 working days without a holiday table.
const PayPeriod January2027{QDate(2026, 12, 26), QDate(2027, 1, 25)};
const QString PeriodCaption = QStringLiteral("2026年12月26日 至 2027年01月25日");

// The last eight columns of the summary. tail() compares only these columns, whatever comes before
// them.
const QStringList PayrollColumns = {"应出勤天数", "实际出勤天数", "缺勤天数",   "年假余额",
                                    "调休余额",   "工作日加班",   "休息日加班", "法定节假日加班"};
// 甲: 21 days due; at work on 28 December and the afternoon of 4 January (调休 in its morning);
// overtime on Saturday 26 December and, before the period, on Sunday 20 December: 1.5 days of 调休
// left; no 参加工作日期, so the annual leave left is not known (never shown as 0), nor is the
// total's.
const QStringList JiaPayroll = {"21", "1.5", "19", "未知", "1.5", "0", "1", "0"};
// 乙 has no marked days, so all 21 due days are absent.
const QStringList YiPayroll = {"21", "0", "21", "未知", "0", "0", "0", "0"};
// The total adds both employees: 21 + 21 = 42 due and 19 + 21 = 40 absent. The annual leave stays
// 未知 because a member's value is unknown.
const QStringList TotalPayroll = {"42", "1.5", "40", "未知", "1.5", "0", "1", "0"};

// Converts each JSON value with toString. A value that is not a string becomes an empty string.
QStringList texts(const QJsonArray& array)
{
    QStringList list;
    for (const QJsonValue& value : array)
        list.append(value.toString());
    return list;
}

// Keeps the last PayrollColumns.size() entries of a row, which is 8.
QStringList tail(const QJsonArray& row)
{
    const QStringList all = texts(row);
    return all.mid(all.size() - PayrollColumns.size());
}

// exitCode stays -1 when the program does not finish in time, which makes the exit-code checks
// fail.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `export` with DISPLAY and QT_QPA_PLATFORM removed, so the command must work without a
// display. It waits up to 60 seconds and captures stdout and stderr as UTF-8.
Run runExport(const QStringList& arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VANTREL_PROGRAM), QStringList{QStringLiteral("export")} + arguments);
    if (!program.waitForFinished(60000))
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

} // namespace

class PayrollExportTest : public QObject
{
    Q_OBJECT
private slots:
    // Stores start day 26. The marks for 甲 are: overtime on Sunday 20 December, before the period;
    // overtime on Saturday 26 December, a rest day; work on the 28th; 调休 leave on the morning of 4
    // January with work in the afternoon; and work on 26 January, which falls in the next period.
    void initTestCase()
    {
        QVERIFY2(m_db.isReady(), qPrintable(m_db.error()));
        QString error;
        QVERIFY(StoreRoster(m_db.records(), Jia + QStringLiteral("\r\n") + Yi, &error));
        AttendanceBook book(m_db.connection().database());
        QVERIFY2(book.load(&error), qPrintable(error));
        QVERIFY2(book.storePaySettings({StartDay, DefaultPresentStatuses}, &error), qPrintable(error));
        // Looks up the id of the 调休 leave kind. It must exist for the 4 January mark to be stored.
        const int inLieu = LeaveKindId(book.leaveKinds(), QStringLiteral("调休"));
        QVERIFY(inLieu > 0);
        QVERIFY2(book.setDays({{Jia, QDate(2026, 12, 20), Overtime, {}},
                               {Jia, QDate(2026, 12, 26), Overtime, {}},
                               {Jia, QDate(2026, 12, 28), Working, {}},
                               {Jia, QDate(2027, 1, 4), Leave, {}, inLieu, HalfMark{Working, 0}},
                               {Jia, QDate(2027, 1, 26), Working, {}}}, // the next period's
                              &error),
                 qPrintable(error));
    }

    void summaryCsvHasThePayrollColumns()
    {
        AttendanceBook book(m_db.connection().database());
        QString error;
        QVERIFY2(book.load(&error), qPrintable(error));
        // Start 26 read back from the book turns "2027-01" into the expected dates, which confirms
        // the setting stored in initTestCase.
        QCOMPARE(PayPeriodOfText(QStringLiteral("2027-01"), book.paySettings().startDay), January2027);
        PeriodExport period;
        QVERIFY2(book.readPeriod(January2027.first, January2027.last,
                                 QDateTime(QDate(2027, 2, 1), QTime(8, 0)), &period, &error),
                 qPrintable(error));
        const QString path = m_dir.filePath(QStringLiteral("汇总.csv"));
        QVERIFY2(WriteExport(period, ExportFormat::Csv, path, &error), qPrintable(error));
        // Row 0 carries the caption in its second cell. Row 1 holds the headings, rows 2 and 3
        // hold 甲 and 乙, and row 4 holds the total.
        const QJsonArray rows = ReadCsvBack(path, &error).object().value("rows").toArray();
        QVERIFY2(rows.size() > 3, qPrintable(error));
        QCOMPARE(texts(rows.at(0).toArray()).at(1), PeriodCaption);
        QCOMPARE(tail(rows.at(1).toArray()), PayrollColumns);
        QCOMPARE(tail(rows.at(2).toArray()), JiaPayroll);
        QCOMPARE(tail(rows.at(3).toArray()), YiPayroll);
        QCOMPARE(tail(rows.at(4).toArray()), TotalPayroll);
    }

    void commandExportsThePayPeriod()
    {
        const QString output = m_dir.filePath(QStringLiteral("工资周期.csv"));
        // The command takes the period by name and has to derive the same dates from the stored
        // start day.
        const Run run = runExport(
            {"--format", "csv", "--period", "2027-01", "--database", m_db.path(), "--output", output});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(PeriodCaption), qPrintable(run.out));
        QString error;
        const QJsonArray rows = ReadCsvBack(output, &error).object().value("rows").toArray();
        QVERIFY2(rows.size() > 3, qPrintable(error));
        QCOMPARE(tail(rows.at(1).toArray()), PayrollColumns);
        QCOMPARE(tail(rows.at(2).toArray()), JiaPayroll);

        // A month of 13, and --period given together with --month, must each end with a nonzero
        // code, a message on stderr and no output file.
        for (const QStringList& wrong :
             {QStringList{"--period", "2027-13"}, QStringList{"--period", "2027-01", "--month", "2027-01"}}) {
            const QString refused = m_dir.filePath(QStringLiteral("不写.csv"));
            const Run mistake = runExport(
                wrong + QStringList{"--format", "csv", "--database", m_db.path(), "--output", refused});
            QVERIFY(mistake.exitCode != 0);
            QVERIFY(!mistake.err.isEmpty());
            QVERIFY(!QFile::exists(refused));
        }
    }

    void windowStoresThePeriodTheSummaryFollows()
    {
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        window.session().logIn();
        window.findChild<QAction*>(QStringLiteral("actionPayPeriod"))->trigger();
        auto* editor = window.findChild<PayPeriodWindow*>();
        QVERIFY(editor && editor->isVisible());
        // The editor opens showing the stored start day, which for this database is 1.
        QCOMPARE(editor->startDay()->value(), 1);
        editor->startDay()->setValue(StartDay);
        for (int row = 0; row < editor->presentList()->count(); ++row) {
            QListWidgetItem* item = editor->presentList()->item(row);
            // The items carry their status code as UserRole data. Only 迟到 is unchecked here.
            if (item->data(Qt::UserRole).toInt() == Late)
                item->setCheckState(Qt::Unchecked);
        }
        QVERIFY(editor->accept());
        // After accept, the book holds start 26 and exactly the statuses left checked.
        QCOMPARE(window.book()->paySettings(), (PaySettings{StartDay, {Working, 5}}));

        // The clock says 11 March 2015: the period from 26 February to 25 March.
        window.findChild<QAction*>(QStringLiteral("actionSummary"))->trigger();
        auto* summary = window.findChild<SummaryWindow*>();
        QVERIFY(summary);
        QCOMPARE(summary->period().first, QDate(2015, 2, 26));
        QCOMPARE(summary->period().last, QDate(2015, 3, 25));
        QTableWidget* table = summary->table();
        QStringList headings;
        for (int column = 0; column < table->columnCount(); ++column)
            headings.append(table->horizontalHeaderItem(column)->text());
        QCOMPARE(headings.mid(headings.size() - PayrollColumns.size()), PayrollColumns);
        // The column is found by its heading, so the check does not depend on how many columns
        // come before it.
        const int annualColumn = int(headings.indexOf(QStringLiteral("年假余额")));
        QCOMPARE(table->item(0, annualColumn)->text(), QStringLiteral("未知"));

        // The team sheet of March shows the same days; the main calendar keeps the calendar month.
        window.findChild<QAction*>(QStringLiteral("actionTeamSheet"))->trigger();
        auto* sheet = window.findChild<SheetWindow*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->month().first(), QDate(2015, 2, 26));
        QCOMPARE(sheet->month().last(), QDate(2015, 3, 25));
        // Storing start 1 through the book, while the sheet is open, moves the sheet to the
        // calendar month without reopening it.
        window.book()->storePaySettings({1, DefaultPresentStatuses}, nullptr);
        QCOMPARE(sheet->month().first(), QDate(2015, 3, 1));
        QCOMPARE(sheet->month().last(), QDate(2015, 3, 31));
    }

private:
    TestDatabase m_db;
    QTemporaryDir m_dir;
};

QTEST_MAIN(PayrollExportTest)
#include "PayrollExportTest.moc"
