// This PC's settings file: what is kept comes back in the next run, the file and its folder are
// private, a file that cannot be used is ignored and replaced by the next change, and the import
// columns are remembered per kind of import and header.

#include "local/LocalSettings.h"
#include "local/ColumnMemory.h"
#include "support/FileChecks.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

int modeOf(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class LocalSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    // Values come back in the next run from a private file in a private folder made for it.
    void keptFromRunToRun()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("config/Vantrel"));
        {
            LocalSettings settings(folder);
            QVERIFY(settings.unreadReason().isEmpty()); // no file yet is no fault
            QVERIFY(settings.value(QStringLiteral("windows"), QStringLiteral("summary")).isUndefined());
            QString error;
            QVERIFY2(settings.setValue(QStringLiteral("windows"), QStringLiteral("summary"),
                                       QStringLiteral("AdnQ"), &error),
                     qPrintable(error));
            QVERIFY(settings.setValue(QStringLiteral("windows"), QStringLiteral("sheet"),
                                      QStringLiteral("AdnR"), &error));
            QVERIFY(settings.setValue(QStringLiteral("other"), QStringLiteral("summary"), 7, &error));
        }
        QCOMPARE(modeOf(LocalSettings::FileIn(folder)), 0600);
        QCOMPARE(modeOf(folder), 0700);
        const LocalSettings again(folder);
        QVERIFY(again.unreadReason().isEmpty());
        QCOMPARE(again.value(QStringLiteral("windows"), QStringLiteral("summary")).toString(),
                 QStringLiteral("AdnQ"));
        QCOMPARE(again.value(QStringLiteral("windows"), QStringLiteral("sheet")).toString(),
                 QStringLiteral("AdnR"));
        QCOMPARE(again.value(QStringLiteral("other"), QStringLiteral("summary")).toInt(), 7);

        // Without a config folder the values last for the run.
        LocalSettings runOnly;
        QString error;
        QVERIFY(runOnly.setValue(QStringLiteral("windows"), QStringLiteral("summary"), QStringLiteral("x"),
                                 &error));
        QCOMPARE(runOnly.value(QStringLiteral("windows"), QStringLiteral("summary")).toString(),
                 QStringLiteral("x"));
    }

    // A file that cannot be used is left unread, never fatal; the next change writes a good one.
    void unusableFileIgnored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("cut short") << "cut short";
        QTest::newRow("no object") << "array";
        QTest::newRow("too large") << "too large";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a fifo") << "fifo";
    }

    void unusableFileIgnored()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = LocalSettings::FileIn(folder.path());
        if (kind == "cut short")
            QVERIFY(writeFile(path, "{\"windows\": {\"summary\": \"Ad"));
        else if (kind == "array")
            QVERIFY(writeFile(path, "[{\"windows\": {\"summary\": \"AdnQ\"}}]"));
        else if (kind == "too large")
            QVERIFY(writeFile(path, "{\"windows\": {\"summary\": \"" +
                                        QByteArray(LocalSettings::MaxFileBytes, 'A') + "\"}}"));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

        LocalSettings settings(folder.path());
        QVERIFY(!settings.unreadReason().isEmpty());
        QVERIFY(settings.value(QStringLiteral("windows"), QStringLiteral("summary")).isUndefined());
        QString error;
        const bool written = settings.setValue(QStringLiteral("windows"), QStringLiteral("summary"),
                                               QStringLiteral("AdnQ"), &error);
        QCOMPARE(settings.value(QStringLiteral("windows"), QStringLiteral("summary")).toString(),
                 QStringLiteral("AdnQ")); // held for the run in any case
        if (kind == "folder" || kind == "fifo") {
            QVERIFY(!written); // only a regular file is replaced
            QVERIFY(!error.isEmpty());
            return;
        }
        QVERIFY2(written, qPrintable(error));
        const LocalSettings again(folder.path());
        QVERIFY(again.unreadReason().isEmpty());
        QCOMPARE(again.value(QStringLiteral("windows"), QStringLiteral("summary")).toString(),
                 QStringLiteral("AdnQ"));
        QCOMPARE(modeOf(path), 0600);
    }

    // A folder that cannot be made: the change is kept for the run and the caller told why.
    void unwritableFolderReported()
    {
        QTemporaryDir root;
        LocalSettings settings(UnwritableFolder(root.path()));
        QString error;
        QVERIFY(!settings.setValue(QStringLiteral("windows"), QStringLiteral("summary"),
                                   QStringLiteral("AdnQ"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(settings.value(QStringLiteral("windows"), QStringLiteral("summary")).toString(),
                 QStringLiteral("AdnQ"));
    }

    // The columns chosen come back for the same header of the same kind of import only; the
    // newest headers are kept.
    void columnsRememberedByKindAndHeader()
    {
        QTemporaryDir folder;
        const QStringList header = {QStringLiteral("姓名"), QStringLiteral("工号"), QStringLiteral("部门")};
        {
            LocalSettings settings(folder.path());
            ColumnMemory employees(settings, QStringLiteral("employees"));
            QVERIFY(employees.recall(header).isEmpty());
            QString error;
            QVERIFY2(employees.remember(header, QStringLiteral("name=0;staff=1"), &error), qPrintable(error));
            QVERIFY(
                employees.remember(header, QStringLiteral("name=0"), &error)); // replaces the first choice
            QVERIFY(employees.remember({QStringLiteral("姓名")}, QStringLiteral("name=0"), &error));
        }
        LocalSettings settings(folder.path());
        ColumnMemory employees(settings, QStringLiteral("employees"));
        const struct {
            const char* name;
            QStringList headers;
            QString mapping;
        } cases[] = {
            {"same header", header, QStringLiteral("name=0")},
            {"spaces and empty columns at the end",
             {QStringLiteral(" 姓名"), QStringLiteral("工号 "), QStringLiteral("部门"), QString(), QString()},
             QStringLiteral("name=0")},
            {"another order", {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("部门")}, {}},
            {"a column more", header + QStringList{QStringLiteral("备注")}, {}},
            {"a column less", header.mid(0, 2), {}},
        };
        for (const auto& row : cases)
            QVERIFY2(employees.recall(row.headers) == row.mapping, row.name);
        QVERIFY(ColumnMemory(settings, QStringLiteral("punches")).recall(header).isEmpty());

        // Beyond the limit the header chosen longest ago is forgotten.
        QString error;
        for (int n = 0; n < ColumnMemory::MaxHeaders - 1; ++n)
            QVERIFY(employees.remember({QStringLiteral("列%1").arg(n)}, QStringLiteral("name=0"), &error));
        QCOMPARE(employees.recall({QStringLiteral("姓名")}), QStringLiteral("name=0"));
        QVERIFY(employees.recall(header).isEmpty());
    }
};

QTEST_GUILESS_MAIN(LocalSettingsTest)
#include "LocalSettingsTest.moc"
