/*
 * Builds and reads the file names of backups and of a damaged database set aside, and chooses
 * which backups to remove. Every name is the database's base name, an underscore and a time;
 * BackupTimeOfName reads the regular form first and falls back to the pre-upgrade form, so both
 * kinds count as backups. BackupsToRemove works on times alone and leaves the paths to its caller.
 */
#include "backup/BackupNames.h"

#include "store/AttendanceDb.h"
#include "store/TextScan.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <initializer_list>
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

// "<database>_yyyyMMdd_HHmmss_v<version>.db", with "_<sequence>" before ".db" after the first of a second.
std::optional<QDateTime> preUpgradeTimeOfName(const QString& fileName)
{
    TextScan scan(fileName);
    if (!scan.take(QString(databaseBaseName() + u'_')))
        return std::nullopt;
    const qsizetype timeStart = scan.position();
    int number = 0;
    // The digits all go into the same number, which is never read; only whether they are there
    // matters, and the time is cut out of the name as text.
    bool named = scan.takeDigits(8, 8, &number) && scan.take(u"_") && scan.takeDigits(6, 6, &number);
    const QString timeText = fileName.mid(timeStart, scan.position() - timeStart);
    named = named && scan.take(u"_v") && scan.takeDigits(1, -1, &number);
    // The optional "_<sequence>" part: an underscore after the version must be followed by digits.
    if (named && scan.take(u"_"))
        named = scan.takeDigits(1, -1, &number);
    if (!named || !scan.take(BackupSuffix) || !scan.atEnd())
        return std::nullopt;
    // Digits that scan but make no date, such as month 13, give an invalid time and so no result.
    const QDateTime taken = QDateTime::fromString(timeText, QStringLiteral("yyyyMMdd_HHmmss"));
    if (!taken.isValid())
        return std::nullopt;
    return taken;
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
    // "<database>_yyyy-MM-dd_HH-mm-ss.db", with "_<sequence>" before ".db" after the first of a second.
    TextScan scan(fileName);
    if (!scan.take(QString(databaseBaseName() + u'_')))
        return std::nullopt;
    const qsizetype timeStart = scan.position();
    int number = 0;
    bool named = scan.takeDigits(4, 4, &number) && scan.take(u"-");
    // After the year and its dash come MM, dd, HH, mm and ss, two digits each, followed by "-",
    // "_", "-", "-" and, after ss, nothing.
    for (const QStringView separator : {u"-", u"_", u"-", u"-", u""})
        named = named && scan.takeDigits(2, 2, &number) && scan.take(separator);
    const QString timeText = fileName.mid(timeStart, scan.position() - timeStart);
    if (named && scan.take(u"_"))
        named = scan.takeDigits(1, -1, &number);
    // A name that does not fit the regular form is tried as a pre-upgrade name; a regular name
    // with an impossible time gives nothing.
    if (!named || !scan.take(BackupSuffix) || !scan.atEnd())
        return preUpgradeTimeOfName(fileName);
    const QDateTime taken = QDateTime::fromString(timeText, TimeFormat);
    if (!taken.isValid())
        return std::nullopt;
    return taken;
}

bool IsPreUpgradeName(const QString& fileName)
{
    return preUpgradeTimeOfName(fileName).has_value();
}

QString DamagedFileName(const QDateTime& found)
{
    return databaseBaseName() + u'_' + DamagedMark + u'_' + found.toString(TimeFormat) + BackupSuffix;
}

QVector<int> BackupsToRemove(const QVector<QDateTime>& taken, const QDate& today)
{
    QVector<int> newestFirst(taken.size());
    std::iota(newestFirst.begin(), newestFirst.end(), 0);
    // stable_sort keeps backups of equal time in their input order.
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [&taken](int a, int b) { return taken[a] > taken[b]; });

    const QDate monthlyFrom = today.addYears(-MonthlyBackupYears);
    QSet<int> monthsKept;
    QVector<int> removed;
    for (int rank = 0; rank < newestFirst.size(); ++rank) {
        const int index = newestFirst[rank];
        const QDate day = taken[index].date();
        // Example: a backup of 2025-03 gives 2025*12+3 = 24303, one number for each year and
        // month.
        const int month = day.year() * 12 + day.month();
        // Only the first backup met of a month is its monthly one; as the walk is newest first,
        // that is the newest of the month, and only days after today minus two years qualify.
        const bool monthly = day > monthlyFrom && !monthsKept.contains(month);
        monthsKept.insert(month);
        // Example: with 40 backups, ranks 0 to 29 stay, and of ranks 30 to 39 only those that are
        // the monthly one stay.
        if (rank >= KeptRecentBackups && !monthly)
            removed.append(index);
    }
    // The indices go back in ascending order, not the newest-first order of the walk.
    std::sort(removed.begin(), removed.end());
    return removed;
}

} // namespace vantrel
