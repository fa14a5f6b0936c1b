#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

// The bare query of one drawing: the 31 DateKeys of March 2015 for one employee.
void BareMonthQuery(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = BenchDatabaseCopy(dir.path());
    if (path.isEmpty()) {
        state.SkipWithError("no bench database");
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        QStringList marks(31, QStringLiteral("?"));
        q.prepare(
            QStringLiteral("select * from who where mydate in (%1) and myname=?").arg(marks.join(u',')));
        for (auto _ : state) {
            for (int d = 1; d <= 31; ++d)
                q.addBindValue(QStringLiteral("2015/03/%1").arg(d, 2, 10, QLatin1Char('0')));
            q.addBindValue(BenchEmployee(100));
            q.exec();
            int rows = 0;
            while (q.next())
                ++rows;
            benchmark::DoNotOptimize(rows);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
}
BENCHMARK(BareMonthQuery)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
