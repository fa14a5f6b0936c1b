#pragma once

// Why a database refused a statement, in words for the user: for a PostgreSQL server by the class
// of its SQLSTATE code, for a SQLite file by the store's own fault texts; the database's own words
// follow.

#include <QString>

class QSqlError;

namespace vantrel
{

QString DescribeRefusal(const QSqlError& error);

} // namespace vantrel
