// Half days and kinds of leave in every exported format: each category counted in 0.5 steps with a
// column per kind of leave the period records beside it, and a split day's detail naming both
// halves with their kinds. The files are read back by independent readers (Python's csv module,
// openpyxl and pdftotext).

#include "export/ExportFormat.h"
#include "export/ExportTables.h"
#include "export/PdfExport.h"
#include "export/PeriodExport.h"
#include "legend/LeaveKindStore.h"
#include "roster/EmployeeList.h"
#include "store/DayStore.h"
#include "support/ExportReader.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// The period under test is March 2015; the export time is fixed so that any timestamp the export
// writes is the same on every run.
const QDate March1(2015, 3, 1);
const QDate March31(2015, 3, 31);
const QDateTime ExportTime(QDate(2015, 4, 1), QTime(8, 30));
// These are the category codes stored in myinfo, and Leave - 1 indexes the summary's per-category
// counts.
constexpr int Working = 1; // 正常上班
constexpr int Leave = 2;   // 休假
constexpr int Absence = 3; // 请假

// The summary's headings from 正常上班 to 请假: the kinds recorded stand beside 休假.
const QStringList CountHeadings = {"正常上班", "休假", "年假", "调休", "请假"};
// 甲's counts under those headings, then 有考勤天数 and 备注数 (the last two columns).
const QStringList JiaCounts = {"0.5", "1.5", "1", "0.5", "0"};
// Worked counts for 甲: 正常上班 0.5 from 3 March's afternoon, 休假 1.5 from all of 2 March plus 3
// March's morning, 年假 1, 调休 0.5 and 请假 0.
const QStringList JiaTail = {"2", "1"};
// This is how the detail spells 3 March: the morning's category with its kind in brackets, then
// the afternoon's category.
const QString SplitDay = QStringLiteral("上午 休假（调休） 下午 正常上班");

// Numbers are turned into text through QVariant, so a JSON 0.5 becomes "0.5" and 2.0 becomes "2",
// ready to compare with the string lists above.
QStringList texts(const QJsonArray& array)
{
    QStringList list;
    for (const QJsonValue& value : array)
        list.append(value.isString() ? value.toString() : value.toVariant().toString());
    return list;
}

// fill treats a result of 0 as a kind that was not found.
int kindId(const LeaveKinds& kinds, const QString& name)
{
    return LeaveKindId(kinds, name);
}

} // namespace

class ExportHalfDaysTest : public QObject
{
    Q_OBJECT
private slots:
    // init runs before every test, so each test gets a new database filled by fill().
    void init();
    void summaryCountsHalvesAndKinds();
    void csvShowsHalvesKindsAndBothHalves();
    void xlsxShowsHalvesKindsAndBothHalves();
    void pdfShowsHalvesKindsAndBothHalves();

private:
    // 甲: 2 March a whole day of 年假; 3 March 调休 in the morning and at work in the afternoon,
    // with a remark. 乙: 4 March 请假 without a kind.
    bool fill();
    PeriodExport readMarch();
    QString write(ExportFormat format, const QString& file);

    std::unique_ptr<TestDatabase> m_db;
    // A temporary directory that is removed with the test object; each test writes its export file
    // here.
    QTemporaryDir m_dir;
};

void ExportHalfDaysTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isReady(), qPrintable(m_db->error()));
    QVERIFY(fill());
}

bool ExportHalfDaysTest::fill()
{
    QSqlDatabase db = m_db->connection().database();
    LeaveKinds kinds;
    QString error;
    // The leave kinds are read back so that the ids of 年假 and 调休 can be looked up by name.
    if (!ReadLeaveKinds(db, &kinds, &error)) {
        qWarning() << error;
        return false;
    }
    const int annual = kindId(kinds, QStringLiteral("年假"));
    const int inLieu = kindId(kinds, QStringLiteral("调休"));
    // HalfMark{Working, 0} gives 3 March's afternoon its own category with no kind, while the
    // morning keeps Leave with the kind 调休.
    const QVector<DayChange> changes = {
        {QStringLiteral("甲"), QDate(2015, 3, 2), Leave, QString(), annual},
        {QStringLiteral("甲"), QDate(2015, 3, 3), Leave, QStringLiteral("下午回来"), inLieu,
         HalfMark{Working, 0}},
        {QStringLiteral("乙"), QDate(2015, 3, 4), Absence, QString()},
    };
    // A kind that cannot be found, or a failure to store the roster or the days, fails the
    // fixture, and init's QVERIFY stops the test.
    if (annual == 0 || inLieu == 0 || !StoreRoster(m_db->records(), QStringLiteral("甲\r\n乙"), &error) ||
        !StoreDayChanges(db, changes, &error)) {
        qWarning() << "fixture:" << error;
        return false;
    }
    return true;
}

// On failure this only warns and returns an empty period, so the test's next comparison is what
// fails.
PeriodExport ExportHalfDaysTest::readMarch()
{
    ExportSource source;
    QString error;
    PeriodExport period;
    if (!LoadExportSource(m_db->connection().database(), &source, &error) ||
        !ReadPeriodExport(source, March1, March31, ExportTime, &period, &error))
        qWarning() << error;
    return period;
}

// The path is returned even when writing fails, and the reader's error then explains the empty
// result.
QString ExportHalfDaysTest::write(ExportFormat format, const QString& file)
{
    const QString path = m_dir.filePath(file);
    QString error;
    if (!WriteExport(readMarch(), format, path, &error))
        qWarning() << error;
    return path;
}

