#include "stats/ReportView.h"
#include "platform/Gbk.h"
#include "stats/ReportAssets.h"
#include "stats/ReportPage.h"
#include "store/DateText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace vantrel;

namespace
{

ReportModel modelOfDays(int days, const QString& remark)
{
    ReportModel model;
    const QDate first(2010, 1, 1);
    for (int i = 0; i < days; ++i)
        model.rows.append({DateKeyOf(first.addDays(i)), QString::number(i % 9), remark});
    model.dayCount = days;
    return model;
}

QList<QTextTable*> tablesOf(QTextDocument* document)
{
    QList<QTextTable*> tables;
    for (QTextFrame* frame : document->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    }
    return tables;
}

} // namespace

class ReportViewTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString folder() const { return m_dir.path() + u'/'; }
    QString writePage(const ReportModel& model)
    {
        QString error;
        const LegendCaptions captions{QStringLiteral("正常上班")};
        if (!WriteReportPage(folder(), BuildReportPage(model, QStringLiteral("小张"), captions), &error))
            qWarning() << error;
        return folder() + ReportFileName;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(WriteReportAssets(folder(), &error), qPrintable(error));
    }

    void showsTheFileAgainWithItsPictures()
    {
        ReportView view;
        const QString path = writePage(modelOfDays(1, QStringLiteral("第一次")));
        QVERIFY(view.showFile(path));
        QVERIFY(view.toPlainText().contains(QStringLiteral("第一次")));
        QVERIFY(view.toPlainText().contains(QStringLiteral("2010年01月01日(星期五)")));
        const QVariant picture =
            view.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic1.gif")));
        QCOMPARE(picture.value<QImage>().size(), QSize(51, 45));

        writePage(modelOfDays(1, QStringLiteral("第二次")));
        QVERIFY(view.showFile(path));
        QVERIFY(view.toPlainText().contains(QStringLiteral("第二次")));
        QVERIFY(!view.showFile(folder() + QStringLiteral("missing.htm")));
        QVERIFY(view.toPlainText().contains(QStringLiteral("第二次")));
    }

    // A long report shows its first rows at once and the rest a batch at a time, in parts
    // that take the first part's columns.
    void longReportLoadsInParts()
    {
        ReportView view;
        view.resize(854, 473);
        const int days = 3 * ReportView::RowsPerStep;
        QVERIFY(view.showFile(writePage(modelOfDays(days, QString()))));
        const QString lastDay = DisplayDate(DateKeyOf(QDate(2010, 1, 1).addDays(days - 1)));
        QVERIFY(view.isLoading());
        QVERIFY(view.toPlainText().contains(QStringLiteral("2010年01月31日")));
        QVERIFY(!view.toPlainText().contains(lastDay));

        QTRY_VERIFY(!view.isLoading());
        QVERIFY(view.toPlainText().contains(lastDay));
        const QList<QTextTable*> tables = tablesOf(view.document());
        QVERIFY(tables.size() > 2);
        const QList<QTextLength> columns = tables.first()->format().columnWidthConstraints();
        for (QTextTable* part : tables.mid(1))
            QCOMPARE(part->format().columnWidthConstraints(), columns.mid(0, part->columns()));
        int rows = 0;
        for (QTextTable* table : tables)
            rows += table->rows();
        QCOMPARE(rows, 3 + days); // the top row, the headings, the rule and one row a day
    }
};

QTEST_MAIN(ReportViewTest)
#include "ReportViewTest.moc"
