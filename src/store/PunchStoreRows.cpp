#include "store/PunchStoreRows.h"

#include <QSqlQuery>

namespace vantrel
{
namespace
{

// Rows in one JSON text: a batch's text stays a few hundred kilobytes.
constexpr int RowsPerText = 5000;
// A row's length in the text, about (a time or a day with its remark, the separators).
constexpr int RowChars = 40;
// A mark's day as stored ("yyyy-MM-dd") and its highest category, each written in fixed width.
constexpr qsizetype DayChars = 10;
constexpr int MaxMarkStatus = 9;

} // namespace

void AppendJsonString(QString& json, QStringView text)
{
    static const char16_t Hex[] = u"0123456789abcdef";
    json += u'"';
    // The runs between characters to escape are appended whole.
    qsizetype run = 0;
    for (qsizetype n = 0; n < text.size(); ++n) {
        const char16_t unit = text[n].unicode();
        if (unit != u'"' && unit != u'\\' && unit >= 0x20)
            continue;
        json += text.sliced(run, n - run);
        run = n + 1;
        if (unit < 0x20) {
            json += QStringView(u"\\u00");
            json += QChar(Hex[unit >> 4]);
            json += QChar(Hex[unit & 0xf]);
        } else {
            json += u'\\';
            json += QChar(unit);
        }
    }
    json += text.sliced(run);
    json += u'"';
}

bool InsertPunchRows(QSqlDatabase db, const QVector<StoredPunch>& punches, qint64 source, QSqlError* error)
{
    // One employee's punch times at a time, a JSON array of texts: each element is a row's time as
    // it is (no part of it to take apart). (WHERE true: an upsert's SELECT needs a clause before
    // ON CONFLICT.)
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO punches (employee_id, punched_at, source_id) "
                                      "SELECT ?, value, ? FROM json_each(?) WHERE true "
                                      "ON CONFLICT (employee_id, punched_at) DO NOTHING"))) {
        *error = query.lastError();
        return false;
    }
    QString json;
    json.reserve(RowsPerText * RowChars);
    for (qsizetype start = 0; start < punches.size();) {
        const qint64 employee = punches.at(start).employee;
        qsizetype end = start;
        json = QStringLiteral("[");
        for (; end < punches.size() && end - start < RowsPerText && punches.at(end).employee == employee;
             ++end) {
            if (end > start)
                json += u',';
            AppendJsonString(json, PunchTimeText(punches.at(end).when));
        }
        json += u']';
        query.bindValue(0, employee);
        query.bindValue(1, source);
        query.bindValue(2, json);
        if (!query.exec()) {
            *error = query.lastError();
            return false;
        }
        start = end;
    }
    return true;
}

bool StoreMarkRows(QSqlDatabase db, const QVector<PunchMark>& marks, QSqlError* error)
{
    // One employee's marks at a time, each a JSON text of fixed parts: the day (10 characters), the
    // category (one digit) and the remark part. (WHERE true: as for the punches.)
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO punch_marks (employee_id, myday, status, remark) "
                                      "SELECT ?, substr(value, 1, 10), CAST(substr(value, 11, 1) AS "
                                      "INTEGER), NULLIF(substr(value, 12), '') "
                                      "FROM json_each(?) WHERE true "
                                      "ON CONFLICT (employee_id, myday) DO UPDATE SET status = "
                                      "excluded.status, remark = excluded.remark"))) {
        *error = query.lastError();
        return false;
    }
    QString json;
    json.reserve(RowsPerText * RowChars);
    for (qsizetype start = 0; start < marks.size();) {
        const qint64 employee = marks.at(start).employee;
        qsizetype end = start;
        json = QStringLiteral("[");
        for (; end < marks.size() && end - start < RowsPerText && marks.at(end).employee == employee; ++end) {
            const PunchMark& mark = marks.at(end);
            const QString day = PunchDayText(mark.day);
            if (day.size() != DayChars || mark.status < 0 || mark.status > MaxMarkStatus) {
                *error = QSqlError(QStringLiteral("考勤类别 %1 无效").arg(mark.status), {},
                                   QSqlError::StatementError);
                return false;
            }
            if (end > start)
                json += u',';
            AppendJsonString(json, day + QString::number(mark.status) + mark.remark);
        }
        json += u']';
        query.bindValue(0, employee);
        query.bindValue(1, json);
        if (!query.exec()) {
            *error = query.lastError();
            return false;
        }
        start = end;
    }
    return true;
}

} // namespace vantrel
