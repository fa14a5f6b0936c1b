// The attendance book's reads for the views and its welcome settings and credential.

#include "admin/Credential.h"
#include "calendar/DayRecords.h"
#include "calendar/MonthGrid.h"
#include "export/PeriodExport.h"
#include "model/AttendanceBook.h"

#include "history/ChangeHistory.h"
#include "stats/ReportQuery.h"
#include "store/RecordSet.h"

namespace vantrel
{
namespace
{

// The report names the kinds its days record.
ReportQueryResult withKinds(ReportQueryResult result, const LeaveKinds& kinds)
{
    result.model.kinds = kinds;
    return result;
}

} // namespace

bool AttendanceBook::readEmployeeMonth(const QString& employee, const QDate& anyDay, QVector<StoredDay>* days,
                                       QString* error) const
{
    const QDate first(anyDay.year(), anyDay.month(), 1);
    const MonthLayout month{first, first.dayOfWeek(), first.daysInMonth()};
    return ReadMonthRecords(m_db, employee, month.dateKeys(), days, error);
}

ReportQueryResult AttendanceBook::reportForDates(const QString& employee, const QStringList& days) const
{
    return withKinds(QueryReportForDates(m_db, employee, days), m_leaveKinds);
}

ReportQueryResult AttendanceBook::reportForRange(const QString& employee, const QDate& start,
                                                 const QDate& end) const
{
    return withKinds(QueryReportForRange(m_db, employee, start, end), m_leaveKinds);
}

ReportQueryResult AttendanceBook::reportAllRecords(const QString& employee) const
{
    return withKinds(QueryReportAllRecords(m_db, employee), m_leaveKinds);
}

ReportQueryResult AttendanceBook::reportAllRecordsStart(const QString& employee, int firstRows) const
{
    return withKinds(QueryReportAllRecordsStart(m_db, employee, firstRows), m_leaveKinds);
}

bool AttendanceBook::readPeriod(const QDate& first, const QDate& last, const QDateTime& readAt,
                                PeriodExport* period, QString* error, const std::function<bool()>& keepGoing,
                                const QString& department) const
{
    ExportSource source = ExportSourceOf(*this);
    source.department = department;
    return ReadPeriodExport(source, first, last, readAt, period, error, keepGoing);
}

bool AttendanceBook::reloadWelcome(QString* error)
{
    WelcomeSettings settings;
    const bool read = ReadWelcomeSettings(m_db, &settings, error);
    if (settings != m_welcome) {
        m_welcome = settings;
        emit welcomeChanged();
    }
    return read;
}

bool AttendanceBook::storeWelcome(const WelcomeSettings& expected, const WelcomeSettings& settings,
                                  bool* conflict, QString* error)
{
    if (!allows(Action::Options, conflict, error))
        return false;
    bool changedElsewhere = false;
    const StagedHistory staged(m_journal, WelcomeHistory(m_welcome, settings));
    if (!StoreWelcomeSettings(m_db, conflict ? &expected : nullptr, settings, &changedElsewhere, error)) {
        if (conflict)
            *conflict = changedElsewhere;
        if (changedElsewhere)
            reloadWelcome(nullptr);
        return failedWrite(error);
    }
    if (conflict)
        *conflict = false;
    reloadWelcome(nullptr);
    return true;
}

bool AttendanceBook::readCredential(QString* credential, QString* error) const
{
    return ReadCredential(m_db, credential, error);
}

bool AttendanceBook::storeCredential(const QString& credential, QString* error)
{
    if (!allows(Action::Accounts, error))
        return false;
    const StagedHistory staged(m_journal, {PasswordHistory()});
    return StoreCredential(m_db, credential, error) || failedWrite(error);
}

} // namespace vantrel
