/*
 * Drives the statistics window through a TestApp: opening it from the main window's stats button,
 * filling its month list as a background task, the eight period buttons and the date range each
 * picks, the month and date panel, and the month spinner. It also covers all-records reports
 * written after the first paint, anchoring the report area, saving a BMP and print preview.
 * Records are inserted straight into the who table. Reports are checked by reading the page file
 * the window writes, decoding it from GBK and pulling out the listed dates. The selected button is
 * found by comparing button faces.
 */
#include "stats/StatsWindow.h"
#include "app/Controls.h"
#include "app/GlobalState.h"
#include "model/AttendanceBook.h"
#include "platform/Bmp.h"
#include "platform/Gbk.h"
#include "stats/AnchorControl.h"
#include "stats/FaceButton.h"
#include "stats/ReportPage.h"
#include "stats/ReportQuery.h"
#include "stats/ReportView.h"
#include "support/TestApp.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString EmployeeName = QStringLiteral("小张");

// Opens the statistics as "统计表" does, for `employee` with `month` on the main window.
StatsWindow* openStats(TestApp& app, const QString& employee = EmployeeName,
                       const QString& month = QStringLiteral("2015年03月"))
{
    // Choosing the employee and month on the main window first matters, since the stats button
    // reads both from there.
    app.window().calendar().setEmployee(employee);
    QComboBox* months = app.window().monthList();
    if (months->findText(month) < 0)
        months->addItem(month);
    months->setCurrentIndex(months->findText(month));
    app.window().statsButton()->click();
    // Null when the click opened no window.
    return app.window().findChild<StatsWindow*>();
}

void addRecord(TestApp& app, const QString& key, const QString& code, const QString& name = EmployeeName)
{
    // mytime is built from the key: "2015/03/10" becomes "2015-03-10 00:00:00"; beizhu is left
    // empty.
    app.exec(QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values (?,?,?,'',?)"),
             {name, key, code, QString(key).replace(u'/', u'-') + QStringLiteral(" 00:00:00")});
}

QString reportFile(const TestApp& app)
{
    return app.dataFolder() + ReportFileName;
}

// The report file as written once the window has handled its posted events: the page is written
// after the report's first screen has been painted.
QByteArray reportBytes(const TestApp& app)
{
    QCoreApplication::sendPostedEvents();
    QFile file(reportFile(app));
    // A missing or unreadable file gives an empty array, which the callers compare like any other
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The days the shown report lists, as DateKeys in page order.
QStringList reportedDays(const TestApp& app)
{
    // A date counts only when "<font" follows it, which picks out the listed days; the three
    // captures are joined back into a "yyyy/MM/dd" key.
    static const QRegularExpression day(QStringLiteral("(\\d{4})年(\\d\\d)月(\\d\\d)日<font"));
    QStringList days;
    // The page bytes are GBK and must be decoded before the Chinese markers can match.
    for (auto it = day.globalMatch(platform::fromGbk(reportBytes(app))); it.hasNext();) {
        const auto m = it.next();
        days.append(m.captured(1) + u'/' + m.captured(2) + u'/' + m.captured(3));
    }
    return days;
}

bool hasFace(FaceButton* button, const QPixmap& face)
{
    // A button counts as having a face only when both its normal and its hover face equal it.
    return button->outsideFace().toImage() == face.toImage() &&
           button->overFace().toImage() == face.toImage();
}

// The one period button with the selected face, 0 when none or several have it.
int selectedButton(StatsWindow* stats)
{
    int selected = 0;
    for (int n = 1; n <= 8; ++n) {
        if (hasFace(stats->periodButton(n), StatsWindow::SelectedFace()))
            selected = selected ? -1 : n;
        else if (!hasFace(stats->periodButton(n), StatsWindow::PlainFace()))
            return -1;
    }
    // qMax turns the -1 left by several selected buttons into 0.
    return qMax(selected, 0);
}

// Distances from a control to each edge of its parent.
struct Gaps {
    int left, top, right, bottom;
};
Gaps gapsOf(QWidget* control)
{
    const QRect r = control->geometry();
    const QWidget* w = control->parentWidget();
    // QRect::right is inclusive, hence the -1: a view at x 16 and 854 wide in a 900-wide parent
    // has right() 869 and a right gap of 900 - 869 - 1 = 30.
    return {r.x(), r.y(), w->width() - r.right() - 1, w->height() - r.bottom() - 1};
}

} // namespace

class StatsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void opensWithTheMonthReport()
    {
        TestApp app;
        QVERIFY(app.start());
        // With no employee chosen the stats button opens no window.
        app.window().calendar().setEmployee(QString());
        app.window().statsButton()->click();
        QVERIFY(!app.window().findChild<StatsWindow*>());

        StatsWindow* stats = openStats(app);
        QVERIFY(stats);
        QVERIFY(stats->isVisible());
        QCOMPARE(stats->windowTitle(), QStringLiteral("小张 - 统计信息"));
        QVERIFY(stats->windowState() & Qt::WindowMaximized);
        QCOMPARE(stats->monthStart(), QDate(2015, 3, 1));
        const QStringList days = reportedDays(app);
        // March 2015 has 31 days, each listed in the page.
        QCOMPARE(days.size(), 31);
        QCOMPARE(days.first(), QStringLiteral("2015/03/01"));
        QVERIFY(stats->view()->hasReport());
        QCOMPARE(stats->view()->sheet().dayRowCount(), 31);
        QVERIFY(QFile::exists(app.dataFolder() + QStringLiteral("blue32_066.gif")));
        // Button 5, the panel's button, shows as selected for a month report.
        QCOMPARE(selectedButton(stats), 5);
        QVERIFY(stats->panel()->isHidden());
        QCOMPARE(stats->startDateBox()->date(), QDate(2015, 3, 1));
        QCOMPARE(stats->endDateBox()->date(), QDate(2015, 3, 11));

        QCOMPARE(stats->monthList()->count(), 0); // filled as a background task
        app.tasks.runPending();
        QVERIFY(stats->monthList()->isEnabled());
        // 120 months, from 2009年01月 through 2018年12月.
        QCOMPARE(stats->monthList()->count(), 120);
        QCOMPARE(stats->monthList()->itemText(0), QStringLiteral("2009年01月"));
        QCOMPARE(stats->monthList()->currentText(), QStringLiteral("2015年03月"));

        // A second "统计表" brings the open window forward instead of opening another.
        openStats(app, EmployeeName, QStringLiteral("2014年05月"));
        QCOMPARE(app.window().findChildren<StatsWindow*>().size(), 1);
        // The open window keeps its month; the second request only brings it forward.
        QCOMPARE(stats->monthStart(), QDate(2015, 3, 1));
    }

    void monthListReachesNextYear()
    {
        TestApp app;
        // With the clock in 2024 the list has to run through the end of the next year.
        app.clock.setDate(QDate(2024, 6, 1));
        QVERIFY(app.start());
        StatsWindow* stats = openStats(app, EmployeeName, QStringLiteral("2024年06月"));
        app.tasks.runPending();
        QCOMPARE(stats->monthList()->itemText(stats->monthList()->count() - 1), QStringLiteral("2025年12月"));
        QCOMPARE(stats->monthList()->currentText(), QStringLiteral("2024年06月"));
    }

    void periodButtons_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("days");
        const QDate wednesday(2015, 3, 11);
        // Button numbers: 1 this month, 2 last month, 3 last week, 4 this week, 6 last 30 days, 8
        // last 7 days.
        QTest::newRow("本月") << wednesday << 1 << "2015/03/01"
                              << "2015/03/31" << 31;
        // Weeks run Monday to Sunday, so Wednesday 11 March gives 9 to 15 March.
        QTest::newRow("本周, Wednesday") << wednesday << 4 << "2015/03/09"
                                         << "2015/03/15" << 7;
        QTest::newRow("上周, Wednesday") << wednesday << 3 << "2015/03/02"
                                         << "2015/03/08" << 7;
        QTest::newRow("最近7天") << wednesday << 8 << "2015/03/05"
                                 << "2015/03/11" << 7;
        // A Sunday still belongs to the week that began the Monday before.
        QTest::newRow("本周, Sunday") << QDate(2015, 3, 15) << 4 << "2015/03/09"
                                      << "2015/03/15" << 7;
        QTest::newRow("上周, Sunday") << QDate(2015, 3, 15) << 3 << "2015/03/02"
                                      << "2015/03/08" << 7;
        // 上月 from the 31st must still land on February's real length.
        QTest::newRow("上月 from 31 March") << QDate(2015, 3, 31) << 2 << "2015/02/01"
                                            << "2015/02/28" << 28;
        QTest::newRow("上月, leap year") << QDate(2016, 3, 31) << 2 << "2016/02/01"
                                         << "2016/02/29" << 29;
        QTest::newRow("上月 from January") << QDate(2015, 1, 15) << 2 << "2014/12/01"
                                           << "2014/12/31" << 31;
        // 17 to 31 December is 15 days, plus 1 to 15 January, giving 30.
        QTest::newRow("最近30天 over the new year") << QDate(2015, 1, 15) << 6 << "2014/12/17"
                                                    << "2015/01/15" << 30;
    }
    void periodButtons()
    {
        QFETCH(QDate, today);
        QFETCH(int, button);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, days);
        TestApp app;
        app.clock.setDate(today);
        QVERIFY(app.start());
        StatsWindow* stats = openStats(app);
        // Clicking button 5 first opens the panel, so the test can check that any period button
        // closes it.
        stats->periodButton(5)->click();
        QVERIFY(stats->panel()->isVisible());

        stats->periodButton(button)->click();
        const QStringList reported = reportedDays(app);
        QCOMPARE(reported.size(), days);
        QCOMPARE(reported.first(), first);
        QCOMPARE(reported.last(), last);
        QCOMPARE(selectedButton(stats), button);
        QVERIFY(stats->panel()->isHidden());
    }

    void monthChoiceAndPanel()
    {
        TestApp app;
        QVERIFY(app.start());
        StatsWindow* stats = openStats(app);
        app.tasks.runPending();
        stats->periodButton(1)->click();

        stats->periodButton(5)->click();
        // A second click on button 5 leaves the panel open instead of closing it.
        stats->periodButton(5)->click();
        QVERIFY(stats->panel()->isVisible());
        QCOMPARE(selectedButton(stats), 5);
        // A right click on the close label is ignored; only a left click closes the panel.
        QTest::mouseClick(stats->closePanelLabel(), Qt::RightButton);
        QVERIFY(stats->panel()->isVisible());
        QTest::mouseClick(stats->closePanelLabel(), Qt::LeftButton);
        QVERIFY(stats->panel()->isHidden());

        stats->periodButton(5)->click();
        stats->monthList()->setCurrentIndex(stats->monthList()->findText(QStringLiteral("2014年12月")));
        // The month button reports the chosen month, closes the panel and keeps button 5 selected.
        QTest::mouseClick(stats->monthButton(), Qt::LeftButton);
        QCOMPARE(stats->monthStart(), QDate(2014, 12, 1));
        QVERIFY(stats->panel()->isHidden());
        QCOMPARE(reportedDays(app).size(), 31);
        QCOMPARE(reportedDays(app).first(), QStringLiteral("2014/12/01"));
        QCOMPARE(selectedButton(stats), 5);
    }

    void spinnerStopsAtTheEnds()
    {
        TestApp app;
        QVERIFY(app.start());
        StatsWindow* stats = openStats(app);
        app.tasks.runPending();
        QComboBox* months = stats->monthList();
        // Up steps to the earlier month and down to the later one.
        stats->spinner()->upButton()->click();
        QCOMPARE(months->currentText(), QStringLiteral("2015年02月"));
        stats->spinner()->downButton()->click();
        stats->spinner()->downButton()->click();
        QCOMPARE(months->currentText(), QStringLiteral("2015年04月"));

        months->setCurrentIndex(0);
        stats->spinner()->upButton()->click();
        // At the first month, up stays put; at the last, down stays at 2018年12月.
        QCOMPARE(months->currentIndex(), 0);
        months->setCurrentIndex(months->count() - 1);
        stats->spinner()->downButton()->click();
        QCOMPARE(months->currentText(), QStringLiteral("2018年12月"));
        QCOMPARE(reportedDays(app).first(), QStringLiteral("2015/03/01")); // stepping reports nothing
    }

    void dateRange()
    {
        TestApp app;
        QVERIFY(app.start());
        addRecord(app, QStringLiteral("2015/03/10"), QStringLiteral("2"));
        addRecord(app, QStringLiteral("2015/03/12"), QStringLiteral("1"));
        StatsWindow* stats = openStats(app);
        stats->activateWindow();
        // The window must be active for the focus check on the end-date box below.
        QVERIFY(QTest::qWaitForWindowActive(stats));
        // The current page, kept to show that a rejected range writes nothing.
        const QByteArray monthPage = reportBytes(app);

        stats->periodButton(5)->click();
        stats->startDateBox()->setDate(QDate(2015, 3, 10));
        // An end date before the start date is refused with a message.
        stats->endDateBox()->setDate(QDate(2015, 3, 9));
        QTest::mouseClick(stats->rangeButton(), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(app.messageBox.shown[0].text, QStringLiteral("结束日期不能大于开始日期"));
        QCOMPARE(app.messageBox.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(app.messageBox.shown[0].flags, 64);
        QVERIFY(stats->panel()->isVisible());
        // QTRY_VERIFY waits, because focus may reach the end-date box only after further events.
        QTRY_VERIFY(stats->endDateBox()->hasFocus());
        QCOMPARE(reportBytes(app), monthPage);

        stats->periodButton(5)->click();
        stats->endDateBox()->setDate(QDate(2015, 3, 10));
        QTest::mouseClick(stats->rangeButton(), Qt::LeftButton);
        // A one-day range lists only 10 March, whose record has code 2.
        QCOMPARE(reportedDays(app), QStringList{QStringLiteral("2015/03/10")});
        QCOMPARE(selectedButton(stats), 5);

        stats->startDateBox()->setDate(QDate(2015, 4, 1));
        stats->endDateBox()->setDate(QDate(2015, 4, 30));
        // April has no records: a message appears and the page keeps its last contents.
        QTest::mouseClick(stats->rangeButton(), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.size(), 2);
        QCOMPARE(app.messageBox.shown[1].text, QStringLiteral("对不起,查询到 0 个记录"));
        QCOMPARE(app.messageBox.shown[1].flags, 64);
        QCOMPARE(reportedDays(app), QStringList{QStringLiteral("2015/03/10")});
    }

    void allRecords()
    {
        TestApp app;
        QVERIFY(app.start());
        StatsWindow* stats = openStats(app);
        const QByteArray monthPage = reportBytes(app);
        // With no records, all-records changes neither the page nor the selection and shows no
        // message.
        stats->periodButton(7)->click();
        QCOMPARE(reportBytes(app), monthPage);
        QCOMPARE(selectedButton(stats), 5);
        QVERIFY(app.messageBox.shown.isEmpty());

        addRecord(app, QStringLiteral("2014/02/03"), QStringLiteral("4"));
        addRecord(app, QStringLiteral("2015/03/02"), QStringLiteral("1"));
        // A record of another employee on the same day must not appear in 小张's report.
        addRecord(app, QStringLiteral("2015/03/02"), QStringLiteral("1"), QStringLiteral("小李"));
        stats->periodButton(7)->click();
        // Only 小张's two days, in date order.
        QCOMPARE(reportedDays(app),
                 (QStringList{QStringLiteral("2014/02/03"), QStringLiteral("2015/03/02")}));
        QCOMPARE(selectedButton(stats), 7);

        // The next report is for the employee chosen now; the caption stays.
        app.window().calendar().setEmployee(QStringLiteral("小李"));
        stats->periodButton(7)->click();
        QCOMPARE(reportedDays(app), QStringList{QStringLiteral("2015/03/02")});
        QCOMPARE(stats->windowTitle(), QStringLiteral("小张 - 统计信息"));
    }

    // "所有记录" shows its counts and first screen at once; the other rows are read and the page
    // file written after the paint, the same bytes as the whole report gives.
    void allRecordsPageFollowsTheFirstScreen()
    {
        TestApp app;
        QVERIFY(app.start());
        constexpr int Days = 400;
        // 400 days of records; every seventh has a remark with markup, and codes cycle 0 to 9.
        for (int i = 0; i < Days; ++i) {
            const QDate day = QDate(2014, 1, 1).addDays(i);
            app.exec(
                QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values (?,?,?,?,?)"),
                {EmployeeName, day.toString(QStringLiteral("yyyy/MM/dd")), QString::number(i % 10),
                 i % 7 ? QString() : QStringLiteral("<b>备注</b>"),
                 day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))});
        }
        StatsWindow* stats = openStats(app);
        const QByteArray monthPage = reportBytes(app);
        stats->periodButton(7)->click();
        const ReportSheet& sheet = stats->view()->sheet();
        // Right after the click the sheet knows all 400 days but holds only the first rows.
        QVERIFY(!sheet.isComplete());
        QCOMPARE(sheet.dayRowCount(), Days);
        QVERIFY(sheet.model().rows.size() < Days);
        const ReportModel whole = app.window().book()->reportAllRecords(EmployeeName).model;
        // The counts are already those of the whole report.
        QCOMPARE(sheet.model().counts, whole.counts);
        QFile page(reportFile(app));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // The page file is not yet rewritten; it still holds the month page until posted events
        // run.
        QCOMPARE(page.readAll(), monthPage);

        // The page expected once the rest is read: built from the full model with the sheet's
        // captions.
        const QByteArray expected = ReportPageBytes(BuildReportPage(whole, EmployeeName, sheet.captions()));
        // reportBytes delivers the posted events, which read the rest and write the page.
        QCOMPARE(reportBytes(app), expected);
        QVERIFY(stats->view()->sheet().isComplete());
        QCOMPARE(stats->view()->sheet().model().rows.size(), Days);
        QVERIFY(app.messageBox.shown.isEmpty());

        // A page that cannot be written is still reported, after the paint.
        app.files.failingPrefixes.append(app.dataFolder());
        stats->periodButton(1)->click();
        // The failure message only appears after posted events run, not during the click.
        QVERIFY(app.messageBox.shown.isEmpty());
        reportBytes(app);
        QCOMPARE(app.messageBox.shown.size(), 1);
        QVERIFY(app.messageBox.shown.first().text.startsWith(QStringLiteral("报表文件无法写入:\n")));

        // Closing the window writes a page still waiting.
        app.files.failingPrefixes.clear();
        stats->periodButton(7)->click();
        // Closing with a page still waiting writes it at once, without any posted events being
        // sent.
        stats->close();
        QFile closed(reportFile(app));
        QVERIFY(closed.open(QIODevice::ReadOnly));
        QCOMPARE(closed.readAll(), expected);
    }

    void reportAreaFollowsTheWindowSize()
    {
        TestApp app;
        QVERIFY(app.start());
        StatsWindow* stats = openStats(app);
        // Only the report view is anchored.
        const QList<AnchorRecord> records = AnchorRecordsOf(stats);
        QCOMPARE(records.size(), 1);
        const AnchorRecord& anchored = records.first();
        QCOMPARE(anchored.left, 16);
        QCOMPARE(anchored.top, 72);
        // 893 x 600 is the window with its frame; the distances are to the client area's edges.
        const QSize client = ClientSizeOf(QSize(893, 600));
        // The right distance is what is left of the client width after the 16-pixel left gap and
        // the 854-pixel view.
        QCOMPARE(anchored.right, client.width() - 16 - 854);
        QCOMPARE(anchored.bottom, client.height() - 72 - 473);
        const QRect panel = stats->panel()->geometry();
        const QRect button = stats->periodButton(7)->geometry();

        // Leaving the maximized state lets resize() take effect.
        stats->showNormal();
        // The last size puts the window back at its design client size.
        for (const QSize& size : {QSize(1200, 900), QSize(700, 500), client}) {
            stats->resize(size);
            const Gaps gaps = gapsOf(stats->view());
            QCOMPARE(gaps.left, 16);
            QCOMPARE(gaps.top, 72);
            QCOMPARE(gaps.right, anchored.right);
            QCOMPARE(gaps.bottom, anchored.bottom);
        }
        QCOMPARE(stats->view()->size(), QSize(854, 473));
        // The panel and buttons are not anchored and keep their places.
        QCOMPARE(stats->panel()->geometry(), panel);
        QCOMPARE(stats->periodButton(7)->geometry(), button);

        // Anchoring again replaces the record.
        AnchorControl(stats->view(), true, true, false, false);
        QCOMPARE(AnchorRecordsOf(stats).size(), 1);
        QVERIFY(!AnchorRecordsOf(stats).first().fixRight);
    }

    void savesWhatTheViewShows()
    {
        TestApp app;
        QVERIFY(app.start());
        StatsWindow* stats = openStats(app);
        stats->showNormal();
        const QString path = app.shell.desktop + QStringLiteral("/小张_3月.bmp");

        QTest::mouseClick(stats->pictureButton(), Qt::LeftButton); // cancelled
        QCOMPARE(app.fileDialog.requests.size(), 1);
        const platform::SaveFileRequest& request = app.fileDialog.requests.first();
        QCOMPARE(request.folder, app.shell.desktop);
        // The proposed name is the employee's name followed by an underscore.
        QCOMPARE(request.proposedName, QStringLiteral("小张_"));
        QCOMPARE(request.filter, QStringLiteral("BMP位图(*.bmp)"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("bmp"));
        QVERIFY(request.confirmOverwrite);
        QVERIFY(!QFile::exists(path));

        // The fake dialog returns this path on the next request.
        app.fileDialog.nextPath = path;
        QTest::mouseClick(stats->pictureButton(), Qt::LeftButton);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("BM"));
        // Offset 28 of a BMP header is the bits-per-pixel field, here 24.
        QCOMPARE(quint8(bytes[28]), quint8(24));
        const QImage picture = platform::decodeBmp24(bytes);
        // The picture has the view's size, not the whole sheet's.
        QCOMPARE(picture.size(), stats->view()->size());
        // The month's report is taller than the design-size view: the picture holds what is in sight.
        QVERIFY(picture.height() < stats->view()->sheet().height());

        // Writes to the desktop now fail, so saving shows a message naming the path.
        app.files.failingPrefixes.append(app.shell.desktop);
        QTest::mouseClick(stats->pictureButton(), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(app.messageBox.shown.first().title, QStringLiteral("提示"));
        QVERIFY(app.messageBox.shown.first().text.contains(path));
    }

    void printPreviewsTheReport()
    {
        TestApp app;
        QVERIFY(app.start());
        StatsWindow* stats = openStats(app);
        // The fake preview paints its pages, so the report's print code runs.
        app.printPreview.paintPages = true;
        QTest::mouseClick(stats->printButton(), Qt::LeftButton);
        QCOMPARE(app.printPreview.previews, 1);
    }
};

// Builds the application object and runs every private slot in order.
QTEST_MAIN(StatsWindowTest)
#include "StatsWindowTest.moc"
