/*
 * Supplies the default actor of history rows, the display words of each history kind and the row
 * key of an employee's day.
 */
#include "history/HistoryEntry.h"

#include <QSysInfo>

namespace vantrel
{

HistoryActor DefaultHistoryActor()
{
    // The actor is a fixed account name together with this machine's host name.
    return {QStringLiteral("管理员"), QSysInfo::machineHostName()};
}

namespace
{

struct KindWords {
    const QString* kind;
    const char16_t* words;
};

// The order here is the order AllHistoryKinds returns.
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
    // A kind not in the table is shown as its own text.
    return kind;
}

QString DayHistoryKey(const QString& employee, const QDate& day)
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    // Years outside 1 to 9999, invalid dates included, fall back to Qt's ISO text; in range, the
    // key is built by hand in the same form.
    if (year < 1 || year > 9999)
        return employee + u'|' + day.toString(Qt::ISODate);
    // Digit by digit, as ISO writes it: a batch of days makes one key per day.
    QString key;
    key.reserve(employee.size() + 11);
    key += employee;
    key += u'|';
    const auto digits = [&key](int value, int count) {
        // Four digits start at divisor 1000 and two at 10: year 2024 gives 2, 0, 2, 4 and month 3
        // gives 0, 3, so the key reads employee|2024-03-05.
        for (int divisor = count == 4 ? 1000 : 10; divisor > 0; divisor /= 10)
            key += QChar(u'0' + (value / divisor) % 10);
    };
    digits(year, 4);
    key += u'-';
    digits(month, 2);
    key += u'-';
    digits(dayOfMonth, 2);
    return key;
}

} // namespace vantrel
