// The backup of the 1,000,000-record benchmark database (the check and the copy the day's first
// start makes on the backup thread, and each of them alone) beside plain file copies of the same
// file, measured in the same run.

#include "support/BenchSupport.h"

#include "backup/BackupFolder.h"
#include "store/BackupCopy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

// A copy of the benchmark database to back up, and a folder for the copies made of it.
struct Source {
    QTemporaryDir dir;
    QString path;
    QString targets;

    Source()
    {
        path = BenchDatabaseCopy(dir.path());
        targets = dir.filePath(QStringLiteral("copies/"));
        QDir().mkpath(targets);
    }
    static Source& instance()
    {
        static Source source;
        return source;
    }
    QString target() const { return targets + QStringLiteral("copy.db"); }
    void clearTargets() const
    {
        QDir(targets).removeRecursively();
        QDir().mkpath(targets);
    }
};

bool plainCopy(const QString& from, const QString& to, bool flush)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    if (!flush)
        return true;
    QFile copy(to);
    return copy.open(QIODevice::ReadWrite) && ::fsync(copy.handle()) == 0;
}

template <class Work> void Measure(benchmark::State& state, Work work)
{
    Source& source = Source::instance();
    if (source.path.isEmpty()) {
        state.SkipWithError("no benchmark database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        source.clearTargets();
        state.ResumeTiming();
        QString error;
        if (!work(source, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.counters["MB"] = double(QFile(source.path).size()) / (1024.0 * 1024.0);
}

// The reference: the file copied as it lies, as a file manager would (no flush to the disk).
void PlainFileCopy(benchmark::State& state)
{
    Measure(state, [](Source& s, QString* error) {
        *error = QStringLiteral("copy failed");
        return plainCopy(s.path, s.target(), false);
    });
}
BENCHMARK(PlainFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same copy flushed to the disk, as every backup is.
void PlainFileCopyFlushed(benchmark::State& state)
{
    Measure(state, [](Source& s, QString* error) {
        *error = QStringLiteral("copy failed");
        return plainCopy(s.path, s.target(), true);
    });
}
BENCHMARK(PlainFileCopyFlushed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void QuickCheckOnly(benchmark::State& state)
{
    Measure(state, [](Source& s, QString* error) { return QuickCheck(s.path, error); });
}
BENCHMARK(QuickCheckOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BackupCopyOnly(benchmark::State& state)
{
    Measure(state, [](Source& s, QString* error) { return MakeBackupCopy(s.path, s.target(), error); });
}
BENCHMARK(BackupCopyOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// What the backup thread does at the day's first start: check, copy, let old backups go.
void DailyBackup(benchmark::State& state)
{
    Measure(state, [](Source& s, QString* error) {
        const BackupOutcome outcome = TakeBackup(s.path, s.targets, QDateTime::currentDateTime());
        *error = outcome.error;
        return outcome.kind == BackupOutcome::Done;
    });
}
BENCHMARK(DailyBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (Source::instance().path.isEmpty())
        std::fprintf(stderr, "the benchmark database could not be prepared\n");
    RunInterleaved(argc, argv);
}
