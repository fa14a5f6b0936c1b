#pragma once

// A sheet of cells as read from a spreadsheet or CSV file: rows in file order, each with the line
// the user sees it on, each cell with its text and, where it is one, its number or date.
// Widget-free.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vantrel
{

struct TableCell {
    QString text;          // the cell as the file shows it ("" for an empty cell)
    bool isNumber = false; // the file stores a number (XLSX); `number` holds it
    double number = 0;
    QDate date; // valid when the file stores the cell as a date

    bool operator==(const TableCell& other) const = default;
};

struct TableRow {
    int line = 0; // the row number in a spreadsheet, the line a record starts on in a CSV (from 1)
    QVector<TableCell> cells; // by column; missing trailing cells are empty

    bool operator==(const TableRow& other) const = default;
    // The cell at `column`, or an empty one.
    TableCell cell(int column) const
    {
        return column >= 0 && column < cells.size() ? cells[column] : TableCell{};
    }
    bool isEmpty() const
    {
        for (const TableCell& cell : cells)
            for (const QChar c : cell.text)
                if (!c.isSpace())
                    return false;
        return true;
    }
};

struct Table {
    QVector<TableRow> rows; // rows holding at least one cell, in file order

    bool operator==(const Table& other) const = default;
    int columnCount() const
    {
        int count = 0;
        for (const TableRow& row : rows)
            count = qMax(count, int(row.cells.size()));
        return count;
    }
};

} // namespace vantrel
