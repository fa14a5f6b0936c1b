#include "backup/BackupNames.h"

#include "store/AttendanceDb.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace vantrel
{
namespace
{

const QString TimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
const QString DamagedMark = QStringLiteral("损坏");
const QString BackupSuffix = QStringLiteral(".db");

QString databaseBaseName()
{
    return QFileInfo(AttendanceDbFileName()).completeBaseName();
}

} // namespace

QString BackupFolderOf(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("备份/");
}

QString BackupFileName(const QDateTime& taken, int sequence)
{
    QString name = databaseBaseName() + u'_' + taken.toString(TimeFormat);
    if (sequence > 1)
        name += u'_' + QString::number(sequence);
    return name + BackupSuffix;
}

std::optional<QDateTime> BackupTimeOfName(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^%1_(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})(_\\d+)?\\.db$")
            .arg(QRegularExpression::escape(databaseBaseName())));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime taken = QDateTime::fromString(match.captured(1), TimeFormat);
    if (!taken.isValid())
        return std::nullopt;
    return taken;
}

QString DamagedFileName(const QDateTime& found)
{
    return databaseBaseName() + u'_' + DamagedMark + u'_' + found.toString(TimeFormat) + BackupSuffix;
}

QVector<int> BackupsToRemove(const QVector<QDateTime>& taken, const QDate& today)
{
    QVector<int> newestFirst(taken.size());
    std::iota(newestFirst.begin(), newestFirst.end(), 0);
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [&taken](int a, int b) { return taken[a] > taken[b]; });

    const QDate monthlyFrom = today.addYears(-MonthlyBackupYears);
    QSet<int> monthsKept;
    QVector<int> removed;
    for (int rank = 0; rank < newestFirst.size(); ++rank) {
        const int index = newestFirst[rank];
        const QDate day = taken[index].date();
        const int month = day.year() * 12 + day.month();
        const bool monthly = day > monthlyFrom && !monthsKept.contains(month);
        monthsKept.insert(month);
        if (rank >= KeptRecentBackups && !monthly)
            removed.append(index);
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

} // namespace vantrel
