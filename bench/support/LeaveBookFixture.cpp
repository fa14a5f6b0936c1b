/*
 * Prepares a private, upgraded copy of the benchmark database in a temporary folder and loads it
 * into an AttendanceBook. It then gives each employee a start-of-work date and tags the year's
 * category 2 and 3 records with the annual and bank leave kinds. Each step runs only if the ones
 * before it succeeded, and bare is opened only when all have.
 */
#include "support/LeaveBookFixture.h"

#include "support/BenchDatabase.h"

#include "leave/LeaveYear.h"
#include "store/DateText.h"
#include "store/SchemaSteps.h"

#include <QSqlQuery>
#include <cstdio>

namespace vantrel::bench
{

LeaveBookFixture::LeaveBookFixture(int year, const char* label)
{
    const QString path = BenchDatabaseCopy(m_dir.path());
    SchemaUpgradeReport report;
    StoreFailure failure;
    QString error;
    // The upgrade writes its backup into 备份 inside the temporary folder.
    m_ready = !path.isEmpty() &&
              UpgradeAttendanceDb(path, m_dir.filePath(QStringLiteral("备份")), QDateTime::currentDateTime(),
                                  &report, &failure) &&
              m_connection.connect(path, &error) && m_records.bind(m_connection);
    if (m_ready) {
        book = std::make_unique<AttendanceBook>(m_connection.database());
        m_ready = book->load(&error) && storeEmployees(&error) && markKinds(year);
    }
    if (m_ready)
        bare = std::make_unique<BareConnection>(path);
    else
        std::fprintf(stderr, "%s fixture: %s\n", label, qPrintable(error.isEmpty() ? failure.detail : error));
}

bool LeaveBookFixture::storeEmployees(QString* error)
{
    Employees stored = book->employees();
    for (int n = 0; n < stored.size(); ++n)
        stored[n].startedWork = QDate(1990 + n % 30, 1 + n % 12, 1 + n % 28);
    // The current list is passed as the old state and the dated list as the new one.
    if (!book->changeEmployees(book->employees(), stored, nullptr, error))
        return false;
    employees = book->employees();
    return employees.size() == BenchEmployeeCount;
}

bool LeaveBookFixture::markKinds(int year)
{
    annual = LeaveKindId(book->leaveKinds(), QStringLiteral("年假"));
    bank = LeaveKindId(book->leaveKinds(), QStringLiteral("调休"));
    QSqlQuery update(m_connection.database());
    // Category 2 gets the annual kind and category 3 the bank kind, for the days from
    // LeaveReadFirst to LeaveReadLast of the year.
    update.prepare(QStringLiteral("UPDATE who SET kind=? WHERE myinfo=? AND mydate BETWEEN ? AND ?"));
    for (const auto& [kind, status] :
         {std::pair{annual, QStringLiteral("2")}, std::pair{bank, QStringLiteral("3")}}) {
        update.addBindValue(kind);
        update.addBindValue(status);
        update.addBindValue(DateKeyOf(LeaveReadFirst(year)));
        update.addBindValue(DateKeyOf(LeaveReadLast(year)));
        if (!update.exec())
            return false;
    }
    // Fails unless both kinds were found with a positive id.
    return annual > 0 && bank > 0;
}

} // namespace vantrel::bench
