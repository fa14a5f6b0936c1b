// The statistics page built from hostile stored records and captions, then shown as the
// statistics window shows it.
//
// Input: the employee's name on the first line, the eight captions on the second (tab between
// them), then one record a line: day key, status text and remark, tab between them.

#include "FuzzSupport.h"

#include "platform/Gbk.h"
#include "stats/ReportModel.h"
#include "stats/ReportPage.h"
#include "stats/ReportView.h"

#include <QPixmap>
#include <QTemporaryDir>

using namespace vantrel;

namespace
{

struct PageInput {
    QString employee;
    LegendCaptions captions;
    QList<FetchedRecord> records;
    QStringList days;
};

PageInput readInput(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    PageInput input;
    input.employee = lines.value(0);
    const QStringList captions = lines.value(1).split(u'\t');
    for (std::size_t i = 0; i < input.captions.size(); ++i)
        input.captions[i] = captions.value(qsizetype(i));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        input.records.append({fields.value(0), fields.value(1), fields.value(2)});
        input.days.append(fields.value(0));
    }
    return input;
}

void checkPage(const QString& page)
{
    // Every placeholder filled, no user text taken for one, and every character kept by the file.
    FUZZ_CHECK(!page.contains(QStringLiteral("{/")));
    FUZZ_CHECK(platform::fromGbk(ReportPageBytes(page)) == page);
}

// Draws the report in the real view: the rows in sight are laid out and painted, hostile text included.
void showReport(const ReportModel& model, const QString& employee, const LegendCaptions& captions)
{
    static QTemporaryDir folder;
    static ReportView* view = [] {
        auto* v = new ReportView;
        v->resize(900, 600);
        return v;
    }();
    view->showReport(model, employee, captions, folder.path() + u'/');
    FUZZ_CHECK(!view->grab().isNull());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApplication();
    const PageInput input = readInput(fuzz::TextOf(fuzz::BytesOf(data, size)));

    const ReportModel byRecord = ModelForRecords(input.records);
    FUZZ_CHECK(byRecord.rows.size() <= input.records.size()); // one row per stored day
    const QString page = BuildReportPage(byRecord, input.employee, input.captions);
    checkPage(page);
    checkPage(BuildReportPage(ModelForDays(input.days, input.records), input.employee, input.captions));
    showReport(byRecord, input.employee, input.captions);
    return 0;
}
