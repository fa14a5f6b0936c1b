/*
 * Turns the program's arguments into a CommandLine: run, print a text, or fail with a reason,
 * using QCommandLineParser over four fixed options. Help wins over version, and both win over any
 * other option. Positional arguments are refused, and --database and --server exclude each other.
 * The same option table feeds the help text, whose columns are aligned by terminal width. Helpers
 * also spot Qt's own options and reword the parser's English refusals in Chinese.
 */
#include "app/CommandLine.h"

#include "app/ProductConstants.h"
#include "server/ServerUrl.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace vantrel
{
namespace
{

// Three spellings lead to help: -h, -? and --help.
const QCommandLineOption HelpOption({QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")},
                                    QStringLiteral("显示本帮助并退出。"));
const QCommandLineOption VersionOption({QStringLiteral("v"), QStringLiteral("version")},
                                       QStringLiteral("显示版本并退出。"));
const QCommandLineOption DatabaseOption(QStringLiteral("database"),
                                        QStringLiteral("打开指定的考勤数据库文件。"), QStringLiteral("文件"));
const QCommandLineOption ServerOption(
    QStringLiteral("server"),
    QStringLiteral("打开服务器上的考勤数据库："
                   "postgresql://用户名@主机[:端口]/数据库[?sslmode=disable][&sslrootcert=文件]。"
                   "地址中不能写密码：密码由程序询问，或来自 PGPASSFILE/.pgpass 或 PGPASSWORD。"),
    QStringLiteral("地址"));
// The order here is the order the help lists the options.
const QList<QCommandLineOption> Options = {HelpOption, VersionOption, DatabaseOption, ServerOption};

// Column, in terminal cells after the two-space indent, at which the descriptions start.
constexpr int OptionColumnWidth = 22;

// One-letter names get a single dash and longer ones two; a value name is appended in angle
// brackets, so DatabaseOption gives "--database <文件>".
QString optionSynopsis(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString synopsis = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        synopsis += QStringLiteral(" <%1>").arg(option.valueName());
    return synopsis;
}

// Columns a terminal gives the text: Chinese characters take two.
int displayWidth(const QString& text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

// The program name fills every %1, in the usage lines and in each "--help" hint.
QString helpText(const QString& program)
{
    QString text = QStringLiteral("用法：%1 [选项]\n      %1 export [导出选项]\n考勤记录与统计。\n\n选项：\n")
                       .arg(program);
    text += OptionLines(Options);
    text += QStringLiteral(
                "\n命令（不需要显示器）：\n"
                "  export    把一个时间段的全员汇总、考勤表和明细导出为 xlsx、csv 或 pdf 文件；\n"
                "            选项见 %1 export --help\n"
                "  employees 把员工名单导出为 xlsx 或 csv（employees export 文件），或从 xlsx、csv\n"
                "            导入（employees import 文件 [--apply]）；选项见 %1 employees --help\n"
                "  import-punches 导入考勤机或考勤软件的打卡记录文件（import-punches 文件 [--apply]）；\n"
                "            选项见 %1 import-punches --help\n")
                .arg(program);
    return text;
}

CommandLine textOnly(CommandLine::Action action, const QString& text)
{
    CommandLine line;
    line.action = action;
    line.text = text;
    return line;
}

CommandLine failure(const QString& text)
{
    return textOnly(CommandLine::Action::Fail, text);
}

} // namespace

// Checks run in a fixed order: parse errors, help, version, positional arguments, then the
// database and server options.
CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOptions(Options);
    if (!parser.parse(arguments))
        return failure(ParserErrorText(parser));
    if (parser.isSet(HelpOption)) {
        const QString program =
            arguments.isEmpty() ? QStringLiteral("vantrel") : QFileInfo(arguments.first()).fileName();
        return textOnly(CommandLine::Action::ShowText, helpText(program));
    }
    if (parser.isSet(VersionOption))
        return textOnly(CommandLine::Action::ShowText, ProductName + u' ' + ProductVersion + u'\n');
    if (!parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("未知的命令：%1").arg(parser.positionalArguments().constFirst()));

    CommandLine line;
    if (parser.isSet(DatabaseOption)) {
        const QString file = parser.value(DatabaseOption);
        // An option given with an empty value is refused rather than falling back to the usual
        // database.
        if (file.isEmpty())
            return failure(QStringLiteral("--database 后面缺少数据库文件名"));
        // Made absolute against the current working directory, so later directory changes cannot
        // redirect it.
        line.databaseFile = QFileInfo(file).absoluteFilePath();
    }
    if (parser.isSet(ServerOption)) {
        // The database is read first, so giving both options fails whatever order they appear in.
        if (!line.databaseFile.isEmpty())
            return failure(QStringLiteral("--database 和 --server 只能用一个"));
        ServerAddress address;
        QString error;
        if (!ParseServerUrl(parser.value(ServerOption), &address, &error))
            return failure(error);
        line.server = address;
    }
    return line;
}

// A text without a final newline gets one. Fail prints on the standard error and returns 1; any
// other action prints on the standard output and returns 0.
int PrintCommandLineText(const CommandLine& line)
{
    const bool failed = line.action == CommandLine::Action::Fail;
    std::fputs(qPrintable(line.text.endsWith(u'\n') ? line.text : line.text + u'\n'),
               failed ? stderr : stdout);
    return failed ? 1 : 0;
}

// Skips the program name. Each argument starting with a dash loses one or two dashes and anything
// from "=" on, so "--style=fusion" and "-platform" both match.
bool NamesQtOption(const QStringList& arguments)
{
    // The options QGuiApplication and QApplication take out of the arguments.
    static const QStringList qtOptions = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("reverse"),
                                          QStringLiteral("session"),
                                          QStringLiteral("display"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),
                                          QStringLiteral("widgetcount"),
                                          QStringLiteral("nograb"),
                                          QStringLiteral("dograb"),
                                          QStringLiteral("name"),
                                          QStringLiteral("title"),
                                          QStringLiteral("visual"),
                                          QStringLiteral("qmljsdebugger")};
    // Arguments that do not start with a dash are values or commands and are never matched.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        if (!name.startsWith(u'-'))
            continue;
        name.remove(0, name.startsWith(QLatin1String("--")) ? 2 : 1);
        name = name.section(u'=', 0, 0);
        if (qtOptions.contains(name))
            return true;
    }
    return false;
}

