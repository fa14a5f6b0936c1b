#pragma once

#include <QString>
#include <QStringList>

namespace vantrel
{

// What the program's arguments ask for.
struct CommandLine {
    enum class Action {
        Run,      // open the main window
        ShowText, // print `text` (help or version) and end with status 0
        Fail,     // print `text` (what is wrong) and end with a non-zero status
    };
    Action action = Action::Run;
    QString text;
    QString databaseFile; // --database FILE as an absolute path; empty for the usual place
};

// Reads the program's arguments (the first one names the program): --help, --version and
// --database FILE. A first argument that is not an option names a command: `export` is run by
// RunExportCommand (app/ExportCommand.h) before this is read; any other is refused.
// Needs no application object, so help and version can be given where no display is.
CommandLine ParseCommandLine(const QStringList& arguments);

// The program's arguments as main() received them.
QStringList ArgumentsOf(int argc, char** argv);

} // namespace vantrel
