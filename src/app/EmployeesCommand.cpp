/*
 * Runs the employees command without a window. readRequest parses the arguments, with the
 * command's own name removed, into an EmployeesRequest. RunEmployeesCommand then either prints
 * help, or builds a QCoreApplication, locates the database and dispatches to runExport or
 * runImport. Import reads a table and maps its header row to fields. It then plans changes against
 * the stored employees and, only with --apply, stores them as one change that is refused if the
 * list moved since it was read. Every failure is printed through failWith; argument errors get the
 * usage text appended.
 */
#include "app/EmployeesCommand.h"

#include "app/CommandRun.h"
#include "app/EmployeesReport.h"
#include "app/Startup.h"
#include "employees/EmployeeImport.h"
#include "employees/EmployeeListFile.h"
#include "platform/SafeFiles.h"
#include "store/AttendanceDb.h"
#include "store/EmployeeStore.h"
#include "store/RecordSet.h"
#include "tables/TableFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>

namespace vantrel
{
namespace
{

// Matched against the arguments by NamesCommand to route a command line here.
const QString CommandName = QStringLiteral("employees");

const QCommandLineOption ApplyOption(QStringLiteral("apply"),
                                     QStringLiteral("导入时保存更改（不加时只显示将有的更改）"));
const QCommandLineOption SheetOption(QStringLiteral("sheet"),
                                     QStringLiteral("导入 XLSX 的哪张工作表（默认第一张）"),
                                     QStringLiteral("名称"));
const QCommandLineOption DatabaseOption(QStringLiteral("database"), QStringLiteral("考勤数据库文件"),
                                        QStringLiteral("文件"));
const QCommandLineOption HelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("显示本帮助"));

// Help is the default, so a command line with no action prints the usage and returns 0.
enum class Action { Export, Import, Help };

// Filled by readRequest. `file` is always absolute; `sheet` and `database` stay empty when their
// options are absent.
struct EmployeesRequest {
    Action action = Action::Help;
    QString file;
    QString sheet;
    QString database;
    bool apply = false;
};

QString helpText()
{
    return QStringLiteral(
        "用法：\n"
        "  vantrel employees export 文件 [--database 数据库文件]\n"
        "      把员工名单导出为 XLSX（文件名以 .csv 结尾时为 CSV，UTF-8 编码）。\n"
        "  vantrel employees import 文件 [--apply] [--sheet 工作表] [--database 数据库文件]\n"
        "      从 XLSX 或 CSV（UTF-8、GB18030/GBK、带字节序标记的 UTF-16）导入员工名单。\n"
        "      第一行为标题行，按标题（姓名、工号、部门、考勤号、入职日期、参加工作日期、离职日期、备注）\n"
        "      找到各列；每行按工号、没有工号时按姓名更新已有员工，否则新增。\n"
        "      不加 --apply 时只列出将新增、更新的员工和有问题的行（行号与原因），不保存任何更改；\n"
        "      加 --apply 时在一次事务中保存没有问题的各行。\n"
        "  失败时返回非零值，且不保存任何更改。\n");
}

bool readRequest(const QStringList& arguments, EmployeesRequest* request, QString* error)
{
    QCommandLineParser parser;
    parser.addOptions({ApplyOption, SheetOption, DatabaseOption, HelpOption});
    QStringList rest = arguments;
    // Index 0 is the program; removing index 1 leaves the action and file as positional words. For
    // example, "vantrel employees import a.xlsx --apply" parses to words ["import", "a.xlsx"] with
    // --apply set.
    rest.removeAt(1); // the command's name
    if (!parser.parse(rest))
        return Fail(error, parser.errorText());
    const QStringList words = parser.positionalArguments();
    // Help wins over everything else, even an unknown action or a missing file, so -h never fails.
    if (parser.isSet(HelpOption) || words.isEmpty()) {
        request->action = Action::Help;
        return true;
    }
    if (words.first() == u"export")
        request->action = Action::Export;
    else if (words.first() == u"import")
        request->action = Action::Import;
    else
        return Fail(error, QStringLiteral("未知的操作：%1（应为 export 或 import）").arg(words.first()));
    // Exactly one file must follow the action: none is refused, and so is the first word beyond
    // it.
    if (words.size() < 2)
        return Fail(error, QStringLiteral("请指定文件"));
    if (words.size() > 2)
        return Fail(error, QStringLiteral("多余的参数：%1").arg(words.at(2)));
    // Import-only options are refused on export rather than silently ignored.
    if (request->action == Action::Export && (parser.isSet(ApplyOption) || parser.isSet(SheetOption)))
        return Fail(error, QStringLiteral("--apply 和 --sheet 只用于导入"));
    // Made absolute against the working directory, so the path that is checked, read or written
    // and then reported is one full path.
    request->file = QFileInfo(words.at(1)).absoluteFilePath();
    request->sheet = parser.value(SheetOption);
    request->database = parser.value(DatabaseOption);
    request->apply = parser.isSet(ApplyOption);
    return true;
}

// The database opened, of the schema that keeps employees.
bool openDatabase(DbConnection& connection, const QString& path, QString* error)
{
    return OpenCurrentDatabase(connection, path, QStringLiteral("导入或导出员工名单"), error);
}

bool runExport(const EmployeesRequest& request, QString* summary, QString* error)
{
    // Refuses an output inside the program's data places, which are the database given and the
    // candidate data folders. This runs before the database is even opened.
    if (!platform::CheckOutputPath(
            request.file,
            platform::ProgramDataPlaces(request.database,
                                        DataFolderCandidates(StartupPaths::forThisMachine())),
            error))
        return false;
    DbConnection connection;
    Employees employees;
    // Short-circuits: a failed open skips the read, and a failed read writes no file. The list
    // format is chosen from the output file's name.
    if (!openDatabase(connection, request.database, error) ||
        !ReadEmployees(connection.database(), &employees, error) ||
        !WriteEmployeeList(request.file, EmployeeListFormatOf(request.file), employees, error))
        return false;
    *summary = QStringLiteral("已导出 %1 名员工到 %2").arg(employees.size()).arg(request.file);
    return true;
}

bool runImport(const EmployeesRequest& request, QString* summary, QString* error)
{
    Table table;
    if (!ReadTableFile(request.file, request.sheet, &table, error))
        return false;
    // The first row's texts serve both the column guess and the report's column titles. A file
    // with no name column is refused before the database is touched.
    const QStringList headers = EmployeeHeaderTexts(table);
    const EmployeeColumns columns = GuessEmployeeColumns(headers);
    if (!columns.isUsable())
        return Fail(error, QStringLiteral("文件的第一行中找不到“姓名”列"));
    DbConnection connection;
    Employees existing;
    if (!openDatabase(connection, request.database, error) ||
        !ReadEmployees(connection.database(), &existing, error))
        return false;
    // One date is used for both planning and storing, so the two agree on what today is.
    const QDate today = QDate::currentDate();
    const EmployeeImportPlan plan = PlanEmployeeImport(table, columns, existing, today);
    QString report = EmployeeImportReport(plan, headers, columns);
    // Without --apply the report alone is printed and the database is never written; the closing
    // sentence says whether anything was there to save.
    if (!request.apply) {
        *summary = report + (plan.changes() ? QStringLiteral("未保存任何更改；加 --apply 以保存。")
                                            : QStringLiteral("没有要保存的更改。"));
        return true;
    }
    // An applied plan with no changes skips the write entirely and still succeeds.
    if (!plan.changes()) {
        *summary = report + QStringLiteral("没有要保存的更改。");
        return true;
    }
    bool conflict = false;
    // The change pairs the list as read (`expected`) with the new one (`result`), so the store can
    // detect a list altered in between and flag it in `conflict`. Other store errors keep their
    // own text in `error`.
    if (!StoreEmployeeChange(connection.database(), EmployeeChange{plan.expected, plan.result}, today,
                             &conflict, error)) {
        if (conflict)
            return Fail(error, QStringLiteral("员工名单在读取后被其他程序改动，未保存任何更改，请重新导入"));
        return false;
    }
    *summary =
        report + QStringLiteral("已保存：新增 %1 名、更新 %2 名员工。").arg(plan.added).arg(plan.updated);
    return true;
}

// Every failure shares this prefix; FailCommand prints it and gives the non-zero return.
int failWith(const QString& error)
{
    return FailCommand(QStringLiteral("员工名单操作失败："), error);
}

} // namespace

bool IsEmployeesCommand(const QStringList& arguments)
{
    return NamesCommand(arguments, CommandName);
}

int RunEmployeesCommand(const QStringList& arguments)
{
    EmployeesRequest request;
    QString error;
    // Argument errors carry the usage after a blank line. A help request prints to stdout and
    // returns 0 before any application object exists.
    if (!readRequest(arguments, &request, &error))
        return failWith(error + QStringLiteral("\n\n") + helpText());
    if (request.action == Action::Help) {
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    }
    // QCoreApplication needs argc and argv to stay valid for its lifetime. Statics give it a fixed
    // program name, since the real arguments are already parsed.
    static int argc = 1;
    static char name[] = "vantrel";
    static char* argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);
    QString summary;
    // FindCommandDatabase resolves `request.database` in place before either action runs; the
    // parser leaves it empty when --database is absent.
    const bool done = FindCommandDatabase(&request.database, &error) &&
                      (request.action == Action::Export ? runExport(request, &summary, &error)
                                                        : runImport(request, &summary, &error));
    if (!done)
        return failWith(error);
    // Success prints only the summary; for an import it includes the full report.
    std::fputs(qPrintable(summary + u'\n'), stdout);
    return 0;
}

} // namespace vantrel
