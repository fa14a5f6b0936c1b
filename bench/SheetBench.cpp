// The team sheet on the shared benchmark database (200 employees, 1,000,000 records): opening a
// month, marking every day of it, and scrolling, each beside a bare reference from the same run.

#include "support/BenchProgram.h"
#include "support/BenchSupport.h"

#include "admin/LoginWindow.h"
#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "calendar/MonthGrid.h"
#include "model/AttendanceBook.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"
#include "store/DateText.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

const QSize WindowSize(1600, 1000);
const QString Months[2] = {QStringLiteral("2015年03月"), QStringLiteral("2015年05月")}; // both 31 days
constexpr int MonthDays = 31;

// The program's main window, logged in, on a copy of the benchmark database.
struct Program : BenchProgram {
    Program()
    {
        if (!window)
            return;
        UnlockMainWindow(*window);
        QApplication::processEvents();
        // The reference upsert needs the one-record-per-day constraint; the generated days are distinct.
        QSqlQuery(window->book()->database())
            .exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS who_name_day ON who(myname, mydate)"));
    }
};

Program& program()
{
    static Program instance;
    return instance;
}

SheetWindow* openSheet(MainWindow& window, const QString& month)
{
    window.monthList()->setCurrentIndex(window.monthList()->findText(month));
    auto* sheet = new SheetWindow(window);
    sheet->setWindowState(Qt::WindowNoState);
    sheet->resize(WindowSize);
    sheet->show();
    sheet->repaint();
    return sheet;
}

// A shown widget painting the sheet's grid without any content, in the sheet's size.
class EmptyGrid : public QWidget
{
public:
    EmptyGrid()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(WindowSize);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::lightGray);
        QVector<QLine> lines;
        for (int x = SheetLayout::NameWidth; x < width(); x += SheetLayout::DayWidth)
            lines.append(QLine(x, 0, x, height()));
        for (int y = SheetLayout::HeaderHeight; y < height(); y += SheetLayout::RowHeight)
            lines.append(QLine(0, y, width(), y));
        painter.drawLines(lines);
    }
};

QStringList employees()
{
    QStringList names;
    for (int i = 1; i <= BenchEmployeeCount; ++i)
        names.append(BenchEmployee(i));
    return names;
}

#define REQUIRE_PROGRAM(p)                                                                                   \
    if (!(p).window) {                                                                                       \
        state.SkipWithError("the program did not start on the bench database");                              \
        return;                                                                                              \
    }

// Opening: the window, the month's query, the model and the first paint of the shown window.
void OpenSheet(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    int turn = 0;
    for (auto _ : state) {
        SheetWindow* sheet = openSheet(*p.window, Months[turn++ % 2]);
        state.PauseTiming();
        if (sheet->month().rows() != BenchEmployeeCount)
            state.SkipWithError("the sheet did not show every employee");
        delete sheet;
        state.ResumeTiming();
    }
}
BENCHMARK(OpenSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the bare query of the month's records of every employee, read whole, plus the
// paint of an empty grid of the same size on a shown widget.
void BareMonthQueryAndEmptyGrid(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    QSqlQuery q(p.window->book()->database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select myname, mydate, myinfo, beizhu from who where mydate between ? and ?"));
    EmptyGrid grid;
    int turn = 0;
    for (auto _ : state) {
        const QDate first = FirstDayOfMonthText(Months[turn++ % 2]);
        q.bindValue(0, DateKeyOf(first));
        q.bindValue(1, DateKeyOf(first.addDays(MonthDays - 1)));
        q.exec();
        int rows = 0;
        while (q.next()) {
            for (int column = 0; column < 4; ++column)
                benchmark::DoNotOptimize(q.value(column));
            ++rows;
        }
        grid.repaint();
        if (rows != BenchEmployeeCount * MonthDays)
            state.SkipWithError("unexpected rows");
    }
}
BENCHMARK(BareMonthQueryAndEmptyGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

// Marking all 200 x 31 days with one key, durably, and the sheet reading and painting them again.
void MarkWholeMonth(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    std::unique_ptr<SheetWindow> sheet(openSheet(*p.window, Months[0]));
    sheet->view()->selection().selectAll();
    int status = 0;
    for (auto _ : state) {
        sheet->markSelection(status++ % LegendCount + 1);
        sheet->view()->viewport()->repaint();
    }
    if (sheet->undoStack()->count() != int(state.iterations()))
        state.SkipWithError("a marking was not stored");
}
BENCHMARK(MarkWholeMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same 6,200 rows as one bare batch upsert in one durable transaction.
void BareBatchUpsert(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    QSqlDatabase db = p.window->book()->database();
    const QStringList names = employees();
    const QDate first = FirstDayOfMonthText(Months[0]);
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "insert into who (myname, mydate, myinfo, beizhu, mytime) values (?, ?, ?, NULL, ?) "
        "on conflict(myname, mydate) do update set myinfo=excluded.myinfo, mytime=excluded.mytime"));
    int status = 0;
    for (auto _ : state) {
        const QString code = QString::number(status++ % LegendCount + 1);
        db.transaction();
        bool ok = true;
        for (const QString& name : names) {
            for (int day = 0; day < MonthDays && ok; ++day) {
                const QDate date = first.addDays(day);
                q.bindValue(0, name);
                q.bindValue(1, DateKeyOf(date));
                q.bindValue(2, code);
                q.bindValue(3, date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
                ok = q.exec();
            }
        }
        if (!ok || !db.commit()) {
            db.rollback();
            state.SkipWithError("the upsert failed");
            break;
        }
    }
}
BENCHMARK(BareBatchUpsert)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of scrolling the full sheet by three rows and a day, painted on the shown window.
void ScrollFrame(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    std::unique_ptr<SheetWindow> sheet(openSheet(*p.window, Months[0]));
    sheet->view()->selection().selectAll();
    QScrollBar* down = sheet->view()->verticalScrollBar();
    QScrollBar* across = sheet->view()->horizontalScrollBar();
    int frame = 0;
    for (auto _ : state) {
        const int step = (frame++ / 40) % 2 == 0 ? 1 : -1; // down, then back up
        down->setValue(down->value() + step * 3 * SheetLayout::RowHeight);
        across->setValue(across->value() + step * SheetLayout::DayWidth);
        sheet->view()->viewport()->repaint();
    }
}
BENCHMARK(ScrollFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference frame: the empty grid of the same size painted on a shown widget.
void EmptyGridFrame(benchmark::State& state)
{
    EmptyGrid grid;
    for (auto _ : state)
        grid.repaint();
}
BENCHMARK(EmptyGridFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RunInterleaved(argc, argv);
    program().window.reset();
    return 0;
}
