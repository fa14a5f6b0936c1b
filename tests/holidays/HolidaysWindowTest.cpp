// The holiday editor stores a change only over the holidays it started from: a change made
// meanwhile by another PC or window is shown, and the user keeps it or stores over it.

#include "holidays/HolidaysWindow.h"
#include "holidays/BuiltInImportWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "support/TestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString RowsQuery =
    QStringLiteral("select myday || ' ' || kind || ' ' || title from holidays order by myday");
const QString WeekendQuery = QStringLiteral("select value from options where name='weekend'");
// The holidays a new book starts with, removed by the cases that work on days of their own.
const QString RemoveNewBookHolidays = QStringLiteral("delete from holidays");

// The rows the editor's table shows, as RowsQuery gives them.
QStringList shownRows(const HolidaysWindow& editor)
{
    QStringList rows;
    const QTableWidget* table = editor.table();
    for (int row = 0; row < table->rowCount(); ++row) {
        const int kind = table->item(row, 1)->text() == HolidayKindText(HolidayKind::WorkingDay) ? 2 : 1;
        rows.append(QStringLiteral("%1 %2 %3")
                        .arg(table->item(row, 0)->text())
                        .arg(kind)
                        .arg(table->item(row, 2)->text()));
    }
    return rows;
}

QString shownWeekend(const HolidaysWindow& editor)
{
    QStringList days;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (editor.weekendBox(weekday)->isChecked())
            days.append(QString::number(weekday));
    }
    return days.join(u',');
}

} // namespace

class HolidaysWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void opensOnlyAfterLogin();
    void changeMadeElsewhereIsShown_data();
    void changeMadeElsewhereIsShown();
    void importsBuiltInHolidaysAfterShowingTheChanges();
    void editsTheStatutoryFlag();
    void newBookHasThisAndNextYearsHolidays();
};

void HolidaysWindowTest::opensOnlyAfterLogin()
{
    TestApp app;
    QVERIFY(app.start());
    MainWindow& window = app.window();
    QVERIFY(!OpenHolidayEditor(*window.book(), window.localSettings(), window.session(), &window));
    QVERIFY(!window.findChild<HolidaysWindow*>());
    window.session().logIn();
    HolidaysWindow* editor =
        OpenHolidayEditor(*window.book(), window.localSettings(), window.session(), &window);
    QVERIFY(editor && editor->isVisible() && editor->parentWidget() == &window);
    QCOMPARE(OpenHolidayEditor(*window.book(), window.localSettings(), window.session(), &window), editor);
}

void HolidaysWindowTest::changeMadeElsewhereIsShown_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QStringList>("rows_after");
    QTest::addColumn<QString>("weekend_after");

    const QString newYear = QStringLiteral("2025-01-01 1 元旦");
    const QString theirs = QStringLiteral("2025-05-01 1 劳动节");
    const QString mine = QStringLiteral("2025-10-01 1 国庆节");
    QTest::newRow("add, keep theirs") << "add" << false << QStringList{newYear, theirs} << "6,7";
    QTest::newRow("add, overwrite") << "add" << true << QStringList{newYear, theirs, mine} << "6,7";
    QTest::newRow("change, keep theirs") << "change" << false << QStringList{newYear, theirs} << "6,7";
    QTest::newRow("change, overwrite") << "change" << true << QStringList{theirs, mine} << "6,7";
    QTest::newRow("remove, keep theirs") << "remove" << false << QStringList{newYear, theirs} << "6,7";
    QTest::newRow("remove, overwrite") << "remove" << true << QStringList{theirs} << "6,7";
    QTest::newRow("weekend, keep theirs") << "weekend" << false << QStringList{newYear, theirs} << "6,7";
    QTest::newRow("weekend, overwrite") << "weekend" << true << QStringList{newYear, theirs} << "6";
}