// Unknown options take priority and are all listed, dashes restored and joined with "、". Otherwise
// the reason is picked by how the English text begins; the option named in Chinese is the first
// text between single quotes, or empty when there is none.
QString ParserErrorText(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList names;
        for (const QString& name : unknown)
            names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        return QStringLiteral("未知的选项：%1（可用的选项见 --help）").arg(names.join(QStringLiteral("、")));
    }
    // The parser words its other refusals in English; the option they name is between quotes.
    const QString english = parser.errorText();
    const QRegularExpressionMatch named = QRegularExpression(QStringLiteral("'([^']*)'")).match(english);
    const QString option = named.hasMatch() ? named.captured(1) : QString();
    if (english.startsWith(QLatin1String("Missing value")))
        return QStringLiteral("选项 %1 后面缺少值").arg(option);
    if (english.startsWith(QLatin1String("Unexpected value")))
        return QStringLiteral("选项 %1 不需要值").arg(option);
    return QStringLiteral("命令行参数有误（可用的选项见 --help）");
}

// Padding is at least one space. "--database <文件>" is 17 cells wide (the two Chinese characters
// count two each), so it gets 5 spaces; a synopsis of 22 or more cells still gets one.
QString OptionLines(const QList<QCommandLineOption>& options)
{
    QString text;
    for (const QCommandLineOption& option : options) {
        const QString synopsis = optionSynopsis(option);
        const int padding = std::max(1, OptionColumnWidth - displayWidth(synopsis));
        text += QStringLiteral("  ") + synopsis + QString(padding, u' ') + option.description() + u'\n';
    }
    return text;
}

// Each argument is decoded from the local 8-bit encoding; argv[0] is kept as the program's name.
QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace vantrel
