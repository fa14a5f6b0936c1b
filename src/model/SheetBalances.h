#pragma once

// The team sheet's leave balance columns (widget-free): what each employee of a month has left of
// the annual leave and of the 调休 bank at the month's end, read from the book.

#include <QString>
#include <QStringList>
#include <QVector>

namespace vantrel
{

class AttendanceBook;
class SheetMonth;

class SheetBalances
{
public:
    // Takes the book's balances of the month's employees at its last day (every day recorded up
    // to it counts); false, with nothing kept, when the days cannot be read.
    bool read(const AttendanceBook& book, const SheetMonth& month, QString* error);
    void clear() { m_annual.clear(), m_bank.clear(); }

    // The row's texts: days ("3.5"), "未知" for annual leave without a known entitlement, empty
    // for a row not read.
    QString annualText(int row) const { return m_annual.value(row); }
    QString bankText(int row) const { return m_bank.value(row); }

private:
    QStringList m_annual;
    QStringList m_bank;
};

} // namespace vantrel
