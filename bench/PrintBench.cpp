// The print preview of one employee's ten-year statistics report (3,650 rows): from asking for the
// preview to every page laid out (each page drawn into the preview's page pictures, as the preview
// dialog does) and the preview painted on a shown window. Reference in the same run: the same
// preview of the report's HTML page laid out as a text document, as the report was printed before
// it was drawn from its data. Peak memory is the counter peak_MB (the process's high-water mark,
// reset before each run); pages is the number of pages.

#include "support/BenchSupport.h"

#include "stats/ReportAssets.h"
#include "stats/ReportPage.h"
#include "stats/ReportPrint.h"
#include "stats/ReportQuery.h"
#include "stats/ReportSheet.h"
#include "store/RecordSet.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int TenYearsOfDays = 3650;
const QSize PreviewSize(1000, 700);
const QString Title = QStringLiteral("员工001    十年");

LegendCaptions benchCaptions()
{
    return {QStringLiteral("正常上班"), QStringLiteral("休假"), QStringLiteral("请假"),
            QStringLiteral("缺勤"),     QStringLiteral("代班"), QStringLiteral("普通加班"),
            QStringLiteral("节日加班"), QStringLiteral("迟到")};
}

// The newest ten years of a bench employee's records as a report, with its pictures and its page.
struct TenYearReport {
    QTemporaryDir dir;
    ReportModel model;
    QString page;
    bool ready = false;

    TenYearReport()
    {
        DbConnection connection;
        RecordSet records;
        QString error;
        const QString folder = dir.path() + u'/';
        if (!connection.connect(BenchDatabasePath(), &error) || !records.bind(connection) ||
            !WriteReportAssets(folder, &error)) {
            std::fprintf(stderr, "bench fixture: %s\n", qPrintable(error));
            return;
        }
        const ReportQueryResult all = QueryReportAllRecords(records.database(), BenchEmployee(1));
        if (all.model.rows.size() < TenYearsOfDays)
            return;
        model.rows = all.model.rows.mid(all.model.rows.size() - TenYearsOfDays); // oldest first
        model.counts = TallyRecords(model.rows);
        model.dayCount = TenYearsOfDays;
        page = BuildReportPage(model, BenchEmployee(1), benchCaptions());
        ready = true;
    }
    QString folder() const { return dir.path() + u'/'; }
};

TenYearReport& report()
{
    static TenYearReport instance;
    return instance;
}

// Shows the preview of what `paint` draws, painted once, and reports its pages and peak memory.
void RunPreview(benchmark::State& state, const std::function<void(QPrinter*)>& paint)
{
    double peak = 0;
    int pages = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview, paint);
        preview.resize(PreviewSize);
        preview.show(); // lays out every page
        preview.repaint();
        pages = preview.pageCount();
        peak = std::max(peak, PeakMegabytes());
    }
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peak;
}

void ReportPrintPreview(benchmark::State& state)
{
    TenYearReport& r = report();
    if (!r.ready)
        return state.SkipWithError("no bench database");
    const ReportSheet sheet(r.model, BenchEmployee(1), benchCaptions(), r.folder());
    RunPreview(state, [&sheet](QPrinter* printer) { PrintReportSheet(sheet, printer, Title); });
}
BENCHMARK(ReportPrintPreview)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reference: the report's HTML page as a text document, printed into the same preview.
void ReportPagePrintPreview(benchmark::State& state)
{
    TenYearReport& r = report();
    if (!r.ready)
        return state.SkipWithError("no bench database");
    QTextDocument document;
    document.setHtml(r.page);
    RunPreview(state, [&document](QPrinter* printer) { document.print(printer); });
}
BENCHMARK(ReportPagePrintPreview)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RunInterleaved(argc, argv);
    return 0;
}