void ExportHalfDaysTest::summaryCountsHalvesAndKinds()
{
    const PeriodExport period = readMarch();
    QCOMPARE(period.summary.size(), 2);
    const QStringList headings = SummaryHeadings(period);
    QCOMPARE(headings.mid(1, CountHeadings.size()), CountHeadings);
    const QList<int> jia = SummaryHalves(period, period.summary.at(0));
    // SummaryHalves counts in half days, so these are twice JiaCounts: 1 half at work, 3 halves of
    // 休假, and so on.
    QCOMPARE(jia.mid(0, 5), (QList<int>{1, 3, 2, 1, 0}));
    // The tail is in halves too: 4 halves for the 2 days with a category and 2 for the single
    // remark.
    QCOMPARE(jia.mid(jia.size() - 2), (QList<int>{4, 2})); // 2 days with a category, 1 remark
    // Older readers' counts stay those of `myinfo`: two days of 休假.
    QCOMPARE(period.summary.at(0).counts[Leave - 1], 2);
    // In the total row, 请假 gets 2 halves from 乙's whole day on 4 March.
    QCOMPARE(SummaryHalves(period, period.total).mid(0, 5), (QList<int>{1, 3, 2, 1, 2}));
}

void ExportHalfDaysTest::csvShowsHalvesKindsAndBothHalves()
{
    QString error;
    const QJsonArray rows = ReadCsvBack(write(ExportFormat::Csv, QStringLiteral("全员.csv")), &error)
                                .object()
                                .value("rows")
                                .toArray();
    QVERIFY2(!rows.isEmpty(), qPrintable(error));
    // CSV row 0 is the title, row 1 the headings and row 2 甲; the counts start at column 3.
    const QStringList headings = texts(rows.at(1).toArray());
    QCOMPARE(headings.mid(3, CountHeadings.size()), CountHeadings);
    const QStringList jia = texts(rows.at(2).toArray());
    QCOMPARE(jia.mid(3, JiaCounts.size()), JiaCounts);
    QCOMPARE(jia.mid(jia.size() - 2), JiaTail);
    // Detail rows start at row 8, one per marked day, ordered by employee and then by day.
    QCOMPARE(texts(rows.at(8).toArray()).mid(0, 5),
             (QStringList{"甲", "2015-03-02", "星期一", "休假（年假）", ""}));
    QCOMPARE(texts(rows.at(9).toArray()).mid(0, 5),
             (QStringList{"甲", "2015-03-03", "星期二", SplitDay, "下午回来"}));
    QCOMPARE(texts(rows.at(10).toArray()).mid(0, 4), (QStringList{"乙", "2015-03-04", "星期三", "请假"}));
}

void ExportHalfDaysTest::xlsxShowsHalvesKindsAndBothHalves()
{
    // The script turns floats into text with %g, so 0.5 stays "0.5" and 1.0 becomes "1", matching
    // the CSV's text.
    static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
def text(v): return '' if v is None else (('%g' % v) if isinstance(v, float) else str(v))
def row(sheet, r): return [text(c.value) for c in sheet[r]]
print(json.dumps({'summary': [row(book['全员汇总'], r) for r in (2, 3)],
                  'grid': row(book['考勤表'], 4), 'detail': [row(book['考勤明细'], r) for r in (3, 4)]}))
)");
    QString error;
    const QJsonObject back =
        RunPythonReader(script, {write(ExportFormat::Xlsx, QStringLiteral("全员.xlsx"))}, &error).object();
    QVERIFY2(!back.isEmpty(), qPrintable(error));
    const QJsonArray summary = back.value("summary").toArray();
    QCOMPARE(texts(summary.at(0).toArray()).mid(3, CountHeadings.size()), CountHeadings);
    const QStringList jia = texts(summary.at(1).toArray());
    QCOMPARE(jia.mid(3, JiaCounts.size()), JiaCounts);
    QCOMPARE(jia.mid(jia.size() - 2), JiaTail);
    const QStringList grid = texts(back.value("grid").toArray());
    // A split day appears in the grid as the two halves' categories joined by a slash.
    QCOMPARE(grid.mid(4, 2), (QStringList{"休假", "休假/正常上班"})); // 2 and 3 March
    const QJsonArray detail = back.value("detail").toArray();
    QCOMPARE(texts(detail.at(0).toArray()).at(3), QStringLiteral("休假（年假）"));
    QCOMPARE(texts(detail.at(1).toArray()).at(3), SplitDay);
}

void ExportHalfDaysTest::pdfShowsHalvesKindsAndBothHalves()
{
    const QStringList pages = ReadPdfPages(write(ExportFormat::Pdf, QStringLiteral("全员.pdf")));
    QCOMPARE(pages.size(), 2); // the summary, then March's sheet and remarks
    // This takes the text after the line starting with 甲 up to the end of that line, with the
    // whitespace collapsed.
    const QString jia = pages.at(0).section(QStringLiteral("\n甲"), 1).section(u'\n', 0, 0).simplified();
    QVERIFY2(jia.startsWith(QStringLiteral("0.5 1.5 1 0.5 0 ")), qPrintable(jia));
    QVERIFY2(pages.at(0).contains(QStringLiteral("年假")), qPrintable(pages.at(0)));
    // Spaces are removed from both the page and the expected text, so the check does not depend on
    // how pdftotext spaces the words; the remark follows after "；".
    const QString sheet = QString(pages.at(1)).remove(u' ');
    QVERIFY2(sheet.contains(QString(SplitDay).remove(u' ') + QStringLiteral("；下午回来")),
             qPrintable(sheet));
}

QTEST_MAIN(ExportHalfDaysTest)
#include "ExportHalfDaysTest.moc"
