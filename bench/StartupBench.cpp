// Start-up on the shared benchmark database until the main window is shown, as a whole process:
// with and without Qt's own Chinese translations, with and without the check made before a run's
// first write (on a file left checked and on one changed since), beside a minimal Qt program that shows one
// empty window and one that shows a window with as much Chinese text, measured in the same run.

#include "support/BenchSupport.h"

#include "app/Startup.h"
#include "app/Translations.h"
#include "platform/SafeFiles.h"
#include "store/CheckedStamp.h"
#include "store/FileCheck.h"
#include "support/BenchDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

struct RunUsage {
    long peakKiB = 0; // peak resident memory
    double cpuMs = 0; // processor time, user and system
};

// Runs a program to its end; false when it could not start or did not end with code 0. What the
// process used goes into `used` when given.
bool runToEnd(const QString& program, RunUsage* used = nullptr)
{
    const QByteArray path = QFile::encodeName(program);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    rusage usage{};
    const bool ended = wait4(pid, &status, 0, &usage) == pid;
    if (used) {
        used->peakKiB = usage.ru_maxrss;
        used->cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Times the runs. Counters: peak_MiB, the largest peak resident memory of a run, and cpu_ms, the
// processes' processor time per run (less disturbed by other work on the machine than the time).
void Measure(benchmark::State& state, const QString& program)
{
    long peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        RunUsage run;
        if (!runToEnd(program, &run)) {
            state.SkipWithError("the program failed");
            return;
        }
        peak = std::max(peak, run.peakKiB);
        cpu += run.cpuMs;
    }
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["cpu_ms"] = cpu / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// The program runs from a folder of its own holding a copy of the benchmark database (the
// program finds its database beside itself), with its data folder under the same root.
struct ProgramFolder {
    QTemporaryDir root;
    QString program;

    ProgramFolder()
    {
        const QString run = root.filePath(QStringLiteral("run"));
        QDir().mkpath(run);
        if (BenchDatabaseCopy(run).isEmpty())
            return;
        const QString copy = QDir(run).filePath(QStringLiteral("vantrel"));
        if (!QFile::copy(QStringLiteral(VANTREL_PROGRAM), copy))
            return;
#ifdef VANTREL_WINDOWS_MODULE
        // The windows module, where the program looks for it beside its own folder.
        const QString module = QDir(run).filePath(QStringLiteral(VANTREL_WINDOWS_MODULE));
        QDir().mkpath(QFileInfo(module).path());
        if (!QFile::copy(QStringLiteral(VANTREL_WINDOWS_MODULE_FILE), module))
            return;
#endif
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
        qputenv("VANTREL_EXIT_AFTER_SHOW", "1");
        program = copy;
    }
};

// The database and the data folder of the program at `program`, found as the program finds them.
DataPlaces PlacesOf(const QString& program)
{
    StartupPaths paths = StartupPaths::forThisMachine();
    paths.runDirectory = QFileInfo(program).absolutePath();
    paths.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    DataPlaces places;
    QString error;
    if (program.isEmpty() || !LocateData(paths, &places, &error))
        return {};
    return places;
}

// Leaves the program's database as a run that lasted until its check was done leaves it: closed,
// with its stamp kept, so that the next start is the usual one (compared by its stamp only).
bool LeaveChecked(const QString& program)
{
    const DataPlaces places = PlacesOf(program);
    return !places.databasePath.isEmpty() &&
           RecordCheckedStamp(places.dataFolder, places.databasePath, nullptr);
}

// The program in its folder, run once so that the legend pictures exist and left checked; empty
// when not prepared.
QString PreparedProgram()
{
    static ProgramFolder folder;
    static const bool warm =
        !folder.program.isEmpty() && runToEnd(folder.program) && LeaveChecked(folder.program);
    return warm ? folder.program : QString();
}

DataPlaces PreparedPlaces()
{
    return PlacesOf(PreparedProgram());
}

void MeasureProgram(benchmark::State& state, bool qtTranslations)
{
    const QString program = PreparedProgram();
    if (program.isEmpty()) {
        state.SkipWithError("cannot prepare the program's folder");
        return;
    }
    if (!qtTranslations)
        qputenv("VANTREL_SKIP_QT_TRANSLATIONS", "1");
    Measure(state, program);
    qunsetenv("VANTREL_SKIP_QT_TRANSLATIONS");
}

void ProgramStartup(benchmark::State& state)
{
    MeasureProgram(state, true);
}
BENCHMARK(ProgramStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The same start without Qt's own Chinese translations: the reference for what loading them costs.
void ProgramStartupWithoutQtTranslations(benchmark::State& state)
{
    MeasureProgram(state, false);
}
BENCHMARK(ProgramStartupWithoutQtTranslations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Loading and installing Qt's translations by themselves, in this process: the share of the
// difference between the two starts above that the loading takes.
void QtTranslationsLoading(benchmark::State& state)
{
    for (auto _ : state) {
        QTranslator* translator = vantrel::InstallQtTranslations(*QCoreApplication::instance());
        if (!translator) {
            state.SkipWithError("Qt's translations are not installed");
            return;
        }
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
BENCHMARK(QtTranslationsLoading)->Unit(benchmark::kMicrosecond);

void EmptyWindowStartup(benchmark::State& state)
{
    Measure(state, QStringLiteral(VANTREL_EMPTY_WINDOW));
}
BENCHMARK(EmptyWindowStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A second reference: an empty window given the main window's text controls and the roster's
// names, so the share of start-up that any window with this much Chinese text pays shows apart.
void ChineseTextWindowStartup(benchmark::State& state)
{
    Measure(state, QStringLiteral(VANTREL_CHINESE_TEXT_WINDOW));
}
BENCHMARK(ChineseTextWindowStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The program and the Chinese text window started alternately, start by start, so that a change in
// the machine's speed during the run reaches both alike (the separate timings above run each in a
// block of its own). The time is per pair; counters: each one's median start and the ratio of the
// medians, the figure its limit applies to.
void ProgramBesideChineseTextWindow(benchmark::State& state)
{
    const QString program = PreparedProgram();
    if (program.isEmpty()) {
        state.SkipWithError("cannot prepare the program's folder");
        return;
    }
    const QString reference = QStringLiteral(VANTREL_CHINESE_TEXT_WINDOW);
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    for (auto _ : state) {
        for (const auto& [path, times] :
             {std::pair{&program, &programMs}, std::pair{&reference, &referenceMs}}) {
            const auto start = std::chrono::steady_clock::now();
            if (!runToEnd(*path)) {
                state.SkipWithError("a program failed");
                return;
            }
            times->push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    ReportMediansBeside(state, programMs, referenceMs);
}
BENCHMARK(ProgramBesideChineseTextWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

double medianOf(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The check each run makes before its first write, on the 1,000,000-record database, start by
// start in turn: without it (VANTREL_SKIP_RUN_CHECK=1, the reference), on a file as the last
// checked run left it (the usual start: only its stamp is compared), and on a file changed since
// (its stamp taken away for that start and put back after): the whole file is then checked on the
// backup thread and cut short when the program quits at once. The time is
// per three starts; counters: each one's median start and what each adds to the reference's, the
// figures the limit (50 ms) applies to.
void ProgramWithAndWithoutRunCheck(benchmark::State& state)
{
    const QString program = PreparedProgram();
    const DataPlaces places = PreparedPlaces();
    QString error;
    // As a run leaves its file once its check passed and it closed the file.
    if (places.databasePath.isEmpty() ||
        !RecordCheckedStamp(places.dataFolder, places.databasePath, &error)) {
        state.SkipWithError(qPrintable(QStringLiteral("cannot prepare the stamp: ") + error));
        return;
    }
    const QString stampPath = CheckedStampPath(places.dataFolder);
    QFile stampFile(stampPath);
    const QByteArray stamp = stampFile.open(QIODevice::ReadOnly) ? stampFile.readAll() : QByteArray();
    stampFile.close();
    enum Start { Reference, Unchanged, Changed };
    std::vector<double> times[3];
    for (auto _ : state) {
        for (const Start start : {Reference, Unchanged, Changed}) {
            if (start == Reference)
                qputenv("VANTREL_SKIP_RUN_CHECK", "1");
            if (start == Changed)
                QFile::remove(stampPath);
            const auto began = std::chrono::steady_clock::now();
            const bool ran = runToEnd(program);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            qunsetenv("VANTREL_SKIP_RUN_CHECK");
            if (start == Changed)
                platform::WriteFileSafely(stampPath, stamp, true, nullptr);
            if (!ran) {
                state.SkipWithError("the program failed");
                return;
            }
            times[start].push_back(ms);
        }
    }
    const double reference = medianOf(times[Reference]);
    const double unchanged = medianOf(times[Unchanged]);
    const double changed = medianOf(times[Changed]);
    state.counters["reference_ms"] = reference;
    state.counters["unchanged_ms"] = unchanged;
    state.counters["changed_ms"] = changed;
    state.counters["unchanged_added_ms"] = unchanged - reference;
    state.counters["changed_added_ms"] = changed - reference;
    // Whether the usual starts left the stamp as it was (no start wrote to the file).
    state.counters["stamp_kept"] = IsUnchangedSinceCheck(places.dataFolder, places.databasePath) ? 1 : 0;
}
BENCHMARK(ProgramWithAndWithoutRunCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The whole check of the 1,000,000-record database, as a start runs it on the backup thread on a
// file changed since the last checked run; the reference for the cut below.
void WholeCheckOfBenchDatabase(benchmark::State& state)
{
    const QString path = PreparedPlaces().databasePath;
    for (auto _ : state) {
        QString finding;
        if (!CheckWholeFile(path, &finding)) {
            state.SkipWithError(qPrintable(finding));
            return;
        }
    }
}
BENCHMARK(WholeCheckOfBenchDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What a running whole check can hold up the end of the program: the check is cancelled 50 ms
// after it began, as when the program quits, and the time from the cancel until it has returned
// is measured (the time per iteration includes the 50 ms).
void CancelledWholeCheckOfBenchDatabase(benchmark::State& state)
{
    constexpr auto RunningFor = std::chrono::milliseconds(50);
    const QString path = PreparedPlaces().databasePath;
    std::vector<double> untilReturnedMs;
    for (auto _ : state) {
        CheckCancel cancel;
        bool whole = true;
        std::thread check([&] { whole = CheckWholeFile(path, nullptr, &cancel); });
        std::this_thread::sleep_for(RunningFor);
        const auto cancelled = std::chrono::steady_clock::now();
        cancel.cancel();
        check.join();
        untilReturnedMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cancelled).count());
        if (whole) {
            state.SkipWithError("the check ended before it was cancelled");
            return;
        }
    }
    state.counters["returned_after_cancel_median_ms"] = medianOf(untilReturnedMs);
    state.counters["returned_after_cancel_max_ms"] =
        *std::max_element(untilReturnedMs.begin(), untilReturnedMs.end());
}
BENCHMARK(CancelledWholeCheckOfBenchDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The part of the run's check on the window thread for a file left checked: its stamp, read and
// compared with the file's.
void StampComparisonOfBenchDatabase(benchmark::State& state)
{
    const DataPlaces places = PreparedPlaces();
    if (places.databasePath.isEmpty() ||
        !RecordCheckedStamp(places.dataFolder, places.databasePath, nullptr)) {
        state.SkipWithError("cannot prepare the stamp");
        return;
    }
    for (auto _ : state) {
        if (!IsUnchangedSinceCheck(places.dataFolder, places.databasePath)) {
            state.SkipWithError("the stamp does not match");
            return;
        }
    }
}
BENCHMARK(StampComparisonOfBenchDatabase)->Unit(benchmark::kMicrosecond);

// The part of the run's check on the window thread: the header and length of the database file,
// read before it is opened. (The whole check runs on the backup thread.)
void HeaderCheckOfBenchDatabase(benchmark::State& state)
{
    const QString path = vantrel::bench::BenchDatabasePath();
    for (auto _ : state) {
        QString finding;
        if (!vantrel::CheckDatabaseHeader(path, &finding)) {
            state.SkipWithError(qPrintable(finding));
            return;
        }
    }
}
BENCHMARK(HeaderCheckOfBenchDatabase)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    RunInterleaved(argc, argv);
    return 0;
}
