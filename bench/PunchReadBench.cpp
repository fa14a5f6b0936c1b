// Reading a month of punches of 200 employees (31 days, 4 punches a day: 24,800 punches) from the
// time clock's attendance log and from the attendance app's XLSX export (one punch a row), each
// beside reading the same bytes as a plain table with the readers they build on: the log as a
// tab-separated CSV table, the export as an XLSX table.

#include "support/BenchSupport.h"

#include "punch/AttlogReader.h"
#include "punch/DingTalkReader.h"
#include "tables/CsvReader.h"
#include "tables/XlsxReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>
#include <xlsxwriter.h>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int EmployeeCount = 200;
constexpr int DayCount = 31;
const QTime DayTimes[] = {QTime(8, 57, 3), QTime(12, 1, 40), QTime(13, 0, 12), QTime(18, 2, 51)};
constexpr int PunchCount = EmployeeCount * DayCount * 4;
const QDate FirstDay(2026, 10, 1);

// One line per punch, ordered by day, then employee, then the four times: the employee number
// right-aligned in nine characters, a tab, the ISO date and time, then four fixed fields and CRLF.
// For example, employee 7's first punch reads "        7\t2026-10-01 08:57:03\t0\t1\t0\t0\r\n".
QByteArray attlogBytes()
{
    QByteArray log;
    for (int d = 0; d < DayCount; ++d)
        for (int e = 1; e <= EmployeeCount; ++e)
            for (const QTime& time : DayTimes)
                log += QStringLiteral("%1\t%2 %3\t0\t1\t0\t0\r\n")
                           .arg(e, 9)
                           .arg(FirstDay.addDays(d).toString(Qt::ISODate), time.toString(Qt::ISODate))
                           .toUtf8();
    return log;
}

// The workbook is written to a temporary folder and read back here, before the folder and its file
// are removed at return. An empty array on failure makes the reader's row check fail, so the
// benchmark is skipped as "a read failed".
QByteArray appExportBytes()
{
    QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("punches.xlsx")).toLocal8Bit();
    lxw_workbook* book = workbook_new(path.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "打卡时间");
    const char* header[] = {"姓名", "部门", "工号", "考勤日期", "打卡时间", "打卡结果"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
    lxw_row_t row = 1;
    for (int d = 0; d < DayCount; ++d) {
        // The attendance date as "yy-MM-dd" plus a weekday glyph picked by dayOfWeek() - 1 (Monday
        // 1 gives 一). The first day, a Thursday, becomes "26-10-01 星期四".
        const QByteArray date = (FirstDay.addDays(d).toString(QStringLiteral("yy-MM-dd ")) +
                                 QStringLiteral("星期%1").arg(
                                     QStringLiteral("一二三四五六日")[FirstDay.addDays(d).dayOfWeek() - 1]))
                                    .toUtf8();
        for (int e = 1; e <= EmployeeCount; ++e) {
            const QByteArray name = QStringLiteral("员工%1").arg(e).toUtf8();
            // The 工号 is zero-padded to four digits, so employee 7 becomes "0007".
            const QByteArray number = QStringLiteral("%1").arg(e, 4, 10, QLatin1Char('0')).toUtf8();
            for (const QTime& time : DayTimes) {
                worksheet_write_string(sheet, row, 0, name.constData(), nullptr);
                worksheet_write_string(sheet, row, 1, "行政部", nullptr);
                worksheet_write_string(sheet, row, 2, number.constData(), nullptr);
                worksheet_write_string(sheet, row, 3, date.constData(), nullptr);
                // Only hours and minutes are written, so this export drops the seconds that the
                // log keeps.
                worksheet_write_string(sheet, row, 4,
                                       time.toString(QStringLiteral("HH:mm")).toUtf8().constData(), nullptr);
                worksheet_write_string(sheet, row, 5, "正常", nullptr);
                ++row;
            }
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        return {};
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both files are built once, on the first call to fixture() from a benchmark body, outside the
// timed loop.
struct Fixture {
    QByteArray attlog = attlogBytes();
    QByteArray appExport = appExportBytes();
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// The two run alternately, so that a change in the machine's speed reaches both alike. The time is
// per pair; counters: each one's median and the ratio of the medians.
void runBeside(benchmark::State& state, const std::function<bool()>& program,
               const std::function<bool()>& reference)
{
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    // Each iteration times the program, then the reference, as one pair and records each in
    // milliseconds. The first failure skips the benchmark, so no medians are reported.
    for (auto _ : state) {
        for (const auto& [run, times] :
             {std::pair{&program, &programMs}, std::pair{&reference, &referenceMs}}) {
            const auto start = std::chrono::steady_clock::now();
            if (!(*run)())
                return state.SkipWithError("a read failed");
            times->push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    ReportMediansBeside(state, programMs, referenceMs);
}

void AttlogBesideCsvTable(benchmark::State& state)
{
    const Fixture& f = fixture();
    runBeside(
        state,
        [&] {
            const PunchFile file = ReadAttlog(f.attlog);
            // DoNotOptimize keeps the compiler from dropping the parsed punches as unused work.
            benchmark::DoNotOptimize(file.punches.data());
            return file.punches.size() == PunchCount;
        },
        [&] {
            Table table;
            QString error;
            const bool read = ReadCsvTable(f.attlog, &table, &error);
            benchmark::DoNotOptimize(table.rows.data());
            // Both readers must produce PunchCount rows (24,800 = 200 × 31 × 4), one per log line,
            // or the run is skipped.
            return read && table.rows.size() == PunchCount;
        });
}
BENCHMARK(AttlogBesideCsvTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void AppExportBesideXlsxTable(benchmark::State& state)
{
    const Fixture& f = fixture();
    runBeside(
        state,
        [&] {
            const PunchFile file = ReadDingTalkPunches(f.appExport);
            benchmark::DoNotOptimize(file.punches.data());
            return file.punches.size() == PunchCount;
        },
        [&] {
            Table table;
            QString error;
            const bool read = ReadXlsxTable(f.appExport, QString(), &table, &error);
            benchmark::DoNotOptimize(table.rows.data());
            // The sheet's header row is read as an ordinary table row, which adds one to the
            // 24,800 punch rows.
            return read && table.rows.size() == PunchCount + 1;
        });
}
BENCHMARK(AppExportBesideXlsxTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RunInterleaved(argc, argv);
    return 0;
}
