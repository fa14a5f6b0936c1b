#include "app/ErrorText.h"
#include "platform/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

namespace
{

const QString Detail = QStringLiteral("No space left on device");

// The explanation comes first, the technical detail last, after its heading.
void verifyExplainedFirst(const QString& text, const QString& explanation, const QString& detail)
{
    QVERIFY2(text.startsWith(explanation), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("详细信息：") + detail), qPrintable(text));
}

} // namespace

class ErrorTextTest : public QObject
{
    Q_OBJECT
private slots:
    void fileErrors_data()
    {
        QTest::addColumn<QFileDevice::FileError>("fault");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("disk full") << QFileDevice::ResourceError << QStringLiteral("磁盘已满");
        QTest::newRow("no permission") << QFileDevice::PermissionsError << QStringLiteral("没有写入权限");
        QTest::newRow("cannot open") << QFileDevice::OpenError << QStringLiteral("无法创建或打开文件");
        QTest::newRow("short write") << QFileDevice::WriteError << QStringLiteral("文件没有写完整");
        QTest::newRow("cannot replace") << QFileDevice::RenameError << QStringLiteral("无法替换原有文件");
        QTest::newRow("unreadable") << QFileDevice::ReadError << QStringLiteral("文件无法读取");
        QTest::newRow("anything else") << QFileDevice::FatalError << QStringLiteral("文件操作失败");
    }
    void fileErrors()
    {
        QFETCH(QFileDevice::FileError, fault);
        QFETCH(QString, explanation);
        verifyExplainedFirst(FileErrorText(fault, Detail), explanation, Detail);
    }

    void noErrorAndNoDetail()
    {
        QCOMPARE(FileErrorText(QFileDevice::NoError, Detail), Detail);
        QCOMPARE(FileErrorText(QFileDevice::OpenError, QStringLiteral("  ")),
                 FileErrorText(QFileDevice::OpenError, QString()));
        QVERIFY(!FileErrorText(QFileDevice::OpenError, QString()).contains(QStringLiteral("详细信息")));
    }

    // The system's own failures land on the right explanation.
    void realFileFailuresAreExplained()
    {
        QTemporaryDir dir;
        QString error;
        const QString missingFolder = dir.filePath(QStringLiteral("missing/report.htm"));
        QVERIFY(!platform::Files::instance().writeWhole(missingFolder, "x", &error));
        QVERIFY2(error.startsWith(QStringLiteral("无法创建或打开文件")), qPrintable(error));

        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("this machine has no /dev/full");
        QCOMPARE(full.write(QByteArray(4096, 'x')), qint64(-1));
        QVERIFY(FileErrorText(full.error(), full.errorString()).startsWith(QStringLiteral("磁盘已满")));
    }
};

QTEST_GUILESS_MAIN(ErrorTextTest)
#include "ErrorTextTest.moc"
