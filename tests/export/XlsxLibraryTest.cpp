/*
 * Checks that the XLSX writer library is found and loaded at run time. XlsxLibrary hands back a
 * table of resolved functions, and a second call returns the same table. ResolveXlsxFunctions,
 * given a library that is missing or lacks the expected functions, returns false and fills a
 * Chinese message that names the problem and points to CSV or PDF.
 */
#include "export/XlsxLibrary.h"

#include <QLibrary>
#include <QTest>

using namespace vantrel;

class XlsxLibraryTest : public QObject
{
    Q_OBJECT
private slots:
    void theSystemsLibraryLoads()
    {
        QString error;
        // An error is asked for so that a failed load prints the library's own message through
        // QVERIFY2.
        const XlsxFunctions* functions = XlsxLibrary(&error);
        QVERIFY2(functions, qPrintable(error));
        // A second call must return the very same pointer, so the functions are resolved once and
        // then reused.
        QCOMPARE(XlsxLibrary(&error), functions);
    }

    // A library that is missing or is not the XLSX library is named in a message in Chinese.
    void anUnusableLibraryIsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << QStringLiteral("/nowhere/libxlsxwriter.so") << -1
                                 << QStringLiteral("无法载入写 XLSX 文件所需的程序库");
        // Qt6Core loads, but it has none of the XLSX functions, so resolution fails on a missing
        // symbol rather than on loading.
        QTest::newRow("another library")
            << QStringLiteral("Qt6Core") << 6 << QStringLiteral("缺少函数 workbook_new_opt");
    }
    void anUnusableLibraryIsReported()
    {
        QFETCH(QString, name);
        QFETCH(int, version);
        QFETCH(QString, says);
        QLibrary library(name, version);
        XlsxFunctions functions;
        QString error;
        QVERIFY(!ResolveXlsxFunctions(library, &functions, &error));
        QVERIFY2(error.contains(says), qPrintable(error));
        // Both failure cases must point the user to CSV or PDF as the way out.
        QVERIFY2(error.contains(QStringLiteral("CSV 或 PDF")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(XlsxLibraryTest)
#include "XlsxLibraryTest.moc"
