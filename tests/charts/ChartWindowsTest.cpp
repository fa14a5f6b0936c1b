// The charts on real windows (offscreen): the statistics window's and the summary's charts show the
// series of their data and follow the book's changes while shown (and only then), the picture is
// saved private and reads back, and the PDF exports carry the charts on pages of their own.

#include "../calendar/CalendarFixture.h"
#include "charts/ChartPanel.h"
#include "export/SummaryWindow.h"
#include "model/AttendanceBook.h"
#include "stats/FaceButton.h"
#include "stats/ReportView.h"
#include "stats/StatsWindow.h"
#include "support/ExportReader.h"

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <QTest>
#include <QValueAxis>

#include <sys/stat.h>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString EmployeeName = QStringLiteral("小张");

// Writes a record straight into the who table, bypassing the book. The key is the slashed date,
// the code is the status and the note is empty. mytime is the same date with dashes at midnight,
// so 2015/03/02 becomes 2015-03-02 00:00:00.
void addRecord(TestApp& app, const QString& name, const QString& key, const QString& code)
{
    app.exec(QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values (?,?,?,'',?)"),
             {name, key, code, QString(key).replace(u'/', u'-') + QStringLiteral(" 00:00:00")});
}

// Selects the employee and the month 2015年03月, adding the month to the list when it is missing,
// then clicks the stats button. The returned window is null if none opened, which every caller
// checks.
StatsWindow* openStats(TestApp& app)
{
    app.window().calendar().setEmployee(EmployeeName);
    QComboBox* months = app.window().monthList();
    const QString month = QStringLiteral("2015年03月");
    if (months->findText(month) < 0)
        months->addItem(month);
    months->setCurrentIndex(months->findText(month));
    app.window().statsButton()->click();
    return app.window().findChild<StatsWindow*>();
}

// Legend entries are stored from 0, while categories count from 1.
QString caption(TestApp& app, int category)
{
    return app.window().book()->legend()[std::size_t(category - 1)].caption;
}

// The values of each bar set of a view's stacked bars, by the set's name.
QMap<QString, QList<double>> barsOf(QWidget* shown)
{
    QMap<QString, QList<double>> bars;
    auto* view = qobject_cast<QChartView*>(shown);
    if (!view)
        return bars;
    for (QAbstractSeries* series : view->chart()->series()) {
        if (auto* stacked = qobject_cast<QStackedBarSeries*>(series)) {
            for (QBarSet* set : stacked->barSets()) {
                QList<double>& values = bars[set->label()];
                for (int n = 0; n < set->count(); ++n)
                    values.append(set->at(n));
            }
        }
    }
    return bars;
}

// What a view shows against the data: every series with its values (NaN rates left out of lines).
void compareWithData(QWidget* viewWidget, const ChartData& data)
{
    auto* view = qobject_cast<QChartView*>(viewWidget);
    QVERIFY(view);
    QCOMPARE(view->chart()->title(), data.title);
    const QList<QAbstractSeries*> shown = view->chart()->series();
    if (data.kind == ChartKind::StackedBars) {
        QMap<QString, QList<double>> expected;
        for (const ChartSeries& series : data.series)
            expected[series.name] = series.values;
        QCOMPARE(barsOf(view), expected);
        return;
    }
    QCOMPARE(shown.size(), data.series.size());
    for (int s = 0; s < shown.size(); ++s) {
        auto* line = qobject_cast<QLineSeries*>(shown.at(s));
        QVERIFY(line);
        QCOMPARE(line->name(), data.series.at(s).name);
        QList<QPointF> expected;
        for (int at = 0; at < data.series.at(s).values.size(); ++at) {
            if (!qIsNaN(data.series.at(s).values.at(at)))
                expected.append(QPointF(at, data.series.at(s).values.at(at)));
        }
        QCOMPARE(line->points(), expected);
    }
}

