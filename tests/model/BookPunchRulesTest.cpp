// The book's punch rules on both engines: the defaults until some are stored, stored rules read by
// another book, rules that do not make sense refused, a stored text that is no rules, a failed write.

#include "model/AttendanceBook.h"
#include "support/EngineCases.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString StoredRulesQuery = QStringLiteral("select value from options where name='punch_rules'");

PunchRules changedRules()
{
    PunchRules rules;
    rules.workStart = QTime(8, 30);
    rules.graceMinutes = 10;
    rules.onePunchIsAbsent = true;
    rules.categories[size_t(PunchOutcome::Late)] = NoPunchCategory;
    return rules;
}

} // namespace

class BookPunchRulesTest : public QObject
{
    Q_OBJECT
private:
    EngineCases m_engines;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_engines.start(&error), qPrintable(error));
    }

    void storedAndReadBack_data() { EngineCases::addRows(); }
    void storedAndReadBack()
    {
        const auto store = m_engines.newBook();
        QVERIFY2(store->isReady(), qPrintable(store->error()));
        AttendanceBook book(store->db());
        QString error;
        QVERIFY2(book.load(&error), qPrintable(error));
        QCOMPARE(book.punchRules(), PunchRules());
        QVERIFY(book.punchRulesError().isEmpty());

        QSignalSpy changed(&book, &AttendanceBook::punchRulesChanged);
        QVERIFY2(book.storePunchRules(changedRules(), &error), qPrintable(error));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(book.punchRules(), changedRules());
        AttendanceBook other(store->db());
        QVERIFY(other.load(nullptr));
        QCOMPARE(other.punchRules(), changedRules());

        // Rules that do not make sense together are refused; the stored ones stay.
        PunchRules refused = changedRules();
        refused.workEnd = QTime(8, 0);
        const QStringList stored = store->column(StoredRulesQuery);
        QVERIFY(!book.storePunchRules(refused, &error));
        QVERIFY2(error.contains(QStringLiteral("下班时间")), qPrintable(error));
        QCOMPARE(store->column(StoredRulesQuery), stored);
        QCOMPARE(book.punchRules(), changedRules());
        QCOMPARE(changed.size(), 1);

        // A stored text that is no rules: the defaults, and why, for the window to show.
        QVERIFY(store->exec(QStringLiteral("update options set value=? where name=?"),
                            {QStringLiteral("{\"workStart\":\"9点\"}"), QStringLiteral("punch_rules")}));
        QVERIFY(!other.load(&error));
        QCOMPARE(other.punchRules(), PunchRules());
        QVERIFY2(other.punchRulesError().contains(QStringLiteral("上班时间")),
                 qPrintable(other.punchRulesError()));
        QVERIFY2(other.storePunchRules(changedRules(), &error), qPrintable(error));
        QVERIFY(other.punchRulesError().isEmpty());

        // A write that fails is not taken as done.
        QVERIFY(store->exec(QStringLiteral("drop table options")));
        error.clear();
        QVERIFY(!book.storePunchRules(PunchRules(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(book.punchRules(), changedRules());
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(BookPunchRulesTest)
#include "BookPunchRulesTest.moc"
