#include "history/HistoryEntry.h"

#include <QSysInfo>

namespace vantrel
{

HistoryActor DefaultHistoryActor()
{
    return {QStringLiteral("管理员"), QSysInfo::machineHostName()};
}

namespace
{

struct KindWords {
    const QString* kind;
    const char16_t* words;
};

const KindWords Words[] = {
    {&HistoryKinds::Day, u"考勤"},         {&HistoryKinds::Employee, u"员工"},
    {&HistoryKinds::Legend, u"图例"},      {&HistoryKinds::LeaveKind, u"假别"},
    {&HistoryKinds::Holiday, u"节假日"},   {&HistoryKinds::Setting, u"设置"},
    {&HistoryKinds::Password, u"密码"},    {&HistoryKinds::Import, u"导入"},
    {&HistoryKinds::Restore, u"恢复备份"}, {&HistoryKinds::Migration, u"迁移"},
    {&HistoryKinds::Upgrade, u"升级"},     {&HistoryKinds::Purge, u"清除旧记录"},
    {&HistoryKinds::Login, u"登录"},
};

} // namespace

QStringList AllHistoryKinds()
{
    QStringList kinds;
    for (const KindWords& words : Words)
        kinds.append(*words.kind);
    return kinds;
}

QString HistoryKindText(const QString& kind)
{
    for (const KindWords& words : Words) {
        if (*words.kind == kind)
            return QString::fromUtf16(words.words);
    }
    return kind;
}

QString DayHistoryKey(const QString& employee, const QDate& day)
{
    return employee + u'|' + day.toString(Qt::ISODate);
}

} // namespace vantrel
