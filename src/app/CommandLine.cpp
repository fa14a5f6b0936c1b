#include "app/CommandLine.h"

#include "app/ProductConstants.h"
#include "server/ServerUrl.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace vantrel
{
namespace
{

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
const QList<QCommandLineOption> Options = {HelpOption, VersionOption, DatabaseOption, ServerOption};

constexpr int OptionColumnWidth = 22;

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

QString helpText(const QString& program)
{
    QString text = QStringLiteral("用法：%1 [选项]\n考勤记录与统计。\n\n选项：\n").arg(program);
    for (const QCommandLineOption& option : Options) {
        const QString synopsis = optionSynopsis(option);
        const int padding = std::max(1, OptionColumnWidth - displayWidth(synopsis));
        text += QStringLiteral("  ") + synopsis + QString(padding, u' ') + option.description() + u'\n';
    }
    text +=
        QStringLiteral(
            "\n命令（不需要显示器）：\n  %1 export --format xlsx|csv|pdf --from YYYY-MM-DD --to YYYY-MM-DD\n"
            "      [--month YYYY-MM] [--employee 姓名] [--database 文件] --output 文件\n"
            "      导出该时间段的全员汇总、考勤表和明细。\n"
            "  %1 employees export 文件 [--database 文件]\n"
            "      把员工名单导出为 XLSX 或 CSV。\n"
            "  %1 employees import 文件 [--apply] [--sheet 工作表] [--database 文件]\n"
            "      从 XLSX 或 CSV 导入员工名单；不加 --apply 时只显示将有的更改。\n"
            "      详见 %1 employees --help。\n")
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

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOptions(Options);
    if (!parser.parse(arguments))
        return failure(parser.errorText());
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
        if (file.isEmpty())
            return failure(QStringLiteral("--database 后面缺少数据库文件名"));
        line.databaseFile = QFileInfo(file).absoluteFilePath();
    }
    if (parser.isSet(ServerOption)) {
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

int PrintCommandLineText(const CommandLine& line)
{
    const bool failed = line.action == CommandLine::Action::Fail;
    std::fputs(qPrintable(line.text.endsWith(u'\n') ? line.text : line.text + u'\n'),
               failed ? stderr : stdout);
    return failed ? 1 : 0;
}

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace vantrel
