#pragma once

namespace vantrel
{

class MainWindow;

// The check of each run before anything is written to the local database file. A file that is
// exactly as a run that had checked it left it (store/CheckedStamp.h) needs nothing more: its
// backup of the day starts at once. Any other file is checked whole on the backup thread while
// the check holds the file's write lock, and this returns once the lock is held, so that every
// write of the run waits for the check. A file that passes gets the backup of the day, one that
// fails is handled as a damaged file (RestoreFlow.h). The check never holds up the end of the
// program: it is cut short when the program quits. When the run ends with its file checked and
// closed, the file's stamp is kept for the next start. Nothing for a book on a server.
void StartRunCheck(MainWindow& window);

} // namespace vantrel
