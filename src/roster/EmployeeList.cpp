/*
 * Reads and writes the roster text through a RecordSet opened on the namess table.
 * StoreRosterMovingRecords pairs that write with MoveEmployeeRecords in one transaction. The
 * employee list widgets are filled with the names, each beside a painted heart icon.
 */
#include "roster/EmployeeList.h"

#include "store/EmployeeRecords.h"
#include "store/RecordSet.h"

#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vantrel
{
namespace
{

const QString RosterTable = QStringLiteral("namess");
const QString RosterField = QStringLiteral("namelists");
constexpr int HeartSize = 24;

QPixmap HeartPixmap()
{
    QPixmap pixmap(HeartSize, HeartSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Two lobes meeting in a point at the bottom.
    QPainterPath heart;
    heart.moveTo(12, 21);
    heart.cubicTo(4, 15, 1, 11, 2, 7);
    heart.cubicTo(3, 3, 9, 2, 12, 7);
    heart.cubicTo(15, 2, 21, 3, 22, 7);
    heart.cubicTo(23, 11, 20, 15, 12, 21);
    painter.setPen(QPen(QColor(150, 0, 0), 1));
    painter.setBrush(QColor(220, 20, 40));
    painter.drawPath(heart);
    return pixmap;
}

} // namespace

QString LoadRoster(RecordSet& records, QString* error)
{
    // An open failure returns an empty text, the same as an empty roster, so only `error` tells
    // the two apart.
    if (!records.open(RosterTable, SourceKind::Table)) {
        Fail(error, records.lastError());
        return {};
    }
    const QString text = records.readText(RosterField);
    records.close();
    return text;
}

bool StoreRoster(RecordSet& records, const QString& rosterText, QString* error)
{
    // Returning before the open means an empty roster never replaces the stored one.
    if (rosterText.isEmpty())
        return true;
    if (!records.open(RosterTable, SourceKind::Table))
        return Fail(error, records.lastError());
    // The roster lives in the first row; a table left without one gets it back.
    const bool stored = (records.recordCount() > 0 || records.addNew()) &&
                        records.writeText(RosterField, rosterText) && records.update();
    const QString reason = records.lastError();
    records.close();
    return stored ? true : Fail(error, reason);
}

bool StoreRosterMovingRecords(RecordSet& records, QSqlDatabase db, const QString& rosterText,
                              const QString& from, const QString& to, QString* error)
{
    return RunInTransaction(
        db,
        [&](QString* reason) {
            // The move runs only after the roster was stored, and a failure of either step reaches
            // RunInTransaction through `reason`.
            return StoreRoster(records, rosterText, reason) && MoveEmployeeRecords(db, from, to, reason);
        },
        error);
}

QIcon HeartIcon()
{
    return QIcon(HeartPixmap());
}

void FillEmployeeList(QListWidget* list, const QStringList& names)
{
    list->clear();
    const QIcon heart = HeartIcon();
    for (const QString& name : names)
        new QListWidgetItem(heart, name, list);
    // Setting no current row and also clearing the selection leaves no item selected after the
    // refill.
    list->setCurrentRow(-1);
    list->clearSelection();
}

} // namespace vantrel
