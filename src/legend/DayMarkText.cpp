/*
 * Turns a day's mark into tool-tip words, captioning each half by its status's legend entry and,
 * when it has one, its kind's name.
 */
#include "legend/DayMarkText.h"

namespace vantrel
{
namespace
{

// "请假·事假"; the caption alone without a kind, "未标记" for a half without a category.
QString halfText(const HalfMark& half, const LegendEntries& legend, const LeaveKinds& kinds)
{
    // Status n takes legend entry n-1; 0, a negative status or one past the legend's size gives
    // 未标记.
    QString text = half.status >= 1 && half.status <= int(legend.size())
                       ? legend[std::size_t(half.status - 1)].caption
                       : QStringLiteral("未标记");
    if (half.kind <= 0)
        return text;
    for (const LeaveKind& kind : kinds) {
        if (kind.id == half.kind)
            return text + QStringLiteral("·") + kind.name;
    }
    // A kind id no longer among the kinds shows by number, for example 请假·假别 12.
    return text + QStringLiteral("·假别 %1").arg(half.kind);
}

} // namespace

QString DayMarkText(const DayMark& mark, const LegendEntries& legend, const LeaveKinds& kinds)
{
    // A whole day has words only when its half carries a kind.
    if (!mark.split())
        return mark.morning.kind > 0 ? halfText(mark.morning, legend, kinds) : QString();
    return QStringLiteral("上午 %1，下午 %2")
        .arg(halfText(mark.morning, legend, kinds), halfText(*mark.afternoon, legend, kinds));
}

} // namespace vantrel
