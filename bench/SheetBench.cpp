// The team sheet on the shared benchmark database (200 employees, 1,000,000 records): opening a
// month (of everyone in list order, grouped by department, or with half days and kinds), marking
// every day of it, and
// scrolling, each beside a bare reference from the same run.

#include "support/BenchProgram.h"
#include "support/BenchSupport.h"

#include "admin/LoginWindow.h"
#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "calendar/MonthGrid.h"
#include "leave/LeaveYear.h"
#include "model/AttendanceBook.h"
#include "model/SheetMonth.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"
#include "store/DateText.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUndoStack>
#include <QWindow>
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

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Shows a window and returns once it is on screen and `painted` has been painted.
bool showAndPaint(QWidget* window, QWidget* painted)
{
    auto* counter = new PaintCounter(painted);
    window->show();
    for (int turn = 0; turn < 1000 && !(window->windowHandle() && window->windowHandle()->isExposed());
         ++turn)
        QApplication::processEvents();
    if (counter->paints == 0)
        painted->repaint();
    const bool ok = counter->paints > 0;
    delete counter;
    return ok;
}

// Paints a shown widget now; false when no paint reached it.
bool paintNow(QWidget* widget)
{
    PaintCounter counter(widget);
    widget->repaint();
    return counter.paints > 0;
}

// Lets the pending paint of a shown widget happen, as the next frame does; false when none came.
bool paintPending(QWidget* widget)
{
    PaintCounter counter(widget);
    QApplication::processEvents();
    return counter.paints > 0;
}

SheetWindow* openSheet(MainWindow& window, const QString& month, bool* painted)
{
    window.monthList()->setCurrentIndex(window.monthList()->findText(month));
    auto* sheet = new SheetWindow(*window.book(), window.session(), window.localSettings(), window.places(),
                                  &window, FirstDayOfMonthText(month));
    sheet->setWindowState(Qt::WindowNoState);
    sheet->resize(WindowSize);
    *painted = showAndPaint(sheet, sheet->view()->viewport());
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
        shown = showAndPaint(this, this);
    }
    bool shown = false;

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

