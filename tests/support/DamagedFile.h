#pragma once

#include <QString>

namespace vantrel::test
{

// Damages the database file at `path` the way a failing disk would: the pages committed so far
// are moved into the file, then the first page of table `who` is overwritten with garbage. The
// file still opens, but reading that table fails and PRAGMA quick_check reports it.
bool DamageDatabaseFile(const QString& path, QString* error);

} // namespace vantrel::test
