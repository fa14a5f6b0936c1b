#pragma once

// A copy of the shared benchmark database for the benches that read leave: upgraded, every employee
// stored with a 参加工作日期, and the days of categories 2 and 3 of the year and the one before
// marked 年假 and 调休; beside it a bare connection to the same file.

#include "support/BareConnection.h"

#include "employees/Employee.h"
#include "model/AttendanceBook.h"
#include "store/RecordSet.h"

#include <QTemporaryDir>
#include <memory>

namespace vantrel::bench
{

class LeaveBookFixture
{
public:
    // `year`: the year whose days (and the year before's) are marked; `label` names the fixture
    // when it cannot be prepared.
    LeaveBookFixture(int year, const char* label);
    bool ready() const { return m_ready; }

    std::unique_ptr<AttendanceBook> book;
    std::unique_ptr<BareConnection> bare;
    Employees employees;
    int annual = 0;
    int bank = 0;

private:
    bool storeEmployees(QString* error);
    bool markKinds(int year);

    QTemporaryDir m_dir;
    DbConnection m_connection;
    RecordSet m_records;
    bool m_ready = false;
};

} // namespace vantrel::bench
