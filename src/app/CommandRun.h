#pragma once

// What the commands run without a window (`vantrel export`, `vantrel employees`,
// `vantrel import-punches`) share: how the
// arguments name one, the database it works on, and how it fails.

#include <QString>
#include <QStringList>

namespace vantrel
{

class DbConnection;

// Whether the arguments (the first names the program) ask for the command `name`.
bool NamesCommand(const QStringList& arguments, const QString& name);

// The database a command works on: `*database` when it is named (--database), else the one the
// program uses; never a new one. False, with the reason, when there is no such file.
bool FindCommandDatabase(QString* database, QString* error);

// Connects `connection` to the database file at `path` (FindCommandDatabase), which must hold the
// current schema: an older file is upgraded by the program when it next opens it, with a backup
// first. `task` names what the command does, for the message (导入打卡记录).
bool OpenCurrentDatabase(DbConnection& connection, const QString& path, const QString& task, QString* error);

// Prints `heading` followed by `error` as one line on the standard error and returns the status a
// failed command ends with.
int FailCommand(const QString& heading, const QString& error);

} // namespace vantrel
