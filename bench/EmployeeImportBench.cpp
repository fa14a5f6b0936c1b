// Reading and planning the import of a list of 5,000 employees from an XLSX file (the file read,
// unzipped, its sheet parsed, the columns guessed and the plan made against a stored list of the
// same 5,000, half of them with another department), beside unzipping every entry of the same file
// with minizip alone. Limits: at most 1 s, and at most 3 times the unzipping.

#include "support/BenchSupport.h"

#include "employees/EmployeeImport.h"
#include "employees/EmployeeListFile.h"
#include "tables/TableFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <minizip/unzip.h>
#include <vector>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int EmployeeCount = 5000;
const QDate Today(2026, 12, 1);

struct Fixture {
    QTemporaryDir dir;
    QString path;
    Employees stored;
    bool ready = false;

    Fixture()
    {
        Employees file;
        for (int i = 0; i < EmployeeCount; ++i) {
            Employee e;
            e.name = QStringLiteral("员工%1").arg(i, 4, 10, QLatin1Char('0'));
            e.staffNumber = QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
            e.clockNumber = QString::number(10000 + i);
            e.department = QStringLiteral("部门%1").arg(i % 20);
            e.hired = QDate(2010, 1, 1).addDays(i);
            e.startedWork = QDate(2005, 1, 1).addDays(i);
            e.note = QStringLiteral("备注");
            file.append(e);
            e.id = i + 1;
            if (i % 2 == 0)
                e.department = QStringLiteral("旧部门");
            stored.append(e);
        }
        path = dir.filePath(QStringLiteral("employees.xlsx"));
        QString error;
        ready = WriteEmployeeList(path, EmployeeListFormat::Xlsx, file, &error);
        if (!ready)
            std::fprintf(stderr, "bench fixture: %s\n", qPrintable(error));
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

bool planImport(const Fixture& f)
{
    Table table;
    QString error;
    if (!ReadTableFile(f.path, QString(), &table, &error))
        return false;
    const EmployeeImportPlan plan =
        PlanEmployeeImport(table, GuessEmployeeColumns(EmployeeHeaderTexts(table)), f.stored, Today);
    benchmark::DoNotOptimize(plan.result.data());
    return plan.updated == EmployeeCount / 2 && plan.unchanged == EmployeeCount / 2 &&
           plan.problems.isEmpty();
}

// Every entry of the archive unpacked into memory with minizip.
bool unzipAll(const Fixture& f)
{
    const QByteArray name = f.path.toLocal8Bit();
    unzFile zip = unzOpen64(name.constData());
    if (!zip)
        return false;
    std::vector<char> buffer(64 * 1024);
    qint64 total = 0;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        QByteArray content;
        for (int got; (got = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0;)
            content.append(buffer.data(), got);
        total += content.size();
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    benchmark::DoNotOptimize(total);
    return total > 0;
}

// The two run alternately, so that a change in the machine's speed reaches both alike. The time is
// per pair; counters: each one's median and the ratio of the medians.
void ImportPlanBesideUnzip(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready)
        return state.SkipWithError("no list file");
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    for (auto _ : state) {
        for (const auto& [run, times] :
             {std::pair{&planImport, &programMs}, std::pair{&unzipAll, &referenceMs}}) {
            const auto start = std::chrono::steady_clock::now();
            if (!run(f))
                return state.SkipWithError("the import or the unzipping failed");
            times->push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    ReportMediansBeside(state, programMs, referenceMs);
}
BENCHMARK(ImportPlanBesideUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RunInterleaved(argc, argv);
    return 0;
}
