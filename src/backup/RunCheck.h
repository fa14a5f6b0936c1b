#pragma once

namespace vantrel
{

struct BookTools;

// The check of each run before anything is written to the local database file. Start-up has
// already refused a file whose header or length is wrong (StartupRecovery.h). A file that is
// exactly as a run that had checked it left it (store/CheckedStamp.h) needs nothing more: its
// backup of the day starts at once. Any other file is checked whole on the backup thread, without
// holding the run's writes back; a file that passes gets the backup of the day, one that fails is
// handled as a damaged file (RestoreFlow.h), set aside with whatever the run wrote meanwhile. The
// check never holds up the end of the program: it is cut short when the program quits. When the
// run ends with its file checked and closed, the file's stamp is kept for the next start. Nothing
// for a book on a server.
void StartRunCheck(const BookTools& tools);

} // namespace vantrel
