// The calendar's drawing and recording on the shared benchmark database, each beside a bare SQLite
// reference measured in the same run.

#include "support/BareConnection.h"
#include "support/BenchProgram.h"
#include "support/BenchSupport.h"

#include "admin/LoginWindow.h"
#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "calendar/MonthCalendar.h"
#include "calendar/MonthGrid.h"
#include "calendar/StatusMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

const QString BenchMonth = QStringLiteral("2015年03月");
constexpr int MarchDays = 31;
constexpr int RecordedDay = 11;
// Each iteration shows one of two employees, so the drawing really changes the cells.
const QString Employees[2] = {BenchEmployee(100), BenchEmployee(101)};

// The program's main window on a copy of the benchmark database, showing the bench month.
struct Program : BenchProgram {
    Program()
    {
        if (!window)
            return;
        UnlockMainWindow(*window); // only an account logged in records days
        window->monthList()->setCurrentIndex(window->monthList()->findText(BenchMonth));
        window->calendar().setEmployee(Employees[0]);
        window->calendar().drawMonth();
    }
};

Program& program()
{
    static Program instance;
    return instance;
}

QString marchKey(int day)
{
    return QStringLiteral("2015/03/%1").arg(day, 2, 10, QLatin1Char('0'));
}

void DrawMonthBench(benchmark::State& state)
{
    Program& p = program();
    if (!p.window) {
        state.SkipWithError("the program did not start on the bench database");
        return;
    }
    int turn = 0;
    for (auto _ : state) {
        p.window->calendar().setEmployee(Employees[turn++ % 2]);
        p.window->calendar().drawMonth();
    }
}
BENCHMARK(DrawMonthBench)->Unit(benchmark::kMicrosecond);

// The drawing as the user sees it: the window shown and the repaint of the changed cells processed.
void DrawMonthShown(benchmark::State& state)
{
    Program& p = program();
    if (!p.window) {
        state.SkipWithError("the program did not start on the bench database");
        return;
    }
    p.window->show();
    QApplication::processEvents();
    int turn = 0;
    for (auto _ : state) {
        p.window->calendar().setEmployee(Employees[turn++ % 2]);
        p.window->calendar().drawMonth();
        QApplication::processEvents();
    }
    p.window->hide();
    QApplication::processEvents();
}
BENCHMARK(DrawMonthShown)->Unit(benchmark::kMicrosecond);

// The same drawing when the cells already show it (a redraw of the same month and employee):
// the query and the comparison of every cell, without repainting.
void DrawMonthUnchanged(benchmark::State& state)
{
    Program& p = program();
    if (!p.window) {
        state.SkipWithError("the program did not start on the bench database");
        return;
    }
    p.window->calendar().setEmployee(Employees[0]);
    for (auto _ : state)
        p.window->calendar().drawMonth();
}
BENCHMARK(DrawMonthUnchanged)->Unit(benchmark::kMicrosecond);

// The reference: the same single query, prepared once, then bound, run and read each time.
void BareMonthQuery(benchmark::State& state)
{
    Program& p = program();
    if (!p.window) {
        state.SkipWithError("the program did not start on the bench database");
        return;
    }
    const QString sql = QStringLiteral("select mydate, myinfo from who where mydate in (%1) and myname=?")
                            .arg(QStringList(MarchDays, QStringLiteral("?")).join(u','));
    BareConnection bare(p.databasePath);
    {
        QSqlQuery q(bare.db());
        q.setForwardOnly(true);
        q.prepare(sql);
        int turn = 0;
        for (auto _ : state) {
            for (int day = 1; day <= MarchDays; ++day)
                q.bindValue(day - 1, marchKey(day));
            q.bindValue(MarchDays, Employees[turn++ % 2]);
            q.exec();
            const int rows = ReadEveryRow(q, 2);
            if (rows != MarchDays)
                state.SkipWithError("unexpected rows");
        }
    }
}
BENCHMARK(BareMonthQuery)->Unit(benchmark::kMicrosecond);

void RecordDayStatusBench(benchmark::State& state)
{
    Program& p = program();
    if (!p.window) {
        state.SkipWithError("the program did not start on the bench database");
        return;
    }
    p.window->calendar().setEmployee(Employees[0]);
    p.window->calendar().drawMonth();
    p.window->calendar().setPressedCell(LayoutOfMonth(BenchMonth).cellOfDay(RecordedDay));
    int category = 0;
    for (auto _ : state)
        p.window->calendar().recordDayStatus(category++ % LegendCount + 1);
}
BENCHMARK(RecordDayStatusBench)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Recording a day as the user sees it: through the book, until the cell is repainted on the shown
// window.
void RecordDayStatusShown(benchmark::State& state)
{
    Program& p = program();
    if (!p.window) {
        state.SkipWithError("the program did not start on the bench database");
        return;
    }
    p.window->show();
    p.window->calendar().setEmployee(Employees[0]);
    p.window->calendar().drawMonth();
    QApplication::processEvents();
    p.window->calendar().setPressedCell(LayoutOfMonth(BenchMonth).cellOfDay(RecordedDay));
    int category = 0;
    for (auto _ : state) {
        p.window->calendar().recordDayStatus(category++ % LegendCount + 1);
        QApplication::processEvents();
    }
    p.window->hide();
    QApplication::processEvents();
}
BENCHMARK(RecordDayStatusShown)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The reference: one durable single-row update (WAL, synchronous=FULL), prepared once and
// committed on its own each time.
void BareDurableUpdate(benchmark::State& state)
{
    Program& p = program();
    if (!p.window) {
        state.SkipWithError("the program did not start on the bench database");
        return;
    }
    BareConnection bare(p.databasePath);
    {
        QSqlQuery find(bare.db());
        find.prepare(QStringLiteral("select id from who where myname=? and mydate=?"));
        find.addBindValue(Employees[1]);
        find.addBindValue(marchKey(RecordedDay));
        find.exec();
        find.next();
        const QVariant id = find.value(0);
        find.finish();
        QSqlQuery update(bare.db());
        update.prepare(QStringLiteral("update who set myinfo=? where id=?"));
        int category = 0;
        for (auto _ : state) {
            update.bindValue(0, QString::number(category++ % LegendCount + 1));
            update.bindValue(1, id);
            if (!update.exec())
                state.SkipWithError("update failed");
        }
    }
}
BENCHMARK(BareDurableUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, []() -> BenchProgram& { return program(); });
}
