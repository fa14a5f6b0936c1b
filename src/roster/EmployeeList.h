#pragma once

#include <QIcon>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QListWidget;

namespace vantrel
{

class MainWindow;
class RecordSet;

// Ends every name in the roster text.
inline const QString RosterLineBreak = QStringLiteral("\r\n");

// The roster text: each name followed by CR LF. Reading also takes a last name without CR LF
// and skips empty lines.
QStringList RosterNames(const QString& rosterText);

// The stored roster text (`namess`.`namelists` of the first row); empty when nothing was read.
QString LoadRoster(RecordSet& records, QString* error = nullptr);
// Stores the roster text; an empty text stores nothing (and succeeds).
bool StoreRoster(RecordSet& records, const QString& rosterText, QString* error = nullptr);

// Stores the roster text and gives the records of `from` the name `to`, in one transaction: both
// or neither are stored. Days both names have end with one record (MoveEmployeeRecords).
bool StoreRosterMovingRecords(RecordSet& records, QSqlDatabase db, const QString& rosterText,
                              const QString& from, const QString& to, QString* error = nullptr);

// The picture beside every name in the employee lists (a red heart, 24 x 24).
QIcon HeartIcon();
// Refills a list from the stored roster: one item per name, in stored order, none selected.
void FillNameList(QListWidget* list, RecordSet& records);
// Refills the main window's employee list.
void FillEmployeeList(MainWindow& window);

} // namespace vantrel
