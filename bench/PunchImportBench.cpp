// A year of punches of 200 employees from the time clock's attendance log (working days, two to
// four punches a day: about 200,000 punches), imported into a book that knows the employees by
// their 考勤号:
// - the preview (reading the file and planning the import), beside reading the same file into
//   memory and inserting its punches into SQLite in one transaction;
// - applying the plan, beside a bare batch upsert of the same days in one transaction.
// Each iteration starts from the same book file, copied before the timing starts.

#include "support/BareConnection.h"
#include "support/BenchSupport.h"

#include "employees/Employee.h"
#include "model/AttendanceBook.h"
#include "punch/PunchImport.h"
#include "store/AttendanceDb.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int EmployeeCount = 200;
const QDate FirstDay(2025, 1, 1);
const QDate LastDay(2025, 12, 31);
const QTime Times[] = {QTime(8, 57, 3), QTime(12, 1, 40), QTime(13, 0, 12), QTime(18, 2, 51)};

// A working day's punches: four for most, two for every third employee; one in fifty arrives late.
QByteArray attlogBytes(int* punches)
{
    QByteArray log;
    *punches = 0;
    for (QDate day = FirstDay; day <= LastDay; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        for (int e = 1; e <= EmployeeCount; ++e) {
            const bool two = e % 3 == 0;
            for (int t = 0; t < 4; ++t) {
                if (two && (t == 1 || t == 2))
                    continue;
                QTime time = Times[t];
                if (t == 0 && (e + day.dayOfYear()) % 50 == 0)
                    time = QTime(9, 21, 5);
                log += QByteArray::number(e).rightJustified(9, ' ') + '\t' +
                       day.toString(Qt::ISODate).toLatin1() + ' ' + time.toString(Qt::ISODate).toLatin1() +
                       "\t0\t1\t0\t0\r\n";
                ++*punches;
            }
        }
    }
    return log;
}

struct Fixture {
    QTemporaryDir dir;
    QString logPath;
    QString templateBook;
    QString workBook;
    int punches = 0;
    QString error;

    Fixture()
    {
        logPath = dir.filePath(QStringLiteral("1_attlog.dat"));
        templateBook = dir.filePath(QStringLiteral("template.db"));
        workBook = dir.filePath(QStringLiteral("book.db"));
        QFile log(logPath);
        const QByteArray bytes = attlogBytes(&punches);
        if (!log.open(QIODevice::WriteOnly) || log.write(bytes) != bytes.size()) {
            error = QStringLiteral("cannot write the punch file");
            return;
        }
        log.close();
        makeTemplate();
    }

    // A new book holding the 200 employees, their 考勤号 1..200.
    void makeTemplate()
    {
        AttendanceBook book;
        StoreFailure failure;
        if (!CreateDatabaseIfMissing(templateBook, &error)) {
            return;
        }
        if (!book.openFile(templateBook, {}, &failure) || !book.load(&error)) {
            error = failure.detail;
            return;
        }
        Employees employees;
        for (int e = 1; e <= EmployeeCount; ++e) {
            Employee employee;
            employee.name = QStringLiteral("员工%1").arg(e, 3, 10, QLatin1Char('0'));
            employee.clockNumber = QString::number(e);
            employee.hired = QDate(2020, 1, 1);
            employees.append(employee);
        }
        bool conflict = false;
        if (!book.changeEmployees(book.employees(), employees, &conflict, &error) && error.isEmpty())
            error = QStringLiteral("cannot store the employees");
        book.close();
    }

