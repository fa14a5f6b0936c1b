#pragma once

#include <QString>

namespace vantrel
{

// Where start-up looks for its folders. Tests point these at temporary folders.
struct StartupPaths {
    QString runDirectory; // the program's folder
    QString dataHome;     // the usual base is <dataHome>/Quorvik/: the user's data folder; D:/ on Windows
    QString tempFolder;   // the fallback base is <tempFolder>/3d/: the temporary folder; on Windows
                          // "Program Files" on the drive that holds Windows

    static StartupPaths forThisMachine();
};

// The text of the notice file 用户注意.txt, written at every start into the base folder.
QString NoticeText();

// The base folder of the data folder, ending in "/": <dataHome>/Quorvik/ when the notice file
// can be written there, else <tempFolder>/3d/.
QString FindDataFolder(const StartupPaths& paths);

// The database lives in the run directory when that folder is writable, else in the base folder;
// an existing file in either place is used where it is.
QString ChooseDatabasePath(const StartupPaths& paths, const QString& base);

} // namespace vantrel