// The book reads an employee's leave balances of a year once and keeps them until their days
// change: they are read here, untimed, as the first opening of the year's sheet would (that read
// is LeaveBalanceBench's figure).
bool readBalancesOnce(AttendanceBook& book)
{
    for (const QString& month : Months) {
        const QDate first = FirstDayOfMonthText(month);
        QVector<LeaveYear> years;
        QString error;
        if (!book.leaveBalancesAt(book.employees(), first.addMonths(1).addDays(-1), &years, &error))
            return false;
    }
    return true;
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
    if (!readBalancesOnce(*p.window->book()))
        return state.SkipWithError("the leave balances could not be read");
    int turn = 0;
    for (auto _ : state) {
        bool painted = false;
        SheetWindow* sheet = openSheet(*p.window, Months[turn++ % 2], &painted);
        state.PauseTiming();
        if (sheet->month().rows() != BenchEmployeeCount || !painted)
            state.SkipWithError("the sheet did not show every employee");
        delete sheet;
        state.ResumeTiming();
    }
}
BENCHMARK(OpenSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bench employees in six groups: five departments in turns, every sixth without one; put back
// as they were when it goes.
class DepartmentsGiven
{
public:
    static constexpr int Groups = 6;

    explicit DepartmentsGiven(AttendanceBook& book) : m_book(book)
    {
        Employees employees = book.employees();
        for (int n = 0; n < employees.size(); ++n)
            employees[n].department =
                n % Groups == Groups - 1 ? QString() : QStringLiteral("部门%1").arg(n % Groups + 1);
        QString error;
        ok = m_book.changeEmployees(m_book.employees(), employees, nullptr, &error);
    }
    ~DepartmentsGiven()
    {
        Employees employees = m_book.employees();
        for (Employee& employee : employees)
            employee.department.clear();
        QString error;
        m_book.changeEmployees(m_book.employees(), employees, nullptr, &error);
    }
    bool ok = false;

private:
    AttendanceBook& m_book;
};

// Opening the sheet of every department, grouped by department with a subtotal line closing
// each group: as OpenSheet, beside the same reference.
void OpenGroupedSheet(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    DepartmentsGiven departments(*p.window->book());
    if (!departments.ok) {
        state.SkipWithError("the departments could not be stored");
        return;
    }
    if (!readBalancesOnce(*p.window->book()))
        return state.SkipWithError("the leave balances could not be read");
    int turn = 0;
    for (auto _ : state) {
        bool painted = false;
        SheetWindow* sheet = openSheet(*p.window, Months[turn++ % 2], &painted);
        state.PauseTiming();
        if (sheet->month().rows() != BenchEmployeeCount || !painted ||
            sheet->view()->lines().subtotals().size() != DepartmentsGiven::Groups)
            state.SkipWithError("the sheet did not show every employee grouped");
        delete sheet;
        state.ResumeTiming();
    }
}
BENCHMARK(OpenGroupedSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every fourth day of both months split (a kind of leave in the morning, another category in
// the afternoon) and every seventh a whole day of a kind, for every employee; put back as they
// were when it goes.
class HalvesGiven
{
public:
    explicit HalvesGiven(AttendanceBook& book) : m_book(book)
    {
        const LeaveKinds& kinds = book.leaveKinds();
        if (kinds.size() < 2)
            return;
        QVector<DayChange> changes;
        for (const QString& month : Months) {
            SheetMonth before;
            QString error;
            if (!book.readMonth(FirstDayOfMonthText(month), &before, &error))
                return;
            QVector<DayChange> marks;
            for (int row = 0; row < before.rows(); ++row) {
                for (int day = 0; day < before.days(); ++day) {
                    const HalfMark leave{kinds[0].category, kinds[0].id};
                    if (day % 4 == 0)
                        marks.append({before.employees()[row], before.dateOf(day), leave.status, std::nullopt,
                                      leave.kind, HalfMark{1, 0}});
                    else if (day % 7 == 0)
                        marks.append({before.employees()[row], before.dateOf(day), kinds[1].category,
                                      std::nullopt, kinds[1].id});
                }
            }
            m_before += before.previousValues(marks);
            changes += marks;
        }
        QString error;
        ok = book.setDays(changes, &error);
    }
    ~HalvesGiven()
    {
        QString error;
        m_book.setDays(m_before, &error);
    }
    bool ok = false;

private:
    AttendanceBook& m_book;
    QVector<DayChange> m_before;
};

// Opening the sheet of a month with half days and kinds: as OpenSheet, beside the same reference.
void OpenSheetWithHalves(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    HalvesGiven halves(*p.window->book());
    if (!halves.ok) {
        state.SkipWithError("the half days could not be stored");
        return;
    }
    if (!readBalancesOnce(*p.window->book()))
        return state.SkipWithError("the leave balances could not be read");
    int turn = 0;
    for (auto _ : state) {
        bool painted = false;
        SheetWindow* sheet = openSheet(*p.window, Months[turn++ % 2], &painted);
        state.PauseTiming();
        if (sheet->month().rows() != BenchEmployeeCount || !painted || !sheet->month().at(0, 0).afternoon)
            state.SkipWithError("the sheet did not show every employee's half days");
        delete sheet;
        state.ResumeTiming();
    }
}
BENCHMARK(OpenSheetWithHalves)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the bare query of the month's records of every employee (the roster's names and
// the month's first and last day bound, as the index serves it), read whole, plus the paint of an
// empty grid of the same size on a shown widget.
void BareMonthQueryAndEmptyGrid(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    const QStringList names = employees();
    QSqlQuery q(p.window->book()->database());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("select myname, mydate, myinfo, beizhu from who where mydate between ? and ? and "
                       "myname in (%1)")
            .arg(QStringList(names.size(), QStringLiteral("?")).join(u',')));
    EmptyGrid grid;
    int turn = 0;
    for (auto _ : state) {
        const QDate first = FirstDayOfMonthText(Months[turn++ % 2]);
        q.bindValue(0, DateKeyOf(first));
        q.bindValue(1, DateKeyOf(first.addDays(MonthDays - 1)));
        for (int i = 0; i < names.size(); ++i)
            q.bindValue(i + 2, names[i]);
        q.exec();
        const int rows = ReadEveryRow(q, 4);
        if (!paintNow(&grid) || rows != BenchEmployeeCount * MonthDays)
            state.SkipWithError("unexpected rows or no paint");
    }
}
BENCHMARK(BareMonthQueryAndEmptyGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

// Marking all 200 x 31 days with one key, durably, and the sheet reading and painting them again.
void MarkWholeMonth(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    bool painted = false;
    std::unique_ptr<SheetWindow> sheet(openSheet(*p.window, Months[0], &painted));
    sheet->view()->selection().selectAll();
    int status = 0;
    for (auto _ : state) {
        sheet->markSelection(status++ % LegendCount + 1);
        painted = paintNow(sheet->view()->viewport()) && painted;
    }
    if (!painted)
        state.SkipWithError("the sheet was not painted");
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

// One frame of scrolling the full sheet by three rows and a day on the shown window: the pixels
// move and what comes into view is painted.
void ScrollFrame(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    bool painted = false;
    std::unique_ptr<SheetWindow> sheet(openSheet(*p.window, Months[0], &painted));
    sheet->view()->selection().selectAll();
    QScrollBar* down = sheet->view()->verticalScrollBar();
    QScrollBar* across = sheet->view()->horizontalScrollBar();
    int frame = 0;
    for (auto _ : state) {
        const int step = (frame++ / 40) % 2 == 0 ? 1 : -1; // down, then back up
        down->setValue(down->value() + step * 3 * SheetLayout::RowHeight);
        across->setValue(across->value() + step * SheetLayout::DayWidth);
        painted = paintPending(sheet->view()->viewport()) && painted;
    }
    if (!painted)
        state.SkipWithError("the sheet was not painted");
}
BENCHMARK(ScrollFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference frame: the empty grid of the same size painted on a shown widget.
void EmptyGridFrame(benchmark::State& state)
{
    EmptyGrid grid;
    bool painted = grid.shown;
    for (auto _ : state)
        painted = paintNow(&grid) && painted;
    if (!painted)
        state.SkipWithError("the grid was not painted");
}
BENCHMARK(EmptyGridFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, []() -> BenchProgram& { return program(); });
}
