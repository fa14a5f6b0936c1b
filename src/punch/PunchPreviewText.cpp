/*
 * Builds the texts the punch import's preview and error notices show from a plan. These are the
 * summary counts, the refused lines, the months covered and the category captions. It also builds
 * the key by which the window remembers a ticked day.
 */
#include "punch/PunchPreviewText.h"

namespace vantrel
{
namespace
{

const QString DayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

QString CoveredMonthsText(const QDate& first, const QDate& last)
{
    QStringList months;
    if (!first.isValid() || !last.isValid())
        return {};
    // Months run from the first day of `first`'s month while that day is not past `last`, so a
    // span from mid-November to early December lists both months.
    for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1))
        months.append(QStringLiteral("%1年%2月").arg(month.year()).arg(month.month()));
    return months.join(u'、');
}

QString PunchPlanSummary(const PunchImportPlan& plan)
{
    int applied = 0;
    int kept = 0;
    int taken = 0;
    // `kept` and `taken` split the hand-recorded days by their tick, while `applied` counts every
    // day to be marked, the taken ones included.
    for (const ProposedDay& day : plan.days) {
        applied += day.apply ? 1 : 0;
        kept += day.recordedByHand && !day.apply ? 1 : 0;
        taken += day.recordedByHand && day.apply ? 1 : 0;
    }
    QString text;
    // The date range is left out when the plan has no valid first day.
    if (plan.first.isValid())
        text = QStringLiteral("%1 至 %2（%3）：")
                   .arg(plan.first.toString(DayFormat), plan.last.toString(DayFormat),
                        CoveredMonthsText(plan.first, plan.last));
    text += QStringLiteral("新打卡 %1 次，已导入过 %2 次；").arg(plan.newPunches).arg(plan.knownPunches);
    text += QStringLiteral("将标记 %1 天").arg(applied);
    if (taken > 0)
        text += QStringLiteral("（其中 %1 天改掉手工记录）").arg(taken);
    if (kept > 0)
        text += QStringLiteral("，保留 %1 天手工记录（勾选“采用打卡结果”则改为打卡结果）").arg(kept);
    text += QStringLiteral("。");
    if (!plan.changesAnything())
        text += QStringLiteral("没有需要导入的内容。");
    if (!plan.unknown.isEmpty())
        text += QStringLiteral("有 %1 人无法对应到员工，请在下表中选择对应的员工，否则其打卡不导入。")
                    .arg(plan.unknown.size());
    if (!plan.refused.isEmpty())
        text += QStringLiteral("文件中有 %1 行无法读取，不会导入。").arg(plan.refused.size());
    return text;
}

QString RefusedLinesText(const QVector<RefusedLine>& refused, int shown)
{
    QStringList lines;
    for (int i = 0; i < qMin(shown, int(refused.size())); ++i)
        lines.append(QStringLiteral("第 %1 行：%2").arg(refused.at(i).line).arg(refused.at(i).reason));
    QString text = lines.join(QStringLiteral("；"));
    // With the default of 3 and five refused lines, three are listed and the ellipsis follows.
    if (refused.size() > shown)
        text += QStringLiteral("……");
    return text;
}

QString CategoryCaption(const LegendEntries& legend, int status)
{
    // Same 1-based indexing as the legend colours: 0 or a status past the legend's size gives （无）.
    if (status < 1 || status > int(legend.size()))
        return QStringLiteral("（无）");
    return legend[size_t(status - 1)].caption;
}

QString ProposedDayKey(const QString& employee, const QDate& day)
{
    // A newline joins the employee and the ISO date, so the two parts cannot run together.
    return employee + u'\n' + day.toString(Qt::ISODate);
}

} // namespace vantrel
