#pragma once

// The roster as stored (`namess`.`namelists` of the first row: each name followed by CR LF),
// read and changed on the book's connection. Widget-free.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vantrel
{

// Ends every name in the roster text.
inline const QString RosterLineBreak = QStringLiteral("\r\n");

// The roster text: each name followed by CR LF. Reading also takes a last name without CR LF
// and skips empty lines.
QStringList RosterNames(const QString& rosterText);

// The stored roster text; empty when the table holds no row.
bool ReadRosterText(QSqlDatabase db, QString* text, QString* error);

// Stores `text` in one transaction, provided the stored text is still `expected` (what the editor
// started from); an empty `text` stores nothing. `conflict` (when given) is set, and nothing stored, when it
// is not. When `from` is given, the records of `from` take the name `to` in the same transaction.
struct RosterChange {
    QString expected;
    QString text;
    QString from;
    QString to;
};
bool StoreRosterChange(QSqlDatabase db, const RosterChange& change, bool* conflict, QString* error);

} // namespace vantrel
