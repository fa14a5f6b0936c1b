// 员工档案 on 5,000 employees: opening the window until its table is painted on screen, beside a
// bare window shown and painted in the same run.

#include "support/BenchProgram.h"
#include "support/BenchSupport.h"

#include "admin/LoginWindow.h"
#include "app/MainWindow.h"
#include "employees/EmployeeTable.h"
#include "employees/EmployeesWindow.h"
#include "model/AttendanceBook.h"

#include <QApplication>
#include <QTableView>
#include <QWindow>
#include <benchmark/benchmark.h>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int EmployeeCount = 5000;
constexpr int Departments = 12;

Employees manyEmployees()
{
    Employees employees;
    for (int i = 1; i <= EmployeeCount; ++i) {
        Employee e;
        e.name = QStringLiteral("员工%1").arg(i, 4, 10, QLatin1Char('0'));
        e.staffNumber = QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
        e.department = QStringLiteral("部门%1").arg(i % Departments + 1);
        e.clockNumber = QString::number(10000 + i);
        e.hired = QDate(2010, 1, 1).addDays(i % 3000);
        e.startedWork = e.hired.addYears(-2);
        e.note = i % 7 == 0 ? QStringLiteral("备注") : QString();
        employees.append(e);
    }
    return employees;
}

// The program's main window, logged in, its book holding 5,000 employees.
struct Program : BenchProgram {
    Program()
    {
        if (!window)
            return;
        UnlockMainWindow(*window);
        QApplication::processEvents();
        AttendanceBook& book = *window->book();
        // The bench database's employees and new ones, 5,000 in all.
        Employees employees = book.employees();
        const Employees more = manyEmployees();
        for (int i = 0; employees.size() < EmployeeCount && i < more.size(); ++i)
            employees.append(more.at(i));
        QString error;
        stored = book.changeEmployees(book.employees(), employees, nullptr, &error) &&
                 book.employees().size() == EmployeeCount;
        if (!stored)
            qWarning("%s", qPrintable(error));
    }
    bool stored = false;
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
    PaintCounter counter(painted);
    window->show();
    for (int turn = 0; turn < 1000 && !(window->windowHandle() && window->windowHandle()->isExposed());
         ++turn)
        QApplication::processEvents();
    QApplication::processEvents();
    if (counter.paints == 0)
        painted->repaint();
    return counter.paints > 0;
}

#define REQUIRE_PROGRAM(p)                                                                                   \
    if (!(p).window || !(p).stored) {                                                                        \
        state.SkipWithError("the program did not start with 5,000 employees");                               \
        return;                                                                                              \
    }

// Opening: the window reads the book's employees, checks them, builds its table and is painted.
void OpenEmployeeRecords(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    for (auto _ : state) {
        auto* window = new EmployeesWindow(*p.window->book(), p.window->localSettings(), p.window.get());
        const bool painted = showAndPaint(window, window->table()->viewport());
        state.PauseTiming();
        if (window->employees()->rowCount() != EmployeeCount || !painted)
            state.SkipWithError("the window did not show every employee");
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(OpenEmployeeRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: a bare window of the same size, shown and painted.
void BareWindowShown(benchmark::State& state)
{
    Program& p = program();
    REQUIRE_PROGRAM(p)
    for (auto _ : state) {
        auto* window = new QWidget(p.window.get(), Qt::Window);
        window->resize(960, 560);
        if (!showAndPaint(window, window))
            state.SkipWithError("the window was not painted");
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BareWindowShown)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, []() -> BenchProgram& { return program(); });
}
