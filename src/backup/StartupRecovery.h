#pragma once

#include <QString>

namespace vantrel
{

class MainWindow;

// Opens the local database file for the start of a run. A file found not whole before it is
// opened (store/FileCheck.h), or one SQLite finds damaged while opening it, is not simply refused:
// when the backup folder holds a backup that passes the check, the user is offered it; on yes the
// damaged file is set aside (never written again) and the backup copied in its place. The file is
// left as it is when the user declines or no good backup exists. False, with the reason for the
// user, when the run cannot go on.
bool OpenLocalBookAtStartUp(MainWindow& window, QString* error);

// The check of each run before anything is written: the whole file is checked on the backup
// thread while the check holds the file's write lock (a write of the program waits for it); a
// file that passes gets the backup of the day when it has none, one that fails is handled as a
// damaged file (RestoreFlow.h). Nothing for a book on a server.
void StartRunCheck(MainWindow& window);

} // namespace vantrel