void HolidaysWindowTest::changeMadeElsewhereIsShown()
{
    QFETCH(QString, action);
    QFETCH(bool, overwrite);
    QFETCH(QStringList, rows_after);
    QFETCH(QString, weekend_after);
    TestApp app;
    QVERIFY(app.start());
    app.exec(RemoveNewBookHolidays);
    app.exec(QStringLiteral("insert into holidays (myday, kind, title) values ('2025-01-01', 1, '元旦')"));
    MainWindow& window = app.window();
    window.session().logIn();
    HolidaysWindow* editor =
        OpenHolidayEditor(*window.book(), window.localSettings(), window.session(), &window);
    QVERIFY(editor);
    editor->yearBox()->setValue(2025);
    QCOMPARE(editor->table()->rowCount(), 1);

    // Another PC adds a day while the editor is open.
    app.exec(QStringLiteral("insert into holidays (myday, kind, title) values ('2025-05-01', 1, '劳动节')"));
    app.messageBox.setNextAnswer(overwrite ? platform::Answer::Yes : platform::Answer::No);
    editor->dayBox()->setDate(QDate(2025, 10, 1));
    editor->titleEdit()->setText(QStringLiteral("国庆节"));
    if (action == QStringLiteral("add")) {
        editor->addButton()->click();
    } else if (action == QStringLiteral("weekend")) {
        editor->weekendBox(7)->click();
    } else {
        editor->table()->setCurrentCell(0, 0);
        // Choosing the row shows its values: the new ones are entered after.
        editor->dayBox()->setDate(QDate(2025, 10, 1));
        editor->titleEdit()->setText(QStringLiteral("国庆节"));
        (action == QStringLiteral("change") ? editor->changeButton() : editor->removeButton())->click();
    }

    QCOMPARE(app.messageBox.shown.size(), 1);
    QVERIFY2(app.messageBox.shown.last().text.contains(QStringLiteral("已在另一台电脑或另一个窗口中被修改")),
             qPrintable(app.messageBox.shown.last().text));
    QCOMPARE(app.query(RowsQuery), rows_after);
    QCOMPARE(app.query(WeekendQuery), QStringList{weekend_after});
    // The editor, the book and so every other window show what is stored.
    QCOMPARE(shownRows(*editor), rows_after);
    QCOMPARE(shownWeekend(*editor), weekend_after);
    QCOMPARE(window.book()->holidays().isDayOff(QDate(2025, 5, 1)), true);
    QCOMPARE(window.book()->holidays().isWeekend(QDate(2025, 1, 5)), weekend_after.contains(u'7'));
}

// 导入法定节假日 lists what the import would change and stores nothing until 导入; then the year's
// rows are the built-in ones, statutory days marked.
void HolidaysWindowTest::importsBuiltInHolidaysAfterShowingTheChanges()
{
    TestApp app;
    QVERIFY(app.start());
    app.exec(RemoveNewBookHolidays);
    // A working Saturday of the built-in table stored as a day off, and a day as the table has it.
    app.exec(QStringLiteral("insert into holidays (myday, kind, title) values ('2026-02-14', 1, '春节')"));
    app.exec(QStringLiteral(
        "insert into holidays (myday, kind, title, statutory) values ('2026-01-01', 1, '元旦', 1)"));
    MainWindow& window = app.window();
    window.session().logIn();
    HolidaysWindow* editor =
        OpenHolidayEditor(*window.book(), window.localSettings(), window.session(), &window);
    QVERIFY(editor);
    // A year without rows that the program carries is offered.
    for (int year : {2026, 2027, 2025}) {
        editor->yearBox()->setValue(year);
        QCOMPARE(editor->offerButton()->isVisibleTo(editor), year == 2025);
    }
    editor->yearBox()->setValue(2026);
    editor->builtInButton()->click();
    auto* import = editor->findChild<BuiltInImportWindow*>();
    QVERIFY(import && import->isVisible());
    QCOMPARE(import->checkedYears(), QList<int>{2026});
    QCOMPARE(import->yearList()->count(), 20);
    BuiltInHolidays builtIn;
    QString error;
    QVERIFY(builtIn.load(&error));
    const int builtInRows = int(builtIn.daysOfYear(2026).size());
    // 1 Jan is there already; 14 Feb changes its kind.
    QCOMPARE(import->changeTable()->rowCount(), builtInRows - 1);
    QCOMPARE(import->plan().kindsLost.size(), 1);
    QCOMPARE(import->changeTable()->item(0, 0)->text(), QStringLiteral("2026-01-02"));
    QVERIFY2(import->summaryLabel()->text().contains(QStringLiteral("其中 1 天现有的类型将被改变")),
             qPrintable(import->summaryLabel()->text()));
    QCOMPARE(app.query(QStringLiteral("select count(*) from holidays")), QStringList{"2"});

    // Another year ticked and unticked again changes the list both ways.
    import->setYearChecked(2025, true);
    QCOMPARE(import->changeTable()->rowCount(), builtInRows - 1 + int(builtIn.daysOfYear(2025).size()));
    import->setYearChecked(2025, false);
    QCOMPARE(import->changeTable()->rowCount(), builtInRows - 1);

    import->importButton()->click();
    QVERIFY(!import->isVisible());
    QTRY_VERIFY(!editor->findChild<BuiltInImportWindow*>());
    QCOMPARE(app.query(QStringLiteral("select count(*) from holidays")),
             QStringList{QString::number(builtInRows)});
    const QString flags =
        QStringLiteral("select myday || ' ' || kind || ' ' || statutory from holidays "
                       "where myday in ('2026-02-14', '2026-02-15', '2026-02-16', '2026-10-04') "
                       "order by myday");
    QCOMPARE(app.query(flags),
             (QStringList{"2026-02-14 2 0", "2026-02-15 1 0", "2026-02-16 1 1", "2026-10-04 1 0"}));
    QVERIFY(window.book()->holidays().isStatutoryHoliday(QDate(2026, 2, 17)));
    QCOMPARE(editor->table()->rowCount(), builtInRows);
    QVERIFY2(app.messageBox.shown.last().text.contains(QString::number(builtInRows - 1)),
             qPrintable(app.messageBox.shown.last().text));

    // Nothing left to import for the year.
    editor->builtInButton()->click();
    import = editor->findChild<BuiltInImportWindow*>();
    QCOMPARE(import->changeTable()->rowCount(), 0);
    QVERIFY(!import->importButton()->isEnabled());
}

