#pragma once

// Why a database refused a statement, in words for the user: the store's fault texts where it
// tells the fault apart (a lost connection, a locked or full database ...), else for a PostgreSQL
// server by the class of its SQLSTATE code; the database's own words follow.

#include <QString>

class QSqlError;

namespace vantrel
{

QString DescribeRefusal(const QSqlError& error);

} // namespace vantrel
