// After a change of the holidays or the weekend, the recorded days that no longer fit the calendar
// are listed, and each can be gone to in the team sheet.

#include "admin/LoginWindow.h"
#include "app/MainWindow.h"
#include "holidays/BuiltInImportWindow.h"
#include "holidays/ConflictsWindow.h"
#include "holidays/HolidaysWindow.h"
#include "model/Session.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"
#include "support/TestApp.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Wraps the events in a VCALENDAR with CRLF line ends, as iCalendar requires.
QByteArray calendarFile(const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//CN\r\n" + events + "END:VCALENDAR\r\n";
}

// Builds an all-day event whose UID is the date itself, so the events of one file need distinct
// dates.
QByteArray dayEvent(const QByteArray& day, const QByteArray& summary)
{
    return "BEGIN:VEVENT\r\nUID:" + day + "\r\nDTSTART;VALUE=DATE:" + day + "\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\n";
}

QStringList listed(HolidaysWindow* editor)
{
    // Runs pending events first so the conflict lists have caught up with the change that was just
    // made.
    QApplication::processEvents();
    QStringList texts;
    for (ConflictsWindow* list : editor->findChildren<ConflictsWindow*>()) {
        // Hidden conflict windows are skipped, so only the lists shown to the user count.
        if (!list->isVisible())
            continue;
        for (int row = 0; row < list->list()->count(); ++row)
            texts.append(list->list()->item(row)->text());
    }
    return texts;
}

} // namespace

class CalendarConflictsTest : public QObject
{
    Q_OBJECT
private slots:
    void changesListTheDaysInConflict_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("listed");
        // The clock stands on Wednesday 11 March 2015. 甲 worked on Thursday the 5th, 乙 has no record.
        QTest::newRow("import: a day off over a record, a working Saturday left blank")
            << "import"
            << QStringList{"甲 2015年03月05日（星期四） 已记录为“正常上班”，现在是休息日",
                           "甲 2015年03月07日（星期六） 现在是工作日，还没有记录",
                           "乙 2015年03月07日（星期六） 现在是工作日，还没有记录"};
        // Into a book without 2015's holidays: Saturday 28 February became a working day, 18 to 24
        // February days off without records, Sundays 4 January and 15 February recorded working days.
        QTest::newRow("the built-in holidays imported")
            << "built-in"
            << QStringList{"甲 2015年02月28日（星期六） 现在是工作日，还没有记录",
                           "乙 2015年02月28日（星期六） 现在是工作日，还没有记录"};
        // A new day off after the clock's date has no records to clash with, so nothing is listed.
        QTest::newRow("a day off in the future without records") << "future" << QStringList{};
        // Ticking Sunday's box makes Sunday a workday; only 1 and 8 March are listed, because
        // January and February Sundays are recorded and 15 March is after the clock.
        QTest::newRow("Sunday becomes a workday: the passed Sundays")
            << "weekend"
            << QStringList{"甲 2015年03月01日（星期日） 现在是工作日，还没有记录",
                           "乙 2015年03月01日（星期日） 现在是工作日，还没有记录",
                           "甲 2015年03月08日（星期日） 现在是工作日，还没有记录",
                           "乙 2015年03月08日（星期日） 现在是工作日，还没有记录"};
    }

    void changesListTheDaysInConflict()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, listed);
        TestApp app;
        QVERIFY(app.start());
        // The team is stored as one CRLF-separated list of names.
        app.exec(QStringLiteral("update namess set namelists=?"), {QStringLiteral("甲\r\n乙\r\n")});
        // 甲's record for 5 March has info '1', which the import case lists as "正常上班".
        app.exec(QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values "
                                "('甲', '2015/03/05', '1', '', '2015-03-05 00:00:00')"));
        // Sundays in January and February are recorded for both, so only March's count.
        for (const char* day : {"2015/01/04", "2015/01/11", "2015/01/18", "2015/01/25", "2015/02/01",
                                "2015/02/08", "2015/02/15", "2015/02/22"}) {
            for (const char* name : {"甲", "乙"})
                app.exec(QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values "
                                        "(?, ?, '1', '', '2015-01-01 00:00:00')"),
                         {QString::fromUtf8(name), QString::fromLatin1(day)});
        }
        // The built-in case empties the holidays before the book loads, so 2015 has none of its
        // own.
        if (change == QLatin1String("built-in"))
            app.exec(QStringLiteral("delete from holidays"));
        // Reloads the book so it sees the rows inserted directly into the database.
        app.window().book()->load(nullptr);
        UnlockMainWindow(app.window());
        app.tasks.runPending();
        MainWindow& window = app.window();
        window.findChild<QAction*>(QStringLiteral("actionHolidays"))->trigger();
        auto* editor = window.findChild<HolidaysWindow*>();
        QVERIFY(editor);
        editor->yearBox()->setValue(2015);

        if (change == QLatin1String("import")) {
            const QString path = app.root() + QStringLiteral("/调休.ics");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 5 March becomes a day off over 甲's record, and Saturday 7 March becomes a working
            // day with no records.
            file.write(calendarFile(dayEvent("20150305", "调休") + dayEvent("20150307", "补班")));
            file.close();
            QVERIFY(editor->importFile(path));
        } else if (change == QLatin1String("built-in")) {
            editor->builtInButton()->click();
            auto* import = editor->findChild<BuiltInImportWindow*>();
            QVERIFY(import);
            import->importButton()->click();
        } else if (change == QLatin1String("future")) {
            editor->dayBox()->setDate(QDate(2015, 12, 25));
            editor->titleEdit()->setText(QStringLiteral("公司庆典"));
            editor->addButton()->click();
        } else {
            // Toggles Sunday's weekend box.
            editor->weekendBox(7)->click();
        }
        // The global qualifier is needed because the local QStringList named listed hides the
        // helper.
        QCOMPARE(::listed(editor), listed);
        // With nothing listed there is no row to go to.
        if (listed.isEmpty())
            return;

        // 转到 shows the chosen day in the team sheet, alone selected.
        ConflictsWindow* conflicts = editor->findChild<ConflictsWindow*>();
        // Chooses the last row; the checks below take conflicts().last() as that row's conflict,
        // so the list follows conflicts()' order.
        conflicts->list()->setCurrentRow(int(listed.size()) - 1);
        conflicts->goButton()->click();
        SheetWindow* sheet = window.findChild<SheetWindow*>();
        QVERIFY(sheet && sheet->isVisible());
        const CalendarConflict& last = conflicts->conflicts().last();
        // The sheet opens on the month of the chosen day.
        QCOMPARE(sheet->month().first(), QDate(last.day.year(), last.day.month(), 1));
        const SheetCell cell = sheet->view()->currentCell();
        QCOMPARE(sheet->month().employees().at(cell.row), last.employee);
        QCOMPARE(sheet->month().dateOf(cell.day), last.day);
        // The chosen cell must be the only one selected.
        QCOMPARE(sheet->view()->selection().count(), 1);
    }
};

QTEST_MAIN(CalendarConflictsTest)
#include "CalendarConflictsTest.moc"
