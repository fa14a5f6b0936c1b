/*
 * Encodes a day's mark and remark as a short JSON text and reads it back, puts such text into
 * words for display, and builds the history rows for a batch of day changes. DayHistoryOf reads
 * the stored days of the batch's employees across its date span in one call, replays each change
 * in order over a copy of what was stored, and emits one row per day whose end state differs from
 * its start. DayStateText and DayStateOf must agree on the field names below, since DayChangeOf
 * reads back texts the history stored.
 */
#include "history/DayHistory.h"

#include "store/StoredValues.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantrel
{

const QString DayTable = QStringLiteral("who");

namespace
{

const QString StatusField = QStringLiteral("s");
const QString KindField = QStringLiteral("k");
const QString AfternoonStatusField = QStringLiteral("ps");
const QString AfternoonKindField = QStringLiteral("pk");
const QString RemarkField = QStringLiteral("r");
// Statuses are valid from 0 up to this value; 1 to 8 each name the legend entry one position
// lower, and 0 or anything out of range shows in words as unmarked.
constexpr int HighestStatus = 8;

bool isEmpty(const DayState& state)
{
    return state == DayState{};
}

// A change with a status replaces the whole mark, afternoon included, so a change without an
// afternoon turns a split day back into a whole one; a change with no status keeps the mark and
// may set only the remark.
DayState applied(const DayState& before, const DayChange& change)
{
    DayState after = before;
    if (change.status) {
        after.mark = {{*change.status, change.kind}, change.afternoon};
    }
    if (change.remark)
        after.remark = *change.remark;
    return after;
}

// Status 3 reads as the caption of the third legend entry, followed in full-width brackets by the
// name of the leave kind whose id equals a positive kind.
QString halfWords(const HalfMark& half, const LegendEntries& legend, const LeaveKinds& kinds)
{
    if (half.status <= 0 || half.status > HighestStatus)
        return QStringLiteral("未标记");
    QString words = legend.at(std::size_t(half.status - 1)).caption;
    for (const LeaveKind& kind : kinds) {
        if (kind.id == half.kind && half.kind > 0)
            words += QStringLiteral("（%1）").arg(kind.name);
    }
    return words;
}

// `text` as a JSON string, quotes included.
QString jsonString(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    quoted.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        if (c.unicode() < 0x20)
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + u'"';
}

// DayStateText of the last state asked for, kept.
class TextOfState
{
public:
    // Only the last state is remembered, so consecutive rows with the same state share one text
    // while alternating states rebuild it each time.
    const QString& of(const DayState& state)
    {
        if (!m_made || !(state == m_state)) {
            m_state = state;
            m_text = DayStateText(state);
            m_made = true;
        }
        return m_text;
    }

private:
    bool m_made = false;
    DayState m_state;
    QString m_text;
};

struct DayAt {
    QString employee;
    QDate day;
    DayState before;
    DayState after;
};

} // namespace

QString DayStateText(const DayState& state)
{
    // An empty state is written as empty text, which DayStateOf reads back as an empty state.
    if (isEmpty(state))
        return {};
    // Written by hand rather than through QJsonDocument: a batch of thousands of days makes two each.
    QString text;
    text.reserve(24 + state.remark.size());
    const auto add = [&text](const QString& field, int value) {
        text += text.isEmpty() ? QStringView(u"{\"") : QStringView(u",\"");
        text += field;
        text += QStringView(u"\":");
        text += QString::number(value);
    };
    // The status is always written first, even when 0, so the remark below can begin with a comma;
    // kinds of 0 are left out. A morning status 3 with kind 2 and no afternoon gives
    // {"s":3,"k":2}.
    add(StatusField, state.mark.morning.status);
    if (state.mark.morning.kind > 0)
        add(KindField, state.mark.morning.kind);
    if (state.mark.afternoon) {
        add(AfternoonStatusField, state.mark.afternoon->status);
        if (state.mark.afternoon->kind > 0)
            add(AfternoonKindField, state.mark.afternoon->kind);
    }
    if (!state.remark.isEmpty()) {
        text += QStringView(u",\"");
        text += RemarkField;
        text += QStringView(u"\":");
        text += jsonString(state.remark);
    }
    return text + u'}';
}

bool DayStateOf(const QString& text, DayState* state)
{
    *state = {};
    if (text.isEmpty())
        return true;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    const auto inRange = [](int status) { return status >= 0 && status <= HighestStatus; };
    state->mark.morning = {object.value(StatusField).toInt(), object.value(KindField).toInt()};
    if (object.contains(AfternoonStatusField))
        state->mark.afternoon =
            HalfMark{object.value(AfternoonStatusField).toInt(), object.value(AfternoonKindField).toInt()};
    state->remark = object.value(RemarkField).toString();
    // Only statuses are range-checked; kinds and the remark are taken as read.
    return inRange(state->mark.morning.status) &&
           (!state->mark.afternoon || inRange(state->mark.afternoon->status));
}

bool DayChangeOf(const QString& employee, const QDate& day, const QString& text, DayChange* change)
{
    DayState state;
    if (!DayStateOf(text, &state))
        return false;
    *change = {employee,
               day,
               state.mark.morning.status,
               state.remark,
               state.mark.morning.kind,
               state.mark.afternoon};
    return true;
}

QString DayStateWords(const QString& text, const LegendEntries& legend, const LeaveKinds& kinds)
{
    DayState state;
    // A text that cannot be parsed is shown exactly as stored.
    if (!DayStateOf(text, &state))
        return text;
    if (isEmpty(state))
        return QStringLiteral("（无）");
    // A split day names both halves; a whole day names only the morning.
    QString words = state.mark.afternoon ? QStringLiteral("上午 %1 / 下午 %2")
                                               .arg(halfWords(state.mark.morning, legend, kinds),
                                                    halfWords(*state.mark.afternoon, legend, kinds))
                                         : halfWords(state.mark.morning, legend, kinds);
    if (!state.remark.isEmpty())
        words += QStringLiteral("；备注：%1").arg(state.remark);
    return words;
}

bool DayHistoryOf(QSqlDatabase db, const QVector<DayChange>& changes, const QString& kind,
                  QVector<HistoryChange>* rows, QSqlError* error)
{
    rows->clear();
    if (changes.isEmpty())
        return true;
    // The days the batch touches, in the order first touched, each with what it holds now.
    QStringList employees;
    QHash<QString, int> employeeIndex;
    // The first and last days bound the single read: they are the earliest and latest days of any
    // change, whatever order the changes come in.
    QDate first = changes.first().day;
    QDate last = first;
    for (const DayChange& change : changes) {
        if (!employeeIndex.contains(change.employee)) {
            employeeIndex.insert(change.employee, int(employees.size()));
            employees.append(change.employee);
        }
        first = qMin(first, change.day);
        last = qMax(last, change.day);
    }
    // Each employee gets a block of span days, so employee index times span plus the day offset
    // keys a day uniquely: with span 31 the second employee's fifth day is 1 * 31 + 4 = 35. The
    // keys take builds have to match this for the lookups below to find them.
    const qint64 span = first.daysTo(last) + 1;
    QHash<qint64, DayState> stored;
    const auto take = [&stored, span](const PeriodRecord& record) {
        stored.insert(record.employee * span + record.day, {record.mark(), record.remark});
    };
    QString reason;
    if (!ReadStoredDays(db, employees, first, last, take, &reason)) {
        *error = QSqlError(reason, {}, QSqlError::StatementError);
        return false;
    }
    QHash<qint64, qsizetype> dayIndex;
    QVector<DayAt> days;
    for (const DayChange& change : changes) {
        const qint64 at = employeeIndex.value(change.employee) * span + first.daysTo(change.day);
        auto found = dayIndex.find(at);
        if (found == dayIndex.end()) {
            found = dayIndex.insert(at, days.size());
            // A day with nothing stored starts from an empty state.
            const DayState before = stored.value(at);
            days.append({change.employee, change.day, before, before});
        }
        DayAt& day = days[*found];
        // Later changes to the same day apply over earlier ones, so only the batch's net effect is
        // compared with what was stored.
        day.after = applied(day.after, change);
    }
    rows->reserve(days.size());
    // The days of a batch mostly share their values: each text is made again only when the value
    // differs from the day's before.
    TextOfState before;
    TextOfState after;
    for (const DayAt& day : std::as_const(days)) {
        // A day the batch sets back to what it held leaves no row.
        if (day.before == day.after)
            continue;
        rows->append({kind, DayTable, DayHistoryKey(day.employee, day.day), day.employee,
                      before.of(day.before), after.of(day.after)});
    }
    return true;
}

} // namespace vantrel
