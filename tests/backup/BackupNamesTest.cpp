#include "backup/BackupNames.h"

#include <QTest>

using namespace vantrel;

namespace
{

const QDate Today(2026, 12, 13);

QDateTime at(const QDate& day, int hour = 9)
{
    return QDateTime(day, QTime(hour, 30));
}

// One backup on each of `count` days ending with `last`.
QVector<QDateTime> daily(const QDate& last, int count)
{
    QVector<QDateTime> taken;
    for (int i = count - 1; i >= 0; --i)
        taken.append(at(last.addDays(-i)));
    return taken;
}

} // namespace

// Backup file names and the rule deciding which backups are let go.
class BackupNamesTest : public QObject
{
    Q_OBJECT
private slots:
    void namesCarryTheTime_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDateTime>("taken");
        const QDateTime time(QDate(2026, 12, 13), QTime(9, 5, 7));
        QTest::newRow("first") << BackupFileName(time) << time;
        QTest::newRow("same second") << BackupFileName(time, 3) << time;
        QTest::newRow("database") << QStringLiteral("数据库_Vantrel.db") << QDateTime();
        QTest::newRow("damaged") << DamagedFileName(time) << QDateTime();
        QTest::newRow("partial copy") << BackupFileName(time) + QStringLiteral(".part") << QDateTime();
        QTest::newRow("sequence without digits")
            << QStringLiteral("数据库_Vantrel_2026-12-13_09-05-07_.db") << QDateTime();
        QTest::newRow("short year") << QStringLiteral("数据库_Vantrel_226-12-13_09-05-07.db") << QDateTime();
        QTest::newRow("no such month")
            << QStringLiteral("数据库_Vantrel_2026-13-01_00-00-00.db") << QDateTime();
        // The copies the schema upgrade keeps of the version before.
        QTest::newRow("before upgrade") << QStringLiteral("数据库_Vantrel_20261213_090507_v1.db") << time;
        QTest::newRow("before upgrade, same second")
            << QStringLiteral("数据库_Vantrel_20261213_090507_v4_2.db") << time;
        QTest::newRow("before upgrade, no version")
            << QStringLiteral("数据库_Vantrel_20261213_090507_v.db") << QDateTime();
        QTest::newRow("before upgrade, no such day")
            << QStringLiteral("数据库_Vantrel_20261332_090507_v1.db") << QDateTime();
        QTest::newRow("before upgrade of another file")
            << QStringLiteral("考勤_20261213_090507_v1.db") << QDateTime();
    }
    void namesCarryTheTime()
    {
        QFETCH(QString, name);
        QFETCH(QDateTime, taken);
        QCOMPARE(BackupTimeOfName(name).value_or(QDateTime()), taken);
        QCOMPARE(IsPreUpgradeName(name), taken.isValid() && name.contains(QStringLiteral("_v")));
    }

    void keepingRule_data()
    {
        QTest::addColumn<QVector<QDateTime>>("taken");
        QTest::addColumn<QVector<QDateTime>>("removed");

        QTest::newRow("fewer than 30") << daily(Today, 12) << QVector<QDateTime>{};
        QTest::newRow("exactly 30") << daily(Today, 30) << QVector<QDateTime>{};

        // The oldest ten fall in November, whose newest backup is among the recent 30.
        const QVector<QDateTime> forty = daily(Today, 40);
        QTest::newRow("40 daily") << forty << forty.mid(0, 10);

        // One backup in the middle of each of 30 older months: those of the last two years stay.
        QVector<QDateTime> monthly;
        QVector<QDateTime> tooOld;
        for (QDate month(2024, 5, 15); month < QDate(2026, 11, 1); month = month.addMonths(1)) {
            monthly.append(at(month));
            if (month <= Today.addYears(-2))
                tooOld.append(at(month));
        }
        QTest::newRow("monthly for two years") << monthly + daily(Today, 30) << tooOld;

        // In an older month only its newest backup stays, whatever order the files come in.
        const QVector<QDateTime> may = {at(QDate(2025, 5, 20), 8), at(QDate(2025, 5, 1)),
                                        at(QDate(2025, 5, 20), 7)};
        QTest::newRow("newest of a month") << daily(Today, 30) + may << QVector<QDateTime>{may[1], may[2]};

        // A month's newest backup is kept even when it is two of one day (same time, two files).
        const QVector<QDateTime> twice = {at(QDate(2025, 8, 3)), at(QDate(2025, 8, 3))};
        QTest::newRow("same time twice") << twice + daily(Today, 30) << QVector<QDateTime>{twice[1]};
    }
    void keepingRule()
    {
        QFETCH(QVector<QDateTime>, taken);
        QFETCH(QVector<QDateTime>, removed);
        QVector<QDateTime> actual;
        for (int index : BackupsToRemove(taken, Today))
            actual.append(taken[index]);
        std::sort(actual.begin(), actual.end());
        std::sort(removed.begin(), removed.end());
        QCOMPARE(actual, removed);
    }
};

QTEST_GUILESS_MAIN(BackupNamesTest)
#include "BackupNamesTest.moc"
