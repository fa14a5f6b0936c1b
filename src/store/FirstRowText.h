#pragma once

// The tables that hold one text in their first row (the roster's `namess`, the credential's
// `passset`): read it with the row's id, and store it over that row or as the first one.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace vantrel
{

// Where the text lives: a table and its text column, both named by the program, never by input.
struct FirstRowText {
    QString table;
    QString column;
};

// The first row's id (0 when the table has none) and text (empty then); false with the reason.
bool ReadFirstRowText(QSqlDatabase db, const FirstRowText& place, qint64* id, QString* text, QString* error);
// Stores `value` (bound; a null QVariant stores NULL) over row `id`, or inserts it when `id` is 0;
// false with the reason for the user.
bool StoreFirstRowText(QSqlDatabase db, const FirstRowText& place, qint64 id, const QVariant& value,
                       QString* error);

} // namespace vantrel
