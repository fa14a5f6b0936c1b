/*
 * Turns a punch import plan into text for the user. PunchImportSummary gives one line per figure,
 * and PunchImportProblems lists the unmatched people and the unread lines. Each list is cut at
 * ListedLines entries by listed(), with the rest only counted, and every line built ends in a line
 * break.
 */
#include "punch/PunchSummary.h"

#include "punch/PunchImport.h"

#include <QStringList>

namespace vantrel
{
namespace
{

// Lines of a list shown before the rest is only counted.
constexpr int ListedLines = 20;

QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString personText(const UnknownPerson& person)
{
    // The name is added in full-width brackets only when it is set and differs from `who`: who 17
    // with name 张三 gives 17（张三）, while a name equal to `who` shows once.
    const QString who = person.name.isEmpty() || person.name == person.who
                            ? person.who
                            : QStringLiteral("%1（%2）").arg(person.who, person.name);
    return QStringLiteral("  %1：%2 条打卡\n").arg(who).arg(person.punches);
}

// The first lines of a list and how many more there are.
template <typename Item, typename Text> QString listed(const QVector<Item>& items, const Text& text)
{
    QString lines;
    for (qsizetype n = 0; n < items.size() && n < ListedLines; ++n)
        lines += text(items[n]);
    // With 25 items, 20 lines are listed and the last line says 另有 5 项.
    if (items.size() > ListedLines)
        lines += QStringLiteral("  ……另有 %1 项\n").arg(items.size() - ListedLines);
    return lines;
}

} // namespace

QString PunchImportSummary(const PunchImportPlan& plan)
{
    QString text = QStringLiteral("文件：%1\n").arg(plan.source.fileName);
    // The date line is written only when the plan has a valid first date, while the unmatched
    // count is written even when it is zero.
    if (plan.first.isValid())
        text += QStringLiteral("日期：%1 至 %2\n").arg(dayText(plan.first), dayText(plan.last));
    text +=
        QStringLiteral("打卡：新的 %1 条，已导入过的 %2 条\n").arg(plan.newPunches).arg(plan.knownPunches);
    text += QStringLiteral("未能对应到员工的人员：%1 人\n").arg(plan.unknown.size());
    if (!plan.refused.isEmpty())
        text += QStringLiteral("未能读取的行：%1 行\n").arg(plan.refused.size());
    text += QStringLiteral("将更改的考勤：%1 天\n").arg(plan.daysToApply());
    text += QStringLiteral("手工记录的考勤与打卡不同、保留不改：%1 天\n").arg(plan.conflicts());
    return text;
}

QString PunchImportProblems(const PunchImportPlan& plan)
{
    QString text;
    if (!plan.unknown.isEmpty())
        text += QStringLiteral("以下人员的考勤号、工号或姓名与员工档案对应不上：\n") +
                listed(plan.unknown, personText);
    if (!plan.refused.isEmpty())
        text += QStringLiteral("以下各行未能读取：\n") + listed(plan.refused, [](const RefusedLine& line) {
                    return QStringLiteral("  第 %1 行：%2\n").arg(line.line).arg(line.reason);
                });
    return text;
}

} // namespace vantrel
