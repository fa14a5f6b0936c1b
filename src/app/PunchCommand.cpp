/*
 * Implements the import-punches command. readRequest parses the arguments into a PunchRequest.
 * RunPunchCommand makes a console application and finds the database. runImport then reads the
 * punch file, loads the book and plans the import; it stores the plan only with --apply and only
 * when the plan has no problems. Results print to stdout, and failures go through FailCommand,
 * with the help text appended when the arguments themselves were wrong.
 */
#include "app/PunchCommand.h"

#include "app/CommandLine.h"
#include "app/CommandRun.h"
#include "model/AttendanceBook.h"
#include "punch/PunchImport.h"
#include "punch/PunchSummary.h"
#include "store/RecordSet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace vantrel
{
namespace
{

const QString CommandName = QStringLiteral("import-punches");

const QCommandLineOption ApplyOption(QStringLiteral("apply"),
                                     QStringLiteral("保存导入（不加时只显示将有的更改）"));
const QCommandLineOption DatabaseOption(QStringLiteral("database"), QStringLiteral("考勤数据库文件"),
                                        QStringLiteral("文件"));
// h, ? and help all name the same option.
const QCommandLineOption HelpOption({QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")},
                                    QStringLiteral("显示本帮助并退出"));
const QList<QCommandLineOption> Options = {ApplyOption, DatabaseOption, HelpOption};

QString helpText()
{
    return QStringLiteral(
               "用法：vantrel import-punches 文件 [--apply] [--database 文件]\n"
               "不打开窗口，导入考勤机或考勤软件的打卡记录：考勤机的记录文件（如 1_attlog.dat）、\n"
               "考勤机的报表（.xls 或 .xlsx）、钉钉导出的打卡记录（.xlsx），或标题行写明考勤号\n"
               "（或工号、姓名）和打卡时间的 CSV、XLSX 表格。\n\n选项：\n") +
           OptionLines(Options) +
           QStringLiteral("\n每条打卡按考勤号、工号、姓名对应到员工，按考勤规则得出每天的考勤；手工记录的、与"
                          "打卡不同的\n"
                          "考勤保留不改。不加 --apply 时只列出将有的更改，不保存任何内容；加 --apply "
                          "时在一次事务中保存\n"
                          "打卡和考勤。同一文件再导入一次不会有任何更改。有对应不上的人员或未能读取的行时，\n"
                          "--apply 不保存任何内容（请在程序的 文件 → 导入打卡记录… 中对应人员）。\n"
                          "不写 --database 时使用本程序平时打开的考勤数据库。失败时返回非零值。\n");
}

struct PunchRequest {
    QString file;
    QString database;
    bool apply = false;
    bool help = false;
};

bool readRequest(const QStringList& arguments, PunchRequest* request, QString* error)
{
    QCommandLineParser parser;
    parser.addOptions(Options);
    QStringList rest = arguments;
    // Entry 0 stays because QCommandLineParser::parse skips the first entry as the program's name.
    rest.removeAt(1); // the command's name
    if (!parser.parse(rest))
        return Fail(error, ParserErrorText(parser));
    const QStringList words = parser.positionalArguments();
    // Checked before the file count, so --help alone succeeds without a file.
    if (parser.isSet(HelpOption)) {
        request->help = true;
        return true;
    }
    if (words.isEmpty())
        return Fail(error, QStringLiteral("请指定打卡记录文件"));
    // For example, "a.dat b.dat" fails and names b.dat.
    if (words.size() > 1)
        return Fail(error, QStringLiteral("多余的参数：%1").arg(words.at(1)));
    // Made absolute against the current directory at parse time.
    request->file = QFileInfo(words.first()).absoluteFilePath();
    // Empty when --database is absent; that empty value is what FindCommandDatabase receives.
    request->database = parser.value(DatabaseOption);
    request->apply = parser.isSet(ApplyOption);
    return true;
}

bool runImport(const PunchRequest& request, QString* summary, QString* error)
{
    PunchFile file;
    PunchSource source;
    // The file is read before the database is opened, so an unreadable file fails without touching
    // the database.
    if (!ReadAnyPunchFile(request.file, &file, &source, error))
        return false;
    DbConnection connection;
    if (!OpenCurrentDatabase(connection, request.database, QStringLiteral("导入打卡记录"), error))
        return false;
    AttendanceBook book(connection.database());
    PunchImportPlan plan;
    if (!book.load(error))
        return false;
    // The book can load while its rules cannot be read; planning without rules is refused.
    if (!book.punchRulesError().isEmpty())
        return Fail(error, QStringLiteral("考勤规则无法读取：%1").arg(book.punchRulesError()));
    if (!PlanPunchImport(book, file, source, book.punchRules(), {}, &plan, error))
        return false;
    *summary = PunchImportSummary(plan);
    const QString problems = PunchImportProblems(plan);
    // A dry run returns true even when there are problems, so the exit code is 0; the problems are
    // only listed.
    if (!request.apply) {
        *summary += problems + (plan.changesAnything() ? QStringLiteral("未保存任何更改；加 --apply 以保存。")
                                                       : QStringLiteral("没有要保存的更改。"));
        return true;
    }
    // With --apply, any problem stores nothing; the error carries both the summary and the
    // problems.
    if (!problems.isEmpty())
        return Fail(error, QStringLiteral("有对应不上的人员或未能读取的行，未保存任何内容。\n") + *summary +
                               problems);
    if (!plan.changesAnything()) {
        *summary += QStringLiteral("没有要保存的更改。");
        return true;
    }
    if (!ApplyPunchImport(book, plan, {}, error))
        return false;
    *summary +=
        QStringLiteral("已保存：%1 条打卡，%2 天考勤。").arg(plan.punches.size()).arg(plan.daysToApply());
    return true;
}

int failWith(const QString& error)
{
    return FailCommand(QStringLiteral("导入打卡记录失败："), error);
}

} // namespace

bool IsPunchCommand(const QStringList& arguments)
{
    return NamesCommand(arguments, CommandName);
}

int RunPunchCommand(const QStringList& arguments)
{
    PunchRequest request;
    QString error;
    if (!readRequest(arguments, &request, &error))
        return failWith(error + QStringLiteral("\n\n") + helpText());
    // Help prints before any application object is made.
    if (request.help) {
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    }
    // Static for the same reason as any Qt application's argv. The application lives only until
    // this function returns.
    static int argc = 1;
    static char name[] = "vantrel";
    static char* argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);
    QString summary;
    // Short-circuit: the import runs only once the database path has been found.
    if (!FindCommandDatabase(&request.database, &error) || !runImport(request, &summary, &error))
        return failWith(error);
    std::fputs(qPrintable(summary + u'\n'), stdout);
    return 0;
}

} // namespace vantrel