// Changes a day through the book rather than the database, which is the change the open windows
// are expected to follow.
void setDay(TestApp& app, const QDate& day, int status)
{
    QString error;
    QVERIFY2(app.window().book()->setDays({DayChange(EmployeeName, day, status, std::nullopt)}, &error),
             qPrintable(error));
}

// Page counters are compared with whitespace removed, so spacing in the text read from the PDF
// does not matter.
QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Returns the permission bits only (mask 0777), or 0 when stat fails, so a missing file never
// matches 0600.
mode_t modeOf(const QString& path)
{
    struct stat info {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

} // namespace

class ChartWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void statsChartFollowsTheBookWhileShown();
    void statsChartOfALongPeriodAddsTheRates();
    void chartPictureIsSavedPrivate();
    void statsPdfCarriesTheChart();
    void summaryChartsAndTheirPdfPages();
};

void ChartWindowsTest::statsChartFollowsTheBookWhileShown()
{
    TestApp app;
    QVERIFY(app.start());
    // Two days with code 1 and one day with code 4, all in March 2015.
    addRecord(app, EmployeeName, QStringLiteral("2015/03/02"), QStringLiteral("1"));
    addRecord(app, EmployeeName, QStringLiteral("2015/03/03"), QStringLiteral("1"));
    addRecord(app, EmployeeName, QStringLiteral("2015/03/04"), QStringLiteral("4"));
    StatsWindow* stats = openStats(app);
    QVERIFY(stats);
    ChartPanel* panel = stats->chartPanel();
    // The panel starts hidden and must not have drawn anything yet.
    QVERIFY(!panel->isVisible());
    QCOMPARE(panel->redrawCount(), 0); // nothing drawn while hidden

    stats->chartButton()->click();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->views().size(), 1);
    // One label per category shown, 1 then 4; each set has its value only at its own category's
    // position.
    const QMap<QString, QList<double>> before = {{caption(app, 1), {2.0, 0.0}},
                                                 {caption(app, 4), {0.0, 1.0}}};
    QCOMPARE(barsOf(panel->views().first()), before);
    compareWithData(panel->views().first(), panel->charts().first());
    // The chart view must fit inside the panel, and the report view must end above the panel's
    // top.
    QVERIFY(panel->views().first()->geometry().bottom() <= panel->height());
    QVERIFY(stats->view()->geometry().bottom() <= panel->geometry().top());

    const auto shownChart = [panel] { return qobject_cast<QChartView*>(panel->views().first())->chart(); };
    const auto daysAxisTop = [&shownChart] {
        return qobject_cast<QValueAxis*>(shownChart()->axes(Qt::Vertical).first())->max();
    };
    // The days axis tops out at the largest count, 2.
    QCOMPARE(daysAxisTop(), 2.0);
    const QChart* drawn = shownChart();
    // Adding 5 March as code 1 makes 3 days. The same QChart object must be updated in place, not
    // replaced, and its axis must grow to 3.
    setDay(app, QDate(2015, 3, 5), 1);
    const QMap<QString, QList<double>> after = {{caption(app, 1), {3.0, 0.0}}, {caption(app, 4), {0.0, 1.0}}};
    QCOMPARE(barsOf(panel->views().first()), after);
    // The same bars take the new values, the axis with them.
    QCOMPARE(shownChart(), drawn);
    QCOMPARE(daysAxisTop(), 3.0);

    // Hidden, a change waits until the charts are shown again.
    stats->chartButton()->click();
    // While the panel is hidden, a change must not redraw. Showing the panel again must redraw
    // exactly once, with 6 March now counted under category 4.
    QVERIFY(!panel->isVisible());
    const int redraws = panel->redrawCount();
    setDay(app, QDate(2015, 3, 6), 4);
    QCOMPARE(panel->redrawCount(), redraws);
    stats->chartButton()->click();
    QCOMPARE(panel->redrawCount(), redraws + 1);
    QCOMPARE(barsOf(panel->views().first()).value(caption(app, 4)), QList<double>({0.0, 2.0}));

    // A legend change renames the bars.
    LegendEntries legend = app.window().book()->legend();
    // Renaming category 1 through storeLegend must reach the names of the shown bars.
    legend[0].caption = QStringLiteral("上班");
    QString error;
    bool conflict = false;
    QVERIFY2(app.window().book()->storeLegend(legend, &conflict, &error), qPrintable(error));
    QVERIFY(barsOf(panel->views().first()).contains(QStringLiteral("上班")));
}

