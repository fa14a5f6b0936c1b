/*
 * Reads and writes the eight legend rows of table colorset, and maps status texts and colours to
 * legend categories. readRows fetches the rows in id order, and applyRows lays row n over entry n.
 * ReadLegend combines the two over the caller's entries. WriteLegend rereads inside a transaction,
 * rebuilds what it would read over `expected`, and updates the rows by their ids with writeRows
 * only when nothing differs. DesignLegend supplies the entries used before anything is read.
 */
#include "legend/LegendStore.h"

#include "platform/Gbk.h"
#include "store/EmployeeRecords.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"
#include "store/StoredValues.h"

#include <QSqlQuery>

namespace vantrel
{
namespace
{

constexpr int LegendCount = StatusCategoryCount;
// A caption is applied only when it has at least this many GBK bytes.
constexpr int MinimumCaptionBytes = 2;

// Design captions, shown until the stored ones are read.
constexpr const char16_t* DesignCaptions[LegendCount] = {
    u"休假", u"正常上班", u"缺勤", u"上半天", u"普通加班", u"节日加班", u"迟到", u"代班",
};

// One colorset row as read. Its id keys the later UPDATE, and the colour is kept as stored text so
// that StoredColour can judge it.
struct LegendRow {
    qint64 id = 0;
    QString colour;
    QString caption;
};

// Appends every row in id order without clearing `rows`, so callers pass an empty vector. Returns
// false, with the driver's description, when the SELECT fails.
bool readRows(QSqlDatabase db, QVector<LegendRow>* rows, QString* error)
{
    QSqlQuery query(db);
    QSqlError failure;
    if (!RunSql(query, QStringLiteral("SELECT id, colors, biaoti FROM colorset ORDER BY id"), {}, &failure))
        return Fail(error, DescribeSqlError(failure));
    while (query.next())
        rows->append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()});
    return true;
}

// Applies rows in category order over `legend`, as ReadLegend describes.
void applyRows(const QVector<LegendRow>& rows, LegendEntries* legend)
{
    // Stops at the shorter of eight and the number of rows. With five stored rows, only entries
    // 1..5 are touched and entries 6..8 keep what `legend` held.
    for (int n = 1; n <= LegendCount && n <= rows.size(); ++n) {
        const LegendRow& row = rows[n - 1];
        // A caption of fewer than two GBK bytes, such as an empty one or a single ASCII letter,
        // leaves the whole entry unchanged, colour included.
        if (platform::gbkLength(row.caption) < MinimumCaptionBytes)
            continue;
        (*legend)[std::size_t(n - 1)] = {
            row.caption, StoredColour(row.colour, DefaultCategoryColours[std::size_t(n - 1)])};
    }
}

// Updates row n's colour and caption by the id read for it, so `rows` must hold at least
// LegendCount rows, which WriteLegend checks first. An empty caption is stored as NULL. Returns at
// the first failing UPDATE with the classified fault text.
bool writeRows(QSqlDatabase db, const QVector<LegendRow>& rows, const LegendEntries& legend, QString* error)
{
    for (int n = 1; n <= LegendCount; ++n) {
        const LegendEntry& entry = legend[std::size_t(n - 1)];
        QSqlError failure;
        if (!RunSql(db, QStringLiteral("UPDATE colorset SET colors = ?, biaoti = ? WHERE id = ?"),
                    {qint64(entry.colour), entry.caption.isEmpty() ? QVariant() : QVariant(entry.caption),
                     rows[n - 1].id},
                    &failure))
            return Fail(error, StoreFaultText(ClassifySqlError(failure), failure.text()));
    }
    return true;
}

} // namespace

// Entry n takes design caption n and the default colour of category n.
LegendEntries DesignLegend()
{
    LegendEntries legend;
    for (int n = 1; n <= LegendCount; ++n)
        legend[std::size_t(n - 1)] = {QString::fromUtf16(DesignCaptions[n - 1]),
                                      DefaultCategoryColours[std::size_t(n - 1)]};
    return legend;
}

// applyRows runs before the count check, so the rows that do exist are taken even when the result
// is false.
bool ReadLegend(QSqlDatabase db, LegendEntries* legend, QString* error)
{
    QVector<LegendRow> rows;
    if (!readRows(db, &rows, error))
        return false;
    applyRows(rows, legend);
    if (rows.size() < LegendCount)
        return Fail(error, QStringLiteral("图例只有 %1 行").arg(rows.size()));
    return true;
}

bool WriteLegend(QSqlDatabase db, const LegendEntries& expected, const LegendEntries& legend, bool* conflict,
                 QString* error)
{
    // Cleared first, so any failure other than a changed legend leaves it false.
    if (conflict)
        *conflict = false;
    return RunInTransaction(
        db,
        [&](QString* reason) {
            QVector<LegendRow> rows;
            if (!readRows(db, &rows, reason))
                return false;
            if (rows.size() < LegendCount)
                return Fail(reason, QStringLiteral("图例只有 %1 行").arg(rows.size()));
            // Rebuilds what ReadLegend over `expected` would give now. Rows with short captions
            // are skipped and so never count as a change. If another PC changed row 3's colour,
            // stored[2] differs, the result is a conflict, and nothing is written.
            LegendEntries stored = expected;
            applyRows(rows, &stored);
            if (stored != expected) {
                if (conflict)
                    *conflict = true;
                return Fail(reason, QStringLiteral("图例已在别处被修改"));
            }
            return writeRows(db, rows, legend, reason);
        },
        error);
}

// CategoryOfStatus gives 0 for a text that names no category, or 1..8, which indexes entry
// category - 1.
Colorref ColourOfStatus(const LegendEntries& legend, const QString& codeText)
{
    const int category = CategoryOfStatus(codeText);
    return category == 0 ? White : legend[std::size_t(category - 1)].colour;
}

// When two categories share a colour, the lower category number is returned.
int StatusOfColour(const LegendEntries& legend, Colorref colour)
{
    for (int n = 1; n <= LegendCount; ++n) {
        if (legend[std::size_t(n - 1)].colour == colour)
            return n;
    }
    return 0;
}

} // namespace vantrel