void HolidaysWindowTest::editsTheStatutoryFlag()
{
    TestApp app;
    QVERIFY(app.start());
    app.exec(RemoveNewBookHolidays);
    app.exec(QStringLiteral("insert into holidays (myday, kind, title) values ('2025-10-01', 1, '国庆节')"));
    MainWindow& window = app.window();
    window.session().logIn();
    HolidaysWindow* editor =
        OpenHolidayEditor(*window.book(), window.localSettings(), window.session(), &window);
    QVERIFY(editor);
    editor->yearBox()->setValue(2025);
    editor->table()->setCurrentCell(0, 0);
    QVERIFY(!editor->statutoryBox()->isChecked());
    editor->statutoryBox()->setChecked(true);
    editor->changeButton()->click();
    QCOMPARE(app.query(QStringLiteral("select statutory from holidays")), QStringList{"1"});
    QCOMPARE(editor->table()->item(0, 3)->text(), QStringLiteral("法定"));
    // A working day is never statutory.
    editor->table()->setCurrentCell(0, 0);
    QVERIFY(editor->statutoryBox()->isChecked());
    editor->kindBox()->setCurrentIndex(editor->kindBox()->findData(int(HolidayKind::WorkingDay)));
    QVERIFY(!editor->statutoryBox()->isEnabled());
    editor->changeButton()->click();
    QCOMPARE(app.query(QStringLiteral("select kind || ' ' || statutory from holidays")), QStringList{"2 0"});
    QCOMPARE(editor->table()->item(0, 3)->text(), QString());
}

// A new book starts with the built-in holidays of the clock's year and the next, statutory days
// marked; a book that exists is left as it is.
void HolidaysWindowTest::newBookHasThisAndNextYearsHolidays()
{
    TestApp app; // the clock stands in 2015
    QVERIFY(app.start());
    BuiltInHolidays builtIn;
    QString error;
    QVERIFY2(builtIn.load(&error), qPrintable(error));
    const QList<Holiday> expected = builtIn.daysOfYear(2015) + builtIn.daysOfYear(2016);
    QVERIFY(!expected.isEmpty());
    const HolidayCalendar& calendar = app.window().book()->holidays();
    QCOMPARE(calendar.holidaysOfYear(2015) + calendar.holidaysOfYear(2016), expected);
    QCOMPARE(app.query(QStringLiteral("select count(*) from holidays")),
             QStringList{QString::number(expected.size())});
    QVERIFY(calendar.isStatutoryHoliday(QDate(2015, 2, 19))); // 春节
    QVERIFY(calendar.isWorkday(QDate(2015, 2, 28)));          // a Saturday worked for it

    app.exec(RemoveNewBookHolidays);
    QVERIFY(app.restart());
    QCOMPARE(app.query(QStringLiteral("select count(*) from holidays")), QStringList{"0"});
}

QTEST_MAIN(HolidaysWindowTest)
#include "HolidaysWindowTest.moc"
