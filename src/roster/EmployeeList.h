#pragma once

#include "roster/RosterStore.h"

#include <QIcon>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QListWidget;

namespace vantrel
{

class RecordSet;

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
// Refills a list with the names: one item per name, in order, none selected.
void FillEmployeeList(QListWidget* list, const QStringList& names);

} // namespace vantrel
