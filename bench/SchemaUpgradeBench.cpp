// Bringing a 1,000,000-record database of the first schema to the current one, as a start-up does
// (a consistent copy into the backup folder, then the steps), beside a plain copy of the same file
// in the same run; and the file's size per record without and with the covering index who_report.

#include "support/BenchSupport.h"

#include "store/AttendanceDb.h"
#include "store/BackupCopy.h"
#include "store/SchemaSteps.h"
#include "store/SqlSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr double RecordCount = double(BenchEmployeeCount) * BenchDaysPerEmployee;

bool runAll(const QString& path, const QStringList& statements)
{
    ScopedDatabase scoped(path);
    QSqlError error;
    if (!scoped.db().open())
        return false;
    for (const QString& sql : statements) {
        if (!RunSql(scoped.db(), sql, {}, &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(error.text()));
            return false;
        }
    }
    return true;
}

// A compacted copy of the benchmark database changed by `statements`, cached beside it.
QString variant(const QString& name, const QStringList& statements)
{
    const QString source = BenchDatabasePath();
    if (source.isEmpty())
        return {};
    const QString target = QFileInfo(source).absoluteDir().filePath(name);
    if (QFile::exists(target))
        return target;
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    QString error;
    if (!MakeBackupCopy(source, partial, &error) ||
        !runAll(partial, statements + QStringList{QStringLiteral("VACUUM")}) ||
        !QFile::rename(partial, target)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(target), qPrintable(error));
        QFile::remove(partial);
        return {};
    }
    return target;
}

// Statements that take a current file back to the schema before the kept counts.
QStringList withoutCounts()
{
    return {QStringLiteral("DROP TRIGGER who_counts_added"),
            QStringLiteral("DROP TRIGGER who_counts_removed"),
            QStringLiteral("DROP TRIGGER who_counts_changed"), QStringLiteral("DROP TABLE who_counts")};
}

QString firstSchemaDatabase()
{
    static const QString path = variant(
        QStringLiteral("first-schema.db"),
        withoutCounts() +
            QStringList{QStringLiteral("DROP INDEX who_report"), QStringLiteral("DROP INDEX who_name_day"),
                        QStringLiteral("CREATE INDEX who_name_date ON who(myname, mydate)"),
                        QStringLiteral("DROP TABLE holidays"), QStringLiteral("DROP TABLE options"),
                        QStringLiteral("PRAGMA user_version = 1")});
    return path;
}

QString withoutCoveringIndex()
{
    static const QString path =
        variant(QStringLiteral("version-3.db"),
                withoutCounts() + QStringList{QStringLiteral("DROP INDEX who_report")});
    return path;
}

QString withCoveringIndex()
{
    static const QString path = variant(QStringLiteral("version-4.db"), withoutCounts());
    return path;
}

QString withCounts()
{
    static const QString path = variant(QStringLiteral("version-5.db"), {});
    return path;
}

// Copies the first-schema file into a fresh folder, outside the timing.
QString freshCopy(benchmark::State& state, const QTemporaryDir& dir)
{
    const QString copy = dir.filePath(QStringLiteral("数据库_Vantrel.db"));
    QFile::remove(copy);
    QDir(dir.filePath(QStringLiteral("备份"))).removeRecursively();
    QFile written(copy);
    if (firstSchemaDatabase().isEmpty() || !QFile::copy(firstSchemaDatabase(), copy) ||
        !written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0) {
        state.SkipWithError("cannot copy the first-schema database");
        return {};
    }
    // On disk before the timing starts, as a database found at start-up is.
    return copy;
}

void UpgradeFirstSchema(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(state, dir);
        state.ResumeTiming();
        if (path.isEmpty())
            break;
        SchemaUpgradeReport report;
        StoreFailure failure;
        if (!UpgradeAttendanceDb(path, dir.filePath(QStringLiteral("备份")), QDateTime::currentDateTime(),
                                 &report, &failure)) {
            state.SkipWithError(qPrintable(failure.detail));
            break;
        }
    }
}
BENCHMARK(UpgradeFirstSchema)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The part of the upgrade that copies the file into the backup folder.
void BackupBeforeUpgrade(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("backup.db"));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(state, dir);
        QFile::remove(target);
        state.ResumeTiming();
        QString error;
        if (path.isEmpty() || !MakeBackupCopy(path, target, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(BackupBeforeUpgrade)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Reference: a plain copy of the same file.
void PlainFileCopy(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("copy.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        if (firstSchemaDatabase().isEmpty() || !QFile::copy(firstSchemaDatabase(), target)) {
            state.SkipWithError("cannot copy the first-schema database");
            break;
        }
    }
}
BENCHMARK(PlainFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Compacted file sizes per record: without the covering index, with it, and with the kept
// counts too (no time is measured).
void FileSizePerRecord(benchmark::State& state)
{
    const qint64 sizes[] = {QFileInfo(withoutCoveringIndex()).size(), QFileInfo(withCoveringIndex()).size(),
                            QFileInfo(withCounts()).size()};
    for (auto _ : state)
        benchmark::DoNotOptimize(sizes);
    for (int version = 3; version <= 5; ++version) {
        const double size = double(sizes[version - 3]);
        state.counters["bytes_per_record_v" + std::to_string(version)] = size / RecordCount;
        state.counters["file_MB_v" + std::to_string(version)] = size / 1e6;
    }
}
BENCHMARK(FileSizePerRecord)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the SQL driver is a plugin
    RunInterleaved(argc, argv);
}
