#pragma once

#include "server/ServerMigration.h"

#include <functional>

class QWidget;

namespace vantrel
{

class AttendanceBook;
class MainWindow;
struct DataPlaces;

// Adds 文件 → 迁移到服务器… (MigrationWindow) and 导出到本地文件… (the server book saved as a
// SQLite file) above 退出.
void AttachMigrationMenu(MainWindow& window);

// A whole-book copy: given the progress callback, fills the report or the error.
using BookCopy = std::function<bool(const CopyProgress&, CopyReport*, QString*)>;

// What the user is told after a copy.
struct CopyTexts {
    QString title;     // of the progress dialog and the messages
    QString label;     // in the progress dialog
    QString done;      // before the counts
    QString cancelled; // the whole message
    QString failed;    // before the error
};

// Runs `copy` behind the platform's progress dialog over `parent` (cancel stops it) and tells the
// user the counts or why it did not complete. True when the copy completed.
bool RunBookCopy(QWidget* parent, const CopyTexts& texts, const BookCopy& copy);

// Saves `book`, open on a server, into a SQLite file the user chooses (never one of `places`).
void ExportServerBookToFile(AttendanceBook& book, const DataPlaces& places, QWidget* parent);

} // namespace vantrel
