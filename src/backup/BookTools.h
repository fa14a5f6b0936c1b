#pragma once

// What the file and server commands (backups, restores, switching the book) work with, handed to
// them by the main window that wires them.

class QWidget;

namespace vantrel
{

class AttendanceBook;
class BackupWorker;
class LocalSettings;
struct DataPlaces;

struct BookTools {
    AttendanceBook& book;
    // Where the database file, the data folder and the settings are.
    const DataPlaces& places;
    // The thread copies, checks and trial connections run on.
    BackupWorker& worker;
    // The program's window: messages are shown over it, its other windows are closed before the
    // book is replaced, and it is closed when the program must end.
    QWidget& window;
    // The settings of this PC (the windows' sizes).
    LocalSettings& settings;
};

} // namespace vantrel
