#pragma once

#include "store/ServerAddress.h"

#include <QString>
#include <optional>

namespace vantrel
{

// Where start-up looks for its folders. Tests point these at temporary folders.
struct StartupPaths {
    QString runDirectory; // the program's folder
    QString dataHome;     // the usual base is <dataHome>/Quorvik/: the user's data folder; D:/ on Windows
    QString tempFolder;   // the fallback base is <tempFolder>/3d/: the temporary folder; on Windows
                          // "Program Files" on the drive that holds Windows
    // Windows places a new database beside the program while that folder is writable and falls back
    // to a folder under "Program Files". Elsewhere a new database goes into the usual base, and the
    // fallback base, in the temporary folder every user shares, never holds a database.
    bool windowsPlaces = false;
    QString databaseFile; // a database named on the command line: used where it is, never created
    QString configFolder; // the user's config folder for the program (the server settings)
    std::optional<ServerAddress> server; // a server book named on the command line

    static StartupPaths forThisMachine();
};

// The folders and the database file a run uses.
struct DataPlaces {
    QString base;         // ends in "/"; holds the notice file
    QString dataFolder;   // base + ProductName + "/": legend pictures and the report page
    QString databasePath; // the attendance database; empty when no place could be found
    // As in StartupPaths.
    QString configFolder;
    std::optional<ServerAddress> server;
};

// The data folders a run may use (in the usual base and in the fallback base), whether or not
// they exist yet.
QStringList DataFolderCandidates(const StartupPaths& paths);

// The text of the notice file 用户注意.txt, written into the base folder when missing or changed,
// and the file's bytes (the text in GBK).
QString NoticeText();
QByteArray NoticeBytes();

// The base folder of the data folder, ending in "/": <dataHome>/Quorvik/ when the notice file can
// be written there, else <tempFolder>/3d/. Outside Windows the fallback is made private to the
// user (0700) and refused when someone else owns it: then the result is empty and `error` says why.
QString FindDataFolder(const StartupPaths& paths, QString* error);

// The database file for a run with the given base folder. An existing database is used where it
// is; a new one goes where StartupPaths says. Empty, with the reason in `error`, when the file
// named on the command line does not exist or when no folder may hold a new database.
QString ChooseDatabasePath(const StartupPaths& paths, const QString& base, QString* error);

// Finds the base folder, creates the data folder in it and chooses the database file. False,
// with a message for the user in `error`, when start-up must not go on.
bool LocateData(const StartupPaths& paths, DataPlaces* places, QString* error);

// The message shown when start-up cannot use the database (or found no place for it).
QString StartupFailureText(const QString& databasePath, const QString& error);

} // namespace vantrel
