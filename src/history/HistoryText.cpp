/*
 * Turns history entries into the words the user reads: the seven column headers and one row of
 * cells per entry. Times are shown in local time. The object is shown as a table caption and key,
 * or as the day key with a space. Values depend on the row: day states through DayStateWords,
 * passwords only as changed, empty values as （无）, and a JSON object as name：value pairs.
 */
#include "history/HistoryText.h"

#include "history/DayHistory.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantrel
{
namespace
{

const QString NoValue = QStringLiteral("（无）");

QString tableText(const QString& table)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("employees"), QStringLiteral("员工")},
        {QStringLiteral("colorset"), QStringLiteral("图例")},
        {QStringLiteral("leave_kinds"), QStringLiteral("假别")},
        {QStringLiteral("holidays"), QStringLiteral("节假日")},
        {QStringLiteral("options"), QStringLiteral("设置")},
        {QStringLiteral("otherss"), QStringLiteral("欢迎设置")},
        {QStringLiteral("passset"), QStringLiteral("密码")},
        {QStringLiteral("schema"), QStringLiteral("数据库版本")},
        {QStringLiteral("history"), QStringLiteral("修改记录")},
        {QStringLiteral("book"), QStringLiteral("考勤数据")},
    };
    // A table not in the list is shown under its stored name.
    return captions.value(table, table);
}

// A compact JSON object as "名称：值，名称：值"; other texts as they are.
QString objectWords(const QString& value)
{
    // Text that is not a JSON object is returned unchanged: invalid JSON, an array or a scalar.
    // Booleans show as 是 or 否, and numbers as their shortest form. For example, {"a":true,"b":2}
    // becomes "a：是，b：2".
    const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8());
    if (!document.isObject())
        return value;
    const QJsonObject object = document.object();
    QStringList parts;
    for (auto field = object.begin(); field != object.end(); ++field) {
        const QJsonValue shown = field.value();
        const QString text = shown.isBool() ? (shown.toBool() ? QStringLiteral("是") : QStringLiteral("否"))
                             : shown.isDouble() ? QString::number(shown.toDouble())
                                                : shown.toString();
        parts.append(field.key() + u'：' + text);
    }
    return parts.join(u'，');
}

} // namespace

QStringList HistoryHeaders()
{
    return {QStringLiteral("时间"), QStringLiteral("账户"), QStringLiteral("电脑"), QStringLiteral("类别"),
            QStringLiteral("对象"), QStringLiteral("原值"), QStringLiteral("新值")};
}

QString HistoryTimeText(const QDateTime& at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString HistoryItemText(const HistoryChange& change)
{
    // For example, "张三|2026-11-03" shows as "张三 2026-11-03", while table employees with key k
    // shows as "员工 k".
    if (change.table == DayTable)
        return QString(change.key).replace(u'|', u' ');
    return tableText(change.table) + u' ' + change.key;
}

QString HistoryValueText(const HistoryChange& change, const QString& value, const HistoryWords& words)
{
    // The checks run in order. A day row goes to DayStateWords even when its value is empty. A
    // password never shows its value, and an empty one gives an empty cell instead of （无）.
    if (change.table == DayTable)
        return DayStateWords(value, words.legend, words.kinds);
    if (change.kind == HistoryKinds::Password)
        return value.isEmpty() ? QString() : QStringLiteral("已修改");
    if (value.isEmpty())
        return NoValue;
    return objectWords(value);
}

QStringList HistoryCells(const HistoryEntry& entry, const HistoryWords& words)
{
    const HistoryChange& change = entry.change;
    // The cells follow the order of HistoryHeaders.
    return {HistoryTimeText(entry.at),
            entry.account,
            entry.computer,
            HistoryKindText(change.kind),
            HistoryItemText(change),
            HistoryValueText(change, change.oldValue, words),
            HistoryValueText(change, change.newValue, words)};
}

} // namespace vantrel
