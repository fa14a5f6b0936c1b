/*
 * Turns before-and-after snapshots of employees, legend entries, leave kinds, holidays and welcome
 * settings into history rows, each holding the item's old and new value as compact JSON text.
 * Employee, leave-kind and holiday rows are compared on that text, so an item whose text is
 * unchanged yields no row. In every list an empty old text marks an addition and an empty new text
 * a removal. Option and password rows are built directly from the values given.
 */
#include "history/ChangeHistory.h"

#include "holidays/HolidayStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace vantrel
{
namespace
{

// QJsonObject keeps its keys sorted, so equal values give the same text whatever the insertion
// order, which the text comparisons below rely on.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString dateText(const QDate& day)
{
    // An invalid date gives no text, so employeeText leaves that field out.
    return day.isValid() ? day.toString(Qt::ISODate) : QString();
}

QString employeeText(const Employee& employee)
{
    QJsonObject object{{QStringLiteral("姓名"), employee.name}};
    const std::pair<const char16_t*, QString> fields[] = {
        {u"工号", employee.staffNumber},
        {u"部门", employee.department},
        {u"考勤号", employee.clockNumber},
        {u"入职日期", dateText(employee.hired)},
        {u"参加工作日期", dateText(employee.startedWork)},
        {u"离职日期", dateText(employee.left)},
        {u"备注", employee.note},
    };
    // Only non-empty fields are written, while the name always is; clearing a field therefore
    // drops its key from the new text rather than storing an empty value.
    for (const auto& [name, value] : fields) {
        if (!value.isEmpty())
            object.insert(QString::fromUtf16(name), value);
    }
    return compact(object);
}

// The same person in both lists: by stored id, or by the number of one not stored yet.
bool samePerson(const Employee& a, const Employee& b)
{
    // A stored id on either side decides alone: an employee with id 3 never matches one with id 0,
    // even with the same name. Two unstored entries are compared by provisional number, and only
    // when neither has one by name.
    if (a.id > 0 || b.id > 0)
        return a.id == b.id;
    if (a.provisional > 0 || b.provisional > 0)
        return a.provisional == b.provisional;
    return a.name == b.name;
}

HistoryChange employeeRow(const Employee& person, const QString& before, const QString& after)
{
    return {HistoryKinds::Employee, QStringLiteral("employees"), person.name, person.name, before, after};
}

QString holidayText(const Holiday& holiday)
{
    return compact(
        {{QStringLiteral("类别"), HolidayKindText(holiday.kind)}, {QStringLiteral("名称"), holiday.title}});
}

} // namespace

QVector<HistoryChange> EmployeeHistory(const Employees& before, const Employees& after)
{
    QVector<HistoryChange> rows;
    // Marks each before entry once it is matched, so one old employee pairs with at most one new
    // one, and whatever stays unmarked was removed.
    QVector<bool> kept(before.size(), false);
    for (const Employee& person : after) {
        QString old;
        for (qsizetype n = 0; n < before.size(); ++n) {
            if (!kept[n] && samePerson(before[n], person)) {
                kept[n] = true;
                old = employeeText(before[n]);
                break;
            }
        }
        const QString now = employeeText(person);
        // An unmatched new employee has an empty old text and so always yields a row, as an
        // addition.
        if (old != now)
            rows.append(employeeRow(person, old, now));
    }
    for (qsizetype n = 0; n < before.size(); ++n) {
        if (!kept[n])
            rows.append(employeeRow(before[n], employeeText(before[n]), {}));
    }
    return rows;
}

QVector<HistoryChange> LegendHistory(const LegendEntries& before, const LegendEntries& after)
{
    QVector<HistoryChange> rows;
    const auto text = [](const LegendEntry& entry) {
        return compact({{QStringLiteral("名称"), entry.caption},
                        {QStringLiteral("颜色"), QString::number(entry.colour, 16).rightJustified(6, u'0')}});
    };
    for (std::size_t n = 0; n < before.size(); ++n) {
        if (before[n] == after[n])
            continue;
        // The row key is the entry's one-based position, so the first entry is keyed 1.
        rows.append({HistoryKinds::Legend,
                     QStringLiteral("colorset"),
                     QString::number(n + 1),
                     {},
                     text(before[n]),
                     text(after[n])});
    }
    return rows;
}

QVector<HistoryChange> LeaveKindHistory(const LeaveKinds& before, const LeaveKinds& after)
{
    QVector<HistoryChange> rows;
    const auto text = [](const LeaveKind& kind) {
        return compact({{QStringLiteral("类别"), kind.category}, {QStringLiteral("名称"), kind.name}});
    };
    const auto row = [](const LeaveKind& kind, const QString& old, const QString& now) {
        return HistoryChange{HistoryKinds::LeaveKind, QStringLiteral("leave_kinds"), kind.name, {}, old, now};
    };
    for (const LeaveKind& kind : after) {
        const auto found = std::find_if(before.cbegin(), before.cend(), [&kind](const LeaveKind& old) {
            // A kind without a stored id matches nothing, so it is recorded as added with an empty
            // old text.
            return kind.id > 0 && old.id == kind.id;
        });
        const QString old = found == before.cend() ? QString() : text(*found);
        if (old != text(kind))
            rows.append(row(kind, old, text(kind)));
    }
    // Any before kind whose id no after kind carries is recorded as removed.
    for (const LeaveKind& old : before) {
        const bool kept = std::any_of(after.cbegin(), after.cend(),
                                      [&old](const LeaveKind& kind) { return kind.id == old.id; });
        if (!kept)
            rows.append(row(old, text(old), {}));
    }
    return rows;
}

QVector<HistoryChange> HolidayHistory(const HolidayCalendar& before, const HolidayChange& change)
{
    QVector<HistoryChange> rows;
    const auto row = [](const QDate& day, const QString& old, const QString& now) {
        return HistoryChange{HistoryKinds::Holiday, QStringLiteral("holidays"), dateText(day), {}, old, now};
    };
    const auto stored = [&before](const QDate& day) {
        const Holiday* holiday = before.holiday(day);
        return holiday ? holidayText(*holiday) : QString();
    };
    for (const QDate& day : change.remove) {
        // Removing a day that holds no stored holiday leaves no row.
        if (!stored(day).isEmpty())
            rows.append(row(day, stored(day), {}));
    }
    for (const Holiday& holiday : change.store) {
        // Storing the same kind and title a day already holds leaves no row; for a day with no
        // holiday yet the old text is empty.
        if (stored(holiday.day) != holidayText(holiday))
            rows.append(row(holiday.day, stored(holiday.day), holidayText(holiday)));
    }
    return rows;
}

QVector<HistoryChange> WelcomeHistory(const WelcomeSettings& before, const WelcomeSettings& after)
{
    // Equal settings give no rows; otherwise one row carries the text and the shown flag of each
    // link, numbered from 1.
    if (before == after)
        return {};
    const auto text = [](const WelcomeSettings& settings) {
        QJsonObject object{{QStringLiteral("文字"), settings.text}};
        for (int n = 0; n < WelcomeSettings::LinkCount; ++n)
            object.insert(QStringLiteral("链接%1").arg(n + 1), settings.linkShown.at(std::size_t(n)));
        return compact(object);
    };
    return {{HistoryKinds::Setting,
             QStringLiteral("otherss"),
             QStringLiteral("welcome"),
             {},
             text(before),
             text(after)}};
}

HistoryChange OptionHistory(const QString& name, const QString& before, const QString& after)
{
    // The weekend option is filed under the holiday kind, every other option under settings.
    const QString kind = name == WeekendOption ? HistoryKinds::Holiday : HistoryKinds::Setting;
    return {kind, QStringLiteral("options"), name, {}, before, after};
}

HistoryChange PasswordHistory()
{
    // No password value is kept: the row has no old value and the word changed as its new one.
    return {HistoryKinds::Password,   QStringLiteral("passset"), QStringLiteral("password"), {}, {},
            QStringLiteral("changed")};
}

} // namespace vantrel