void ChartWindowsTest::statsChartOfALongPeriodAddsTheRates()
{
    TestApp app;
    QVERIFY(app.start());
    for (const char* day : {"2015/01/05", "2015/01/06", "2015/02/02", "2015/04/01"})
        addRecord(app, EmployeeName, QString::fromLatin1(day), QStringLiteral("1"));
    // Records fall in January (two days), February (one) and April (one), with none in March.
    StatsWindow* stats = openStats(app);
    QVERIFY(stats);
    stats->chartButton()->click();
    // January to April is 120 days, so a rates chart with four monthly labels follows the counts.
    stats->reportForRange(QDate(2015, 1, 1), QDate(2015, 4, 30));
    ChartPanel* panel = stats->chartPanel();
    QCOMPARE(panel->views().size(), 2);
    QCOMPARE(panel->charts().last().kind, ChartKind::RateLines);
    QCOMPARE(panel->charts().last().labels.size(), 4);
    for (int n = 0; n < 2; ++n)
        compareWithData(panel->views().at(n), panel->charts().at(n));
    const QList<double> rates = panel->charts().last().series.first().values;
    // January's two present days rate above February's one, and March, with no records, rates 0.
    QVERIFY(rates.at(0) > rates.at(1) && rates.at(1) > 0 && rates.at(2) == 0.0);

    stats->monthReport(); // back to a month: the counts alone
    QCOMPARE(panel->views().size(), 1);
}

void ChartWindowsTest::chartPictureIsSavedPrivate()
{
    TestApp app;
    QVERIFY(app.start());
    addRecord(app, EmployeeName, QStringLiteral("2015/03/02"), QStringLiteral("1"));
    StatsWindow* stats = openStats(app);
    QVERIFY(stats);
    stats->chartButton()->click();
    // The file dialog stub hands back this path for the next save.
    const QString path = app.root() + QStringLiteral("/图表.png");
    app.fileDialog.nextPath = path;
    stats->chartPanel()->saveButton()->click();
    // The proposed name joins the employee, 图表 and the month written as yyyy-MM.
    QCOMPARE(app.fileDialog.requests.last().proposedName, QStringLiteral("小张_图表_2015-03.png"));
    const QImage image(path);
    QVERIFY(!image.isNull());
    // The picture is saved at a fixed 1000 × 600 pixels and may be read only by its owner (0600).
    QCOMPARE(image.size(), QSize(1000, 600));
    QCOMPARE(modeOf(path), mode_t(0600));

    // A failed write says so and leaves nothing.
    const QString failing = app.root() + QStringLiteral("/失败.png");
    app.fileDialog.nextPath = failing;
    // Writes to paths starting with this prefix are made to fail.
    app.files.failingPrefixes = {failing};
    stats->chartPanel()->saveButton()->click();
    QVERIFY(app.messageBox.shown.last().text.startsWith(QStringLiteral("图表保存失败")));
    QVERIFY(!QFile::exists(failing));
}

