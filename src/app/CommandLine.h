#pragma once

#include "store/ServerAddress.h"

#include <QString>
#include <QStringList>
#include <optional>

class QCommandLineOption;
class QCommandLineParser;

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
    // --server URL: the book on a server, for this run.
    std::optional<ServerAddress> server;
};

// Reads the program's arguments (the first one names the program): --help, --version,
// --database FILE and --server URL (server/ServerUrl.h). A first argument that is not an option names a
// command: `export`, `employees` and `import-punches` are run by RunExportCommand
// (app/ExportCommand.h), RunEmployeesCommand (app/EmployeesCommand.h) and RunPunchCommand
// (app/PunchCommand.h) before this is read; any other is
// refused. Needs no application object, so help and version can be given where no display is.
CommandLine ParseCommandLine(const QStringList& arguments);

// Whether the arguments name one of Qt's own options (-platform, -style, ...), which only the
// window path takes, before its arguments are read again.
bool NamesQtOption(const QStringList& arguments);

// Prints the text of a ShowText or Fail answer (on the standard output or error) and returns the
// program's exit status for it.
int PrintCommandLineText(const CommandLine& line);

// What is wrong with arguments the parser refused, in Chinese (an unknown option, a missing or
// unexpected value).
QString ParserErrorText(const QCommandLineParser& parser);

// The lines of an options list: each option's names and value, padded to one column, and its
// description.
QString OptionLines(const QList<QCommandLineOption>& options);

// The program's arguments as main() received them.
QStringList ArgumentsOf(int argc, char** argv);

} // namespace vantrel
