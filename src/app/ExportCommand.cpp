/*
 * Runs the export without a window. RunExportCommand parses the options into an ExportRequest,
 * creates the application object the format needs, and hands over to runExport. runExport locates
 * the database and refuses an output inside the program's data places. It then reads the pay
 * settings and leave rules, which settle a --period's dates, and loads a current-schema book to
 * bring its leave totals up to date. After that, every read happens inside one read transaction;
 * the source is narrowed to one employee when asked, and the chosen format is written. The totals
 * are kept before the snapshot opens, because the snapshot writes nothing.
 */
#include "app/ExportCommand.h"

#include "app/CommandLine.h"
#include "app/CommandRun.h"
#include "app/Startup.h"
#include "export/ExportFormat.h"
#include "leave/LeaveRulesStore.h"
#include "model/AttendanceBook.h"
#include "platform/SafeFiles.h"
#include "store/AttendanceDb.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <cstdio>
#include <memory>

namespace vantrel
{
namespace
{

const QString CommandName = QStringLiteral("export");

const QCommandLineOption FormatOption(QStringLiteral("format"), QStringLiteral("xlsx、csv 或 pdf"),
                                      QStringLiteral("格式"));
const QCommandLineOption FromOption(QStringLiteral("from"), QStringLiteral("开始日期"),
                                    QStringLiteral("YYYY-MM-DD"));
const QCommandLineOption ToOption(QStringLiteral("to"), QStringLiteral("结束日期"),
                                  QStringLiteral("YYYY-MM-DD"));
const QCommandLineOption MonthOption(QStringLiteral("month"), QStringLiteral("整月"),
                                     QStringLiteral("YYYY-MM"));
const QCommandLineOption PeriodOption(QStringLiteral("period"),
                                      QStringLiteral("工资周期（以结束的月份命名）"),
                                      QStringLiteral("YYYY-MM"));
const QCommandLineOption EmployeeOption(QStringLiteral("employee"), QStringLiteral("只导出此员工"),
                                        QStringLiteral("姓名"));
const QCommandLineOption DatabaseOption(QStringLiteral("database"), QStringLiteral("考勤数据库文件"),
                                        QStringLiteral("文件"));
const QCommandLineOption OutputOption(QStringLiteral("output"), QStringLiteral("导出的文件"),
                                      QStringLiteral("文件"));
const QCommandLineOption HelpOption({QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")},
                                    QStringLiteral("显示本帮助并退出"));
// The single list both registers the options with the parser and supplies their help lines, so the
// two cannot drift apart.
const QList<QCommandLineOption> Options = {FormatOption,   FromOption,   ToOption,
                                           MonthOption,    PeriodOption, EmployeeOption,
                                           DatabaseOption, OutputOption, HelpOption};

QString helpText()
{
    return QStringLiteral(
               "用法：vantrel export --format xlsx|csv|pdf (--month YYYY-MM | --period YYYY-MM | --from "
               "YYYY-MM-DD --to YYYY-MM-DD)\n"
               "                      [--employee 姓名] [--database 文件] --output 文件\n"
               "不打开窗口，把一个时间段的全员汇总、考勤表和明细导出到一个文件。\n\n选项：\n") +
           OptionLines(Options) +
           QStringLiteral(
               "\n--period 按数据库中设置的工资周期（设置 → 工资周期…）导出：周期以它结束的月份命名，"
               "例如起始日为 26 时 2026-11 是 2026-10-26 至 2026-11-25。\n") +
           QStringLiteral("\n不写 --database 时使用本程序平时打开的考勤数据库。导出的文件不能是数据库本身，"
                          "也不能放在数据文件夹中。\n");
}

// Either `payPeriod` is set and readPayroll fills `first` and `last` later from the book's start
// day, or `first` and `last` are set while parsing, from --month or --from/--to.
struct ExportRequest {
    ExportFormat format = ExportFormat::Xlsx;
    QString payPeriod; // "YYYY-MM": the dates come from the book's pay period
    QDate first;
    QDate last;
    QString employee;
    QString database;
    QString output;
};

bool readPeriod(const QCommandLineParser& parser, ExportRequest* request, QString* error)
{
    // The three ways of naming dates are exclusive: --period mixes with neither of the others,
    // --month does not mix with --from/--to, and --from needs --to.
    if (parser.isSet(PeriodOption)) {
        if (parser.isSet(MonthOption) || parser.isSet(FromOption) || parser.isSet(ToOption))
            return Fail(error, QStringLiteral("--period 不能与 --month 或 --from/--to 同时使用"));
        request->payPeriod = parser.value(PeriodOption);
        // Only the text's form is checked here, with FirstPayStartDay; the book's real start day
        // is unknown until the database is read.
        if (!PayPeriodOfText(request->payPeriod, FirstPayStartDay).first.isValid())
            return Fail(error, QStringLiteral("工资周期无效：%1（应为 YYYY-MM）").arg(request->payPeriod));
        return true;
    }
    if (parser.isSet(MonthOption)) {
        if (parser.isSet(FromOption) || parser.isSet(ToOption))
            return Fail(error, QStringLiteral("--month 不能与 --from/--to 同时使用"));
        // A month becomes its first to last day. For example, 2024-02 gives 2024-02-01 plus 28
        // days, which is 2024-02-29.
        request->first = QDate::fromString(parser.value(MonthOption) + QStringLiteral("-01"), Qt::ISODate);
        if (!request->first.isValid())
            return Fail(error, QStringLiteral("月份无效：%1（应为 YYYY-MM）").arg(parser.value(MonthOption)));
        request->last = request->first.addDays(request->first.daysInMonth() - 1);
        return true;
    }
    // Both ends are required. Each is validated separately so the message names the bad one, and a
    // one-day span, with the end equal to the start, passes.
    if (!parser.isSet(FromOption) || !parser.isSet(ToOption))
        return Fail(error, QStringLiteral("请用 --from 和 --to 或 --month 指定时间段"));
    request->first = QDate::fromString(parser.value(FromOption), Qt::ISODate);
    request->last = QDate::fromString(parser.value(ToOption), Qt::ISODate);
    if (!request->first.isValid())
        return Fail(error,
                    QStringLiteral("开始日期无效：%1（应为 YYYY-MM-DD）").arg(parser.value(FromOption)));
    if (!request->last.isValid())
        return Fail(error, QStringLiteral("结束日期无效：%1（应为 YYYY-MM-DD）").arg(parser.value(ToOption)));
    if (request->last < request->first)
        return Fail(error, QStringLiteral("结束日期不能早于开始日期"));
    return true;
}

bool readRequest(const QCommandLineParser& parser, ExportRequest* request, QString* error)
{
    // The export takes no positional words; the first stray one is named in the error.
    if (!parser.positionalArguments().isEmpty())
        return Fail(error, QStringLiteral("多余的参数：%1").arg(parser.positionalArguments().constFirst()));
    if (!ExportFormatOfText(parser.value(FormatOption), &request->format))
        return Fail(error, QStringLiteral("请用 --format 指定 xlsx、csv 或 pdf"));
    if (parser.value(OutputOption).isEmpty())
        return Fail(error, QStringLiteral("请用 --output 指定导出的文件"));
    // Made absolute against the working directory, so the path check, the write and the summary
    // all use the same full path.
    request->output = QFileInfo(parser.value(OutputOption)).absoluteFilePath();
    request->employee = parser.value(EmployeeOption);
    request->database = parser.value(DatabaseOption);
    return readPeriod(parser, request, error);
}

// With no name, the source is left as it is. Otherwise the name must appear in the roster
// (`people`) or at least in `employees`. The source then holds just that name, its roster entry if
// there is one, and `periodOnly` set to false.
bool narrowToEmployee(const QString& employee, ExportSource* source, QString* error)
{
    if (employee.isEmpty())
        return true;
    Employees named;
    for (const Employee& person : std::as_const(source->people)) {
        if (person.name == employee) {
            // The first roster entry with the name is taken; any later entry with the same name is
            // ignored.
            named = {person};
            break;
        }
    }
    if (named.isEmpty() && !source->employees.contains(employee))
        return Fail(error, QStringLiteral("名单中没有员工：%1").arg(employee));
    // One employee's export shows every record of the name, whatever the dates.
    source->employees = {employee};
    source->people = named;
    source->subject = employee;
    source->periodOnly = false;
    return true;
}

// The book's pay period and leave rules (their defaults where a file of an older schema has none);
// the dates of a pay period asked for.
void readPayroll(QSqlDatabase db, ExportRequest* request, ExportSource* source)
{
    PayrollSource payroll;
    // Read failures are not reported here (a null error), so whatever the settings hold after a
    // failed read is used.
    ReadPaySettings(db, &payroll.settings, nullptr);
    ReadLeaveRules(db, &payroll.rules, nullptr);
    source->payroll = payroll;
    if (!request->payPeriod.isEmpty()) {
        // The book's real start day now dates the period. For example, with start day 26, 2026-11
        // becomes 2026-10-26 to 2026-11-25, as the help describes.
        const PayPeriod period = PayPeriodOfText(request->payPeriod, payroll.settings.startDay);
        request->first = period.first;
        request->last = period.last;
    }
}

bool writeFile(const PeriodExport& period, const ExportRequest& request, const PdfDrawing& pdf,
               QString* error)
{
    if (request.format == ExportFormat::Pdf)
        return pdf.write(period, request.output, error);
    return WriteDataExport(period, request.format, request.output, error);
}

// Every read of the export in one transaction: one snapshot of the book, taken once, instead of one
// per statement; ended when the export is written (nothing is changed in it).
class ReadTransaction
{
public:
    // `m_open` records whether the transaction began. If it did not, the reads still run, each
    // statement on its own, and the destructor does nothing.
    explicit ReadTransaction(QSqlDatabase db) : m_db(db), m_open(db.transaction()) {}
    ~ReadTransaction()
    {
        // Rolled back rather than committed, since nothing is written. The snapshot ends when the
        // object leaves scope at the end of runExport, after the file is written.
        if (m_open)
            m_db.rollback();
    }
    // Not copyable, so only one object ever ends the transaction.
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    QSqlDatabase m_db;
    bool m_open;
};

// The book of a file of the present schema, loaded, whose balances are read from the totals the
// store keeps, as the windows show them (the same for every size of file); null for an older file,
// whose balances are reckoned from the days the export reads.
std::unique_ptr<AttendanceBook> currentBook(QSqlDatabase db)
{
    int version = 0;
    // A failed version read counts the file as older. A book that fails to load also gives null,
    // and the export then reckons balances from the days it reads.
    if (!ReadUserVersion(db, &version, nullptr) || version != AttendanceSchemaVersion)
        return nullptr;
    auto book = std::make_unique<AttendanceBook>(db);
    return book->load(nullptr) ? std::move(book) : nullptr;
}

// Brings the kept leave totals up to date before the export's snapshot, which writes nothing: the
// book counts what is stale and keeps it (a file that cannot be written keeps nothing), and holds
// the balances for the export's reading.
void keepLeaveTotals(AttendanceBook& book, const QDate& day)
{
    QVector<LeaveYear> years;
    // Called only for its effect: asking for every employee's balance at `day` makes the book
    // update and keep its stale totals. `years` is discarded.
    book.leaveBalancesAt(book.employees(), day, &years, nullptr);
}

bool runExport(ExportRequest& request, const PdfDrawing& pdf, QString* summary, QString* error)
{
    // The database is resolved first, so the output check compares against the actual file that
    // will be read.
    if (!FindCommandDatabase(&request.database, error) ||
        !platform::CheckOutputPath(
            request.output,
            platform::ProgramDataPlaces(request.database,
                                        DataFolderCandidates(StartupPaths::forThisMachine())),
            error))
        return false;
    DbConnection connection;
    if (!connection.connect(request.database, error))
        return false;
    ExportSource source;
    PeriodExport period;
    // Runs before the snapshot and settles a --period's dates in `request`, so every later step
    // sees concrete first and last days.
    readPayroll(connection.database(), &request, &source);
    const std::unique_ptr<AttendanceBook> book = currentBook(connection.database());
    // Totals are brought up to the export's last day, which is the day the export asks balances
    // for.
    if (book)
        keepLeaveTotals(*book, request.last);
    // From here every read sees one state of the file. The transaction closes when runExport
    // returns, on success or failure.
    const ReadTransaction snapshot(connection.database());
    if (!LoadExportSource(connection.database(), &source, error))
        return false;
    // The balances as the book holds them from just before the snapshot, as a window would show them.
    if (book && source.payroll)
        source.payroll->balances = [&book](const Employees& rows, const QDate& day, QVector<LeaveYear>* years,
                                           QString* error) {
            return book->leaveBalancesAt(rows, day, years, error);
        };
    // Caps the details held in memory at StreamedDetailLimit; CSV is built without the grid.
    source.heldDetailLimit = StreamedDetailLimit;
    source.withGrid = request.format != ExportFormat::Csv;
    // Narrowing comes after loading, because it checks the name against the loaded roster and
    // names. Each step stops the chain on failure, so no file is written after an error.
    if (!narrowToEmployee(request.employee, &source, error) ||
        !ReadPeriodExport(source, request.first, request.last, QDateTime::currentDateTime(), &period,
                          error) ||
        !writeFile(period, request, pdf, error))
        return false;
    *summary = QStringLiteral("已导出 %1 名员工、%2 条明细（%3）到 %4")
                   .arg(period.employees.size())
                   .arg(period.detailCount)
                   .arg(PeriodText(period.first, period.last), request.output);
    return true;
}

// The PDF needs fonts, so the drawing's application object; the other formats need none of it.
std::unique_ptr<QCoreApplication> applicationFor(ExportFormat format, const PdfDrawing& pdf, QString* error)
{
    // QCoreApplication needs argc and argv valid for its lifetime; statics supply a fixed program
    // name.
    static int argc = 1;
    static char name[] = "vantrel";
    static char* argv[] = {name, nullptr};
    // Only PDF uses the drawing's application, for its fonts. A null from it carries its reason in
    // `error`.
    if (format != ExportFormat::Pdf)
        return std::make_unique<QCoreApplication>(argc, argv);
    return pdf.application(error);
}

int failWith(const QString& error)
{
    return FailCommand(QStringLiteral("导出失败："), error);
}

} // namespace

bool IsExportCommand(const QStringList& arguments)
{
    return NamesCommand(arguments, CommandName);
}

int RunExportCommand(const QStringList& arguments, const PdfDrawing& pdf)
{
    QCommandLineParser parser;
    parser.addOptions(Options);
    QStringList rest = arguments;
    rest.removeAt(1); // the command's name
    if (!parser.parse(rest))
        return failWith(ParserErrorText(parser));
    // Help is checked before the request is read, so -h alone succeeds without any of the required
    // options.
    if (parser.isSet(HelpOption)) {
        std::fputs(qPrintable(helpText()), stdout);
        return 0;
    }
    ExportRequest request;
    QString error;
    if (!readRequest(parser, &request, &error))
        return failWith(error);
    // Created only once the request reads cleanly; the object lives until RunExportCommand
    // returns, which is after the export is written.
    const std::unique_ptr<QCoreApplication> app = applicationFor(request.format, pdf, &error);
    if (!app)
        return failWith(error);
    QString summary;
    if (!runExport(request, pdf, &summary, &error))
        return failWith(error);
    std::fputs(qPrintable(summary + u'\n'), stdout);
    return 0;
}

} // namespace vantrel