    // A fresh copy of the template book at `workBook`.
    bool freshBook()
    {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(workBook + suffix);
        return QFile::copy(templateBook, workBook);
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// A book opened on a fresh copy of the template, and its plan of the year's file.
struct Planned {
    std::unique_ptr<AttendanceBook> book = std::make_unique<AttendanceBook>();
    PunchImportPlan plan;
    QString error;

    bool open(Fixture& f)
    {
        StoreFailure failure;
        if (!f.freshBook() || !book->openFile(f.workBook, {}, &failure) || !book->load(&error)) {
            error = failure.detail.isEmpty() ? QStringLiteral("cannot open the book") : failure.detail;
            return false;
        }
        return true;
    }

    bool makePlan(Fixture& f)
    {
        PunchFile file;
        PunchSource source;
        return ReadAnyPunchFile(f.logPath, &file, &source, &error) &&
               PlanPunchImport(*book, file, source, book->punchRules(), {}, &plan, &error);
    }
};

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The reference of the preview: the file read into memory, split into lines and fields, and each
// punch inserted into a table of (who, when) in one transaction.
bool readAndInsertPunches(const Fixture& f, QString* error)
{
    QFile file(f.logPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    BareConnection bare(f.workBook);
    QSqlDatabase db = bare.db();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bare_punches (who TEXT, at TEXT)")) ||
        !db.transaction())
        return false;
    query.prepare(QStringLiteral("INSERT INTO bare_punches (who, at) VALUES (?, ?)"));
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const qsizetype end = line.indexOf('\t', tab + 1);
        query.bindValue(0, QString::fromLatin1(line.first(tab).trimmed()));
        query.bindValue(1, QString::fromLatin1(line.sliced(tab + 1, end - tab - 1)));
        if (!query.exec()) {
            *error = query.lastError().text();
            return false;
        }
    }
    return db.commit();
}

void PunchImportPreview(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.isEmpty())
        return state.SkipWithError(qPrintable(f.error));
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    for (auto _ : state) {
        state.PauseTiming();
        Planned planned;
        if (!planned.open(f))
            return state.SkipWithError(qPrintable(planned.error));
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (!planned.makePlan(f))
            return state.SkipWithError(qPrintable(planned.error));
        programMs.push_back(msSince(start));
        state.PauseTiming();
        planned.book->close();
        QString error;
        start = std::chrono::steady_clock::now();
        if (!f.freshBook() || !readAndInsertPunches(f, &error))
            return state.SkipWithError(qPrintable(QStringLiteral("the reference failed: ") + error));
        referenceMs.push_back(msSince(start));
        state.counters["punches"] = f.punches;
        state.counters["days"] = double(planned.plan.days.size());
        state.ResumeTiming();
    }
    ReportMediansBeside(state, programMs, referenceMs);
}
BENCHMARK(PunchImportPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The reference of applying: the plan's days upserted into the attendance table in one transaction.
bool upsertDays(const Fixture& f, const PunchImportPlan& plan, QString* error)
{
    BareConnection bare(f.workBook);
    QSqlDatabase db = bare.db();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (myname, mydate) DO UPDATE SET myinfo = excluded.myinfo, beizhu = excluded.beizhu"));
    for (const ProposedDay& day : plan.days) {
        query.bindValue(0, day.employee);
        query.bindValue(1, day.day.toString(QStringLiteral("yyyy/MM/dd")));
        query.bindValue(2, QString::number(day.status));
        query.bindValue(3, day.remark);
        query.bindValue(4, day.day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        if (!query.exec()) {
            *error = query.lastError().text();
            return false;
        }
    }
    return db.commit();
}

void PunchImportApply(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.isEmpty())
        return state.SkipWithError(qPrintable(f.error));
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    for (auto _ : state) {
        state.PauseTiming();
        Planned planned;
        if (!planned.open(f) || !planned.makePlan(f))
            return state.SkipWithError(qPrintable(planned.error));
        state.ResumeTiming();
        QString error;
        auto start = std::chrono::steady_clock::now();
        if (!ApplyPunchImport(*planned.book, planned.plan, {}, &error))
            return state.SkipWithError(qPrintable(error));
        programMs.push_back(msSince(start));
        state.PauseTiming();
        planned.book->close();
        start = std::chrono::steady_clock::now();
        if (!f.freshBook() || !upsertDays(f, planned.plan, &error))
            return state.SkipWithError(qPrintable(QStringLiteral("the reference failed: ") + error));
        referenceMs.push_back(msSince(start));
        state.counters["days"] = double(planned.plan.days.size());
        state.counters["punches"] = double(planned.plan.punches.size());
        state.ResumeTiming();
    }
    ReportMediansBeside(state, programMs, referenceMs);
}
BENCHMARK(PunchImportApply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RunInterleaved(argc, argv);
    return 0;
}
