#pragma once

#include <QString>

namespace vantrel
{

struct BookTools;

// Opens the local database file for the start of a run. A file found not whole before it is
// opened (store/FileCheck.h), or one SQLite finds damaged while opening it, is not simply refused:
// when the backup folder holds a backup that passes the check, the user is offered it; on yes the
// damaged file is set aside (never written again) and the backup copied in its place. The file is
// left as it is when the user declines or no good backup exists. False, with the reason for the
// user, when the run cannot go on.
bool OpenLocalBookAtStartUp(const BookTools& tools, QString* error);

} // namespace vantrel
