// Exporting ten years of all 200 employees of the bench database (about 730,000 day records):
// the XLSX workbook beside libxlsxwriter writing the same cells from an in-memory array, and the
// CSV file beside the bare query of the rows plus writing their bytes. Peak memory is reported
// as the counter peak_MB (the process's high-water mark, reset before each run).

#include "support/BenchSupport.h"

#include "export/CsvExport.h"
#include "export/ExportTables.h"
#include "export/XlsxExport.h"
#include "store/RecordSet.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

// First and Last cover ten whole years, 2017 through 2026, and ExportTime is passed to every
// ReadPeriodExport call, so each run reads the same period.
const QDate First(2017, 1, 1);
const QDate Last(2026, 12, 31);
const QDateTime ExportTime(QDate(2027, 1, 4), QTime(9, 0));

// Built once, at first use by fixture(): the connection to the bench database, the export source
// loaded from it, and the period read once for the reference. Every benchmark skips when ready is
// false.
struct Fixture {
    QTemporaryDir dir;
    DbConnection connection;
    ExportSource source;
    PeriodExport period; // the reference's in-memory array
    bool ready = false;

    Fixture()
    {
        QString error;
        // The chain stops at the first step that fails, so error holds that step's message.
        ready = connection.connect(BenchDatabasePath(), &error) &&
                LoadExportSource(connection.database(), &source, &error) &&
                ReadPeriodExport(source, First, Last, ExportTime, &period, &error);
        if (!ready)
            std::fprintf(stderr, "bench fixture: %s\n", qPrintable(error));
    }
    // Every output lands in the temporary folder under a fixed name, so each iteration overwrites
    // the previous file.
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void XlsxExport(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready)
        return state.SkipWithError("no bench database");
    double peak = 0;
    for (auto _ : state) {
        // The high-water mark is reset at the start of each iteration, and the counter keeps the
        // largest one seen.
        ResetPeakMemory();
        // The period is read from the database inside the timed loop, so this figure includes the
        // reading. The reference writes from f.period, which the fixture read beforehand.
        PeriodExport period;
        QString error;
        if (!ReadPeriodExport(f.source, First, Last, ExportTime, &period, &error) ||
            !WriteXlsxExport(period, f.path("export.xlsx"), &error))
            return state.SkipWithError(qPrintable(error));
        peak = std::max(peak, PeakMegabytes());
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(XlsxExport)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same three sheets with the same formats, written straight from the array.
void XlsxReference(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready)
        return state.SkipWithError("no bench database");
    // Names, staff numbers, departments, captions and weekdays are all converted to UTF-8 before
    // the loop, so the timed part is only libxlsxwriter's writing.
    const PeriodExport& p = f.period;
    const QByteArray folder = f.dir.path().toLocal8Bit();
    const QByteArray file = f.path("reference.xlsx").toLocal8Bit();
    std::vector<QByteArray> names;
    for (const QString& name : p.employees)
        names.push_back(name.toUtf8());
    // 工号 and 部门 of each employee, written where the export writes them when they are set.
    std::vector<std::array<QByteArray, 2>> people;
    for (const SummaryRow& row : p.summary)
        people.push_back({row.staffNumber.toUtf8(), row.department.toUtf8()});
    const auto writePerson = [&](lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, int e) {
        for (std::size_t i = 0; i < 2; ++i)
            if (!people[std::size_t(e)][i].isEmpty())
                worksheet_write_string(sheet, row, lxw_col_t(column + i),
                                       people[std::size_t(e)][i].constData(), nullptr);
    };
    std::vector<QByteArray> captions;
    for (int n = 1; n <= StatusCategoryCount; ++n)
        captions.push_back(p.captionOf(n).toUtf8());
    std::vector<QByteArray> weekdays;
    for (int d = 1; d <= 7; ++d)
        weekdays.push_back(WeekdayName(QDate(2024, 1, d)).toUtf8()); // 1 January 2024 is a Monday
    // The spreadsheet serial number of the period's first day, counted from 30 December 1899; for
    // 1 January 2017 it is 42736, and day d of the period is dayZero + d.
    const double dayZero = QDate(1899, 12, 30).daysTo(p.first);
    const int days = p.dayCount();
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        lxw_workbook_options options = {};
        // In constant-memory mode libxlsxwriter flushes each row once a later row is written, so
        // every sheet below is filled in ascending row order. Its temporary files go to the
        // fixture's folder.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(folder.constData());
        lxw_workbook* book = workbook_new_opt(file.constData(), &options);
        std::vector<lxw_format*> formats;
        // One format per category, filled with 0x808080 + n, then the date format at index
        // StatusCategoryCount, then a grey fill after it.
        for (int n = 0; n < StatusCategoryCount + 2; ++n)
            formats.push_back(workbook_add_format(book));
        for (int n = 0; n < StatusCategoryCount; ++n)
            format_set_bg_color(formats[std::size_t(n)], 0x808080 + n);
        format_set_num_format(formats[StatusCategoryCount], "yyyy-mm-dd");
        format_set_bg_color(formats[StatusCategoryCount + 1], 0xE0E0E0);

        lxw_worksheet* summary = workbook_add_worksheet(book, "summary");
        for (int e = 0; e < p.summary.size(); ++e) {
            // Summary rows start at row 2 with the name in column 0. Each half count is divided by
            // two to give days, e.g. 7 halves become 3.5.
            worksheet_write_string(summary, lxw_row_t(e + 2), 0, names[std::size_t(e)].constData(), nullptr);
            const QList<int> halves = SummaryHalves(p, p.summary.at(e));
            for (int i = 0; i < halves.size(); ++i)
                worksheet_write_number(summary, lxw_row_t(e + 2), lxw_col_t(i + 1), halves.at(i) / 2.0,
                                       nullptr);
        }
        lxw_worksheet* grid = workbook_add_worksheet(book, "grid");
        // The date header sits in row 1, one column per day from column 3. Employee rows start at
        // row 3, with columns 1 and 2 filled by writePerson.
        for (int d = 0; d < days; ++d)
            worksheet_write_number(grid, 1, lxw_col_t(d + 3), dayZero + d, formats[StatusCategoryCount]);
        for (int e = 0; e < p.employees.size(); ++e) {
            worksheet_write_string(grid, lxw_row_t(e + 3), 0, names[std::size_t(e)].constData(), nullptr);
            writePerson(grid, lxw_row_t(e + 3), 1, e);
            const QByteArray& row = p.grid.at(e);
            for (int d = 0; d < days; ++d) {
                // Only the morning category of each cell is written, in its category's colour.
                // Days whose category is 0 stay empty.
                const int c = GridMorning(row.at(d));
                if (c > 0)
                    worksheet_write_string(grid, lxw_row_t(e + 3), lxw_col_t(d + 3),
                                           captions[std::size_t(c - 1)].constData(),
                                           formats[std::size_t(c - 1)]);
            }
        }
        lxw_worksheet* details = workbook_add_worksheet(book, "details");
        lxw_row_t r = 2;
        // Detail rows start at row 2. dayOfWeek() runs from 1 (Monday) to 7, so subtracting one
        // indexes the weekdays built from 1 to 7 January 2024.
        for (const DetailRow& detail : p.details) {
            worksheet_write_string(details, r, 0, names[std::size_t(detail.employee)].constData(), nullptr);
            worksheet_write_number(details, r, 1, dayZero + p.first.daysTo(detail.day),
                                   formats[StatusCategoryCount]);
            worksheet_write_string(details, r, 2,
                                   weekdays[std::size_t(detail.day.dayOfWeek() - 1)].constData(), nullptr);
            if (detail.category > 0)
                worksheet_write_string(details, r, 3, captions[std::size_t(detail.category - 1)].constData(),
                                       formats[std::size_t(detail.category - 1)]);
            if (!detail.remark.isEmpty())
                worksheet_write_string(details, r, 4, detail.remark.toUtf8().constData(), nullptr);
            writePerson(details, r, 5, detail.employee);
            ++r;
        }
        // Closing writes the workbook to disk, so a failure here means the file was not produced.
        if (workbook_close(book) != LXW_NO_ERROR)
            return state.SkipWithError("workbook not written");
        peak = std::max(peak, PeakMegabytes());
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(XlsxReference)->Unit(benchmark::kMillisecond)->Iterations(1);

void CsvExport(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready)
        return state.SkipWithError("no bench database");
    for (auto _ : state) {
        PeriodExport period;
        QString error;
        if (!ReadPeriodExport(f.source, First, Last, ExportTime, &period, &error) ||
            !WriteCsvExport(period, f.path("export.csv"), &error))
            return state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(CsvExport)->Unit(benchmark::kMillisecond);

// The bare query of the period's rows, each written as a line of bytes.
void CsvReference(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready)
        return state.SkipWithError("no bench database");
    for (auto _ : state) {
        // The query is prepared anew in each iteration. The bounds are bound as text in the stored
        // yyyy/MM/dd form, whose zero padding makes BETWEEN and ORDER BY on text follow date
        // order.
        QSqlQuery query(f.connection.database());
        query.setForwardOnly(true);
        query.prepare(
            QStringLiteral("SELECT myname, mydate, myinfo, beizhu FROM who WHERE mydate BETWEEN ? AND ? "
                           "ORDER BY myname, mydate"));
        query.addBindValue(QStringLiteral("2017/01/01"));
        query.addBindValue(QStringLiteral("2026/12/31"));
        query.exec();
        QByteArray bytes;
        while (query.next()) {
            // The four columns are joined by commas and each row ends with a newline, without
            // quoting.
            for (int i = 0; i < 4; ++i) {
                bytes += query.value(i).toString().toUtf8();
                bytes += i < 3 ? ',' : '\n';
            }
        }
        QFile file(f.path("reference.csv"));
        // The whole output is built in memory and written in one call; a short write counts as a
        // failure.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return state.SkipWithError("reference not written");
    }
}
BENCHMARK(CsvReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists before any benchmark runs, so the fixture, made at first use
    // inside a benchmark, connects with it in place.
    QCoreApplication app(argc, argv);
    RunInterleaved(argc, argv);
    return 0;
}