void ChartWindowsTest::statsPdfCarriesTheChart()
{
    TestApp app;
    QVERIFY(app.start());
    addRecord(app, EmployeeName, QStringLiteral("2015/03/02"), QStringLiteral("1"));
    StatsWindow* stats = openStats(app);
    QVERIFY(stats);
    const QString path = app.root() + QStringLiteral("/统计.pdf");
    app.fileDialog.nextPath = path;
    // No chart button is clicked, yet the export must still carry the chart.
    stats->exportButton()->click();
    // The chart follows the report: below its last rows, or on a page of its own that repeats the
    // report's title; every page counts the chart's ("第1页/共2页").
    const QStringList pages = ReadPdfPages(path);
    QVERIFY(!pages.isEmpty());
    QVERIFY2(pages.last().contains(QStringLiteral("各类别天数")), qPrintable(pages.last()));
    QVERIFY(pages.last().contains(caption(app, 1)));
    QVERIFY(pages.last().contains(QStringLiteral("2015年03月01日 至 2015年03月31日")));
    // The total page count, which includes the chart's page, must appear on every page.
    const QString total = QStringLiteral("共%1页").arg(pages.size());
    for (const QString& page : pages)
        QVERIFY(withoutSpaces(page).contains(total));
}

void ChartWindowsTest::summaryChartsAndTheirPdfPages()
{
    TestApp app;
    QVERIFY(app.start());
    // The employee list is one field with names separated by CRLF, here 甲 and 乙.
    app.exec(QStringLiteral("update namess set namelists=?"), {QStringLiteral("甲\r\n乙\r\n")});
    addRecord(app, QStringLiteral("甲"), QStringLiteral("2015/03/02"), QStringLiteral("1"));
    addRecord(app, QStringLiteral("甲"), QStringLiteral("2015/03/03"), QStringLiteral("1"));
    addRecord(app, QStringLiteral("乙"), QStringLiteral("2015/03/03"), QStringLiteral("4"));
    // The records went into the database directly, so the book loads again and pending tasks run
    // before the summary action fires.
    app.window().book()->load(nullptr);
    UnlockMainWindow(app.window());
    app.tasks.runPending();
    app.window().findChild<QAction*>(QStringLiteral("actionSummary"))->trigger();
    auto* summary = app.window().findChild<SummaryWindow*>();
    QVERIFY(summary);
    ChartPanel* panel = summary->chartPanel();
    summary->chartButton()->click();
    // Two charts: bars per employee, and department rates by month.
    QCOMPARE(panel->views().size(), 2);
    // Values are per employee, 甲 then 乙: 甲 has two days of code 1, and 乙 one day of code 4.
    const QMap<QString, QList<double>> bars = {{caption(app, 1), {2.0, 0.0}}, {caption(app, 4), {0.0, 1.0}}};
    QCOMPARE(barsOf(panel->views().first()), bars);
    for (int n = 0; n < 2; ++n)
        compareWithData(panel->views().at(n), panel->charts().at(n));

    // A day changed elsewhere shows at once.
    QString error;
    QVERIFY2(app.window().book()->setDays(
                 {DayChange(QStringLiteral("乙"), QDate(2015, 3, 4), 1, std::nullopt)}, &error),
             qPrintable(error));
    // 乙's new code-1 day on 4 March fills the second slot, giving {2, 1}.
    QCOMPARE(barsOf(panel->views().first()).value(caption(app, 1)), QList<double>({2.0, 1.0}));

    const QString path = app.root() + QStringLiteral("/汇总.pdf");
    app.fileDialog.nextPath = path;
    summary->findChild<QPushButton*>(QStringLiteral("buttonExport"))->click();
    const QStringList pages = ReadPdfPages(path);
    // The charts come after the summary's table pages: the per-employee bars on the second-last
    // page, the department rates on the last, and every page counts them all.
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QVERIFY2(pages.at(pages.size() - 2).contains(QStringLiteral("每人各类别天数")),
             qPrintable(pages.at(pages.size() - 2)));
    QVERIFY(pages.at(pages.size() - 2).contains(QStringLiteral("甲")));
    QVERIFY(pages.last().contains(QStringLiteral("各部门出勤率（按月）")));
    QVERIFY(withoutSpaces(pages.last()).contains(QStringLiteral("共%1页").arg(pages.size())));
}

QTEST_MAIN(ChartWindowsTest)
#include "ChartWindowsTest.moc"
