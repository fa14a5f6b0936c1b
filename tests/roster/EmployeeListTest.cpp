/*
 * Checks that RosterNames splits roster text on CRLF, dropping empty lines but keeping duplicates,
 * spaces and quotes. Through a started TestApp, it also checks that the main window's employee
 * list shows the stored roster. StoreRoster and LoadRoster round-trip the text in the namess
 * table, report a failed update with its reason, and leave the records closed either way.
 */
#include "roster/EmployeeList.h"
#include "model/AttendanceBook.h"
#include "support/TestApp.h"
#include "support/TestDatabase.h"

#include <QListWidget>
#include <QTest>

using namespace vantrel;
using vantrel::test::TestApp;

class EmployeeListTest : public QObject
{
    Q_OBJECT
private slots:
    void rosterNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // A single name with no line break after it still counts as a name.
        QTest::newRow("template, no closing break") << "小张" << QStringList{"小张"};
        QTest::newRow("write form") << "小张\r\n小李\r\n" << QStringList{"小张", "小李"};
        QTest::newRow("empty line skipped") << "甲\r\n\r\n乙\r\n" << QStringList{"甲", "乙"};
        QTest::newRow("last without break") << "甲\r\n乙" << QStringList{"甲", "乙"};
        QTest::newRow("duplicates kept") << "甲\r\n甲\r\n" << QStringList{"甲", "甲"};
        QTest::newRow("only breaks") << "\r\n\r\n" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
        // A line holding only a space is not empty, so it is kept as a name. Quotes are kept as
        // written.
        QTest::newRow("spaces and quotes are names") << " \r\nO'Neil \"Jo\"\r\n"
                                                     << QStringList{" ", "O'Neil \"Jo\""};
    }
    void rosterNames()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(RosterNames(text), names);
    }

    void newDatabaseShowsTemplateName()
    {
        TestApp app;
        QVERIFY(app.start());
        auto* list = app.find<QListWidget>("超级列表框1");
        QVERIFY(list);
        QCOMPARE(test::ItemTexts(list), QStringList{"小张"});
        QVERIFY(!list->isEnabled());
        QVERIFY(list->selectedItems().isEmpty());
        // Each list item carries an icon, which is drawn at 24 by 24.
        QVERIFY(!list->item(0)->icon().isNull());
        QCOMPARE(list->item(0)->icon().pixmap(24, 24).size(), QSize(24, 24));
    }

    void listFollowsStoredText()
    {
        TestApp app;
        QVERIFY(app.start());
        // The list is filled from the stored text at startup, so the stored text only shows after
        // a restart.
        app.exec("update namess set namelists=?", {"甲\r\n\r\n乙\r\n甲"});
        QVERIFY(app.restart());
        QCOMPARE(test::ItemTexts(app.window().employeeList()), (QStringList{"甲", "乙", "甲"}));
    }

    void storeRoster()
    {
        TestApp app;
        QVERIFY(app.start());
        RecordSet& records = app.window().book()->records();
        QString error;
        // Storing empty text puts back the single template name 小张 rather than an empty roster.
        QVERIFY(StoreRoster(records, "", &error));
        QCOMPARE(app.query("select namelists from namess"), QStringList{"小张"});
        const QString text = "O'Neil\r\n\"x\" or 1=1\r\n";
        // Quotes and SQL-looking text must come back byte for byte, both from a direct query and
        // from LoadRoster.
        QVERIFY(StoreRoster(records, text, &error));
        QCOMPARE(app.query("select namelists from namess"), QStringList{text});
        QCOMPARE(LoadRoster(records), text);
        // The record set is closed again after storing and loading, so no open handle is left
        // between calls.
        QVERIFY(!records.isOpen());
    }

    void failedStoreIsReported()
    {
        TestApp app;
        QVERIFY(app.start());
        // The trigger makes every update of namess abort with the message 'read only', which must
        // reach the error text.
        app.exec("create trigger refuse before update on namess begin select raise(abort, 'read only'); end");
        QString error;
        QVERIFY(!StoreRoster(app.window().book()->records(), "甲\r\n", &error));
        QVERIFY(error.contains("read only"));
        // The failed update leaves the stored roster as it was, and the record set is still closed
        // afterwards.
        QCOMPARE(app.query("select namelists from namess"), QStringList{"小张"});
        QVERIFY(!app.window().book()->records().isOpen());
    }
};

QTEST_MAIN(EmployeeListTest)
#include "EmployeeListTest.moc"
