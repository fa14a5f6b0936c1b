#pragma once

// Which days off are the statutory public holidays themselves (法定节假日), by the national
// holiday rules in force in each year (widget-free, pure). The other days off of a holiday's
// block are weekend days moved by 调休.
//
//   up to 2007: 元旦 1 day (1 Jan), 春节 3 (初一–初三), 劳动节 3 (1–3 May), 国庆节 3 (1–3 Oct);
//   2008–2013:  元旦 1, 春节 3 (除夕, 初一, 初二), 清明节 1, 劳动节 1 (1 May), 端午节 1,
//               中秋节 1, 国庆节 3;
//   2014–2024:  as 2008–2013 but 春节 初一–初三;
//   from 2025:  春节 4 (除夕 and 初一–初三), 劳动节 2 (1–2 May), the others as before.
// 2015 also had 3 Sep, the 70th anniversary of the victory in the War of Resistance, as a
// statutory holiday of that year alone.

#include <QDate>
#include <QList>
#include <QString>

namespace vantrel
{

struct StatutoryDay {
    QDate day;
    QString name; // 元旦, 春节, 清明节, 劳动节, 端午节, 中秋节, 国庆节 ...

    bool operator==(const StatutoryDay&) const = default;
};

// The rules are known from 2000 (the rules of 1999) to 2099 (清明's formula).
constexpr int FirstYearOfStatutoryRules = 2000;
constexpr int LastYearOfStatutoryRules = 2099;

// The statutory holidays of Gregorian `year`, in date order; none outside the rules' years. A day
// on which two holidays fall is listed for each (中秋节 on 1 Oct 2020).
QList<StatutoryDay> StatutoryDaysOfYear(int year);
// Whether `day` is one of StatutoryDaysOfYear(day.year()).
bool IsStatutoryDay(const QDate& day);

// The day of the 清明 solar term in April of `year` (2001..2099).
QDate QingmingDay(int year);

} // namespace vantrel
