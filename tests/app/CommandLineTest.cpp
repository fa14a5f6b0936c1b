/*
 * Tests ParseCommandLine: how each argument list maps to an action, printed text, absolute
 * database path and optional server. Also tests NamesQtOption and the built program printing help,
 * version and mistakes with no display. Each argument list is preceded by a program path, which
 * the parser skips.
 */
#include "app/CommandLine.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace vantrel;

// Registers the enum so it can be a data column.
Q_DECLARE_METATYPE(CommandLine::Action)

class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QString>("text");     // a part of the printed text
        QTest::addColumn<QString>("database"); // the database file, made absolute
        using A = CommandLine::Action;
        // Relative database paths are made absolute against the current directory: "sub/../b.db"
        // becomes here + "/b.db", and an absolute path stays as given.
        const QString here = QDir::currentPath();
        // An empty expected text matches any output, since every string contains "".
        QTest::newRow("nothing") << QStringList{} << A::Run << ""
                                 << "";
        QTest::newRow("help") << QStringList{"--help"} << A::ShowText << "--database <文件>"
                              << "";
        QTest::newRow("-h") << QStringList{"-h"} << A::ShowText << "用法：vantrel"
                            << "";
        QTest::newRow("version") << QStringList{"--version"} << A::ShowText << "Vantrel 9.8"
                                 << "";
        QTest::newRow("database") << QStringList{"--database", "/data/考勤.db"} << A::Run << ""
                                  << "/data/考勤.db";
        QTest::newRow("database=") << QStringList{"--database=a.db"} << A::Run << "" << here + "/a.db";
        QTest::newRow("database relative")
            << QStringList{"--database", "sub/../b.db"} << A::Run << "" << here + "/b.db";
        // An option with no value and one with an empty value both fail.
        QTest::newRow("database without file") << QStringList{"--database"} << A::Fail << "database"
                                               << "";
        QTest::newRow("database empty") << QStringList{"--database", ""} << A::Fail << "缺少"
                                        << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << A::Fail << "未知的选项：--bogus"
                                        << "";
        // A switch that takes no value fails when given one with '='.
        QTest::newRow("value after a switch") << QStringList{"--version=2"} << A::Fail << "不需要值"
                                              << "";
        QTest::newRow("help lists the export command")
            << QStringList{"--help"} << A::ShowText << "vantrel export --help"
            << "";
        QTest::newRow("help lists server") << QStringList{"--help"} << A::ShowText << "--server <地址>"
                                           << "";
        QTest::newRow("server") << QStringList{"--server", "postgresql://anna@db/kq"} << A::Run << ""
                                << "";
        // A server address must name a user, and one carrying a password is refused with a pointer
        // to PGPASSWORD.
        QTest::newRow("bad server") << QStringList{"--server", "postgresql://db/kq"} << A::Fail
                                    << "缺少用户名"
                                    << "";
        QTest::newRow("server with a password")
            << QStringList{"--server", "postgresql://anna:s3cret@db/kq"} << A::Fail << "PGPASSWORD"
            << "";
        // Naming both a server and a database file fails.
        QTest::newRow("server and database")
            << QStringList{"--server", "postgresql://anna@db/kq", "--database", "a.db"} << A::Fail
            << "只能用一个"
            << "";
        QTest::newRow("unknown command") << QStringList{"import", "x"} << A::Fail << "未知的命令：import"
                                         << "";
    }
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, text);
        QFETCH(QString, database);
        const CommandLine line = ParseCommandLine(QStringList{"/usr/bin/vantrel"} + arguments);
        QCOMPARE(line.action, action);
        QVERIFY2(line.text.contains(text), qPrintable(line.text));
        QCOMPARE(line.databaseFile, database);
        // A server is set exactly when --server was given and parsing ended in Run.
        QCOMPARE(line.server.has_value(),
                 arguments.contains("--server") && action == CommandLine::Action::Run);
    }

    // Arguments naming Qt's own options go to the window path, which reads them after Qt took its own.
    void qtOptionsAreLeftToTheWindowPath()
    {
        const struct {
            QStringList arguments;
            bool namesQt;
        } cases[] = {
            {{"vantrel", "-platform", "offscreen"}, true},         {{"vantrel", "--style=fusion"}, true},
            {{"vantrel", "-reverse", "--database", "a.db"}, true}, {{"vantrel", "--hlep"}, false},
            {{"vantrel", "--database", "platform"}, false},        {{"vantrel"}, false},
        };
        for (const auto& c : cases)
            QVERIFY2(NamesQtOption(c.arguments) == c.namesQt, qPrintable(c.arguments.join(u' ')));
    }

    // Help and version are printed by the program itself, also where no display is, and so is a
    // mistake (exit status 1, on the standard error).
    void theProgramPrintsHelpAndVersionWithoutADisplay_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("output");
        // The help row only checks that the help text mentions --version.
        QTest::newRow("help") << "--help"
                              << "--version";
        QTest::newRow("version") << "--version"
                                 << "Vantrel 9.8\n";
        QTest::newRow("mistake") << "--hlep"
                                 << "未知的选项：--hlep";
    }
    void theProgramPrintsHelpAndVersionWithoutADisplay()
    {
        QFETCH(QString, argument);
        QFETCH(QString, output);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing the platform and display variables makes the program print without a window
        // system.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VANTREL_PROGRAM), {argument});
        // Fails if the program has not finished within 30 seconds.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // A mistake must exit with 1 and print on standard error; help and version exit with 0 on
        // standard output.
        const bool mistake = argument == QLatin1String("--hlep");
        QCOMPARE(program.exitCode(), mistake ? 1 : 0);
        const QByteArray printed = mistake ? program.readAllStandardError() : program.readAllStandardOutput();
        QVERIFY2(QString::fromUtf8(printed).contains(output), printed.constData());
    }
};

QTEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
