/*
 * Supplies the items of a comma-separated settings list found between two marker texts in
 * SettingsCarrier. The carrier is filled from the built-in text only when it is still empty, so
 * text set earlier (by tests) is what gets read.
 */
#include "store/Settings.h"

#include <QRegularExpression>

namespace vantrel
{
namespace
{

// The carrier text; only the list between the two markers is read.
const char16_t BuiltInCarrier[] =
    u"Vantrel settings 特征文本_1{每天,确认添加,0,id,https://vantrel.example/help,操作员,统计报表,切换帐本,"
    u"我的编号,594082,who,100}特征文本_2 end";

} // namespace

QString SettingsItem(int n)
{
    if (SettingsCarrier.isEmpty())
        SettingsCarrier = QString::fromUtf16(BuiltInCarrier);
    // The lazy (.*?) takes the text up to the first closing brace after the first marker.
    static const QRegularExpression pattern(QStringLiteral("特征文本_1") + QStringLiteral("\\{(.*?)\\}") +
                                            QStringLiteral("特征文本_2"));
    const QRegularExpressionMatch match = pattern.match(SettingsCarrier);
    const QString list = match.hasMatch() ? match.captured(1) : QString();
    const QStringList items = list.split(u',');
    // For a list "a,b,c", n=2 gives "b" and n=4 gives empty. Without a match, split yields one
    // empty item, so n=1 also gives empty.
    if (n < 1 || n > items.size())
        return {};
    return items.at(n - 1);
}

} // namespace vantrel
