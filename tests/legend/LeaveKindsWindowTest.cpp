// The kinds of leave edited from the legend editor: added, renamed and removed through the book,
// a used kind kept with the book's reason.

#include "legend/LeaveKindsWindow.h"
#include "legend/LegendWindow.h"
#include "model/AttendanceBook.h"
#include "support/TestApp.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace vantrel;
using vantrel::test::TestApp;

namespace
{

// Returns the kind names of one category in list order. The tests bind 2, the category the window
// shows once index 1 is chosen.
const QString StoredKinds =
    QStringLiteral("select name from leave_kinds where category=? order by list_order");

// Collects the texts of the window's kind list, top to bottom, to compare with what is stored.
QStringList listed(const LeaveKindsWindow* window)
{
    QStringList names;
    for (int i = 0; i < window->kindList()->count(); ++i)
        names.append(window->kindList()->item(i)->text());
    return names;
}

// Opens the legend editor by clicking legend label 1, then the kinds window from its button.
// Returns null if either window is not found.
LeaveKindsWindow* openKinds(TestApp& app)
{
    QTest::mouseClick(app.window().legendLabel(1), Qt::LeftButton);
    auto* legend = app.window().findChild<LegendWindow*>();
    if (!legend)
        return nullptr;
    QTest::mouseClick(legend->kindsButton(), Qt::LeftButton);
    return app.window().findChild<LeaveKindsWindow*>();
}

} // namespace

class LeaveKindsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void addRenameAndRemove()
    {
        enum Action { Add, Rename, Remove };
        struct Step {
            Action action;
            int row;                     // the kind chosen first
            std::optional<QString> name; // typed, or cancelled
            QStringList stored;          // the category's kinds afterwards
            bool told;                   // a notice was shown
        };
        // These are the category's default kinds in stored order. Row 5 is the first row after
        // them.
        const QStringList defaults{"年假", "调休", "婚假", "产假", "丧假"};
        // The steps run in order and build on each other. The kind added first sits at row 5,
        // which the rename and remove steps choose. The surrounding spaces in " 探亲假 " are not
        // stored.
        const Step steps[] = {
            {Add, -1, QStringLiteral(" 探亲假 "), defaults + QStringList{"探亲假"}, false},
            {Add, -1, QStringLiteral("年假"), defaults + QStringList{"探亲假"}, true}, // taken
            {Add, -1, std::nullopt, defaults + QStringList{"探亲假"}, false},          // cancelled
            {Rename, 5, QStringLiteral("探亲"), defaults + QStringList{"探亲"}, false},
            {Rename, 5, QStringLiteral("调休"), defaults + QStringList{"探亲"}, true}, // taken
            {Remove, 5, std::nullopt, defaults, false},
        };
        TestApp app;
        QVERIFY(app.start());
        LeaveKindsWindow* window = openKinds(app);
        QVERIFY(window);
        // Index 1 of the category list shows category 2, the one the query is bound to.
        window->categoryList()->setCurrentIndex(1);
        QCOMPARE(window->shownCategory(), 2);
        QCOMPARE(listed(window), defaults);
        for (const Step& step : steps) {
            // Clearing before each step lets the count below reflect only that step's boxes.
            app.messageBox.shown.clear();
            window->kindList()->setCurrentRow(step.row);
            // std::nullopt answers the input box with a cancel.
            app.inputBox.setNextAnswer(step.name);
            QPushButton* button = step.action == Add      ? window->addButton()
                                  : step.action == Rename ? window->renameButton()
                                                          : window->removeButton();
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(app.query(StoredKinds, {2}), step.stored);
            QCOMPARE(listed(window), step.stored);
            // Remove always shows one box, its confirmation. Add and Rename show one only when the
            // name is taken.
            QCOMPARE(app.messageBox.shown.size(), step.action == Remove ? 1 : int(step.told)); // Remove asks
        }
        // Every window follows: the book holds what was stored.
        QCOMPARE(int(app.window().book()->leaveKinds().size()), int(defaults.size()) + 2);
    }

    void usedKindIsKept()
    {
        TestApp app;
        QVERIFY(app.start());
        AttendanceBook& book = *app.window().book();
        // annual stays 0 if no kind named 年假 is listed.
        int annual = 0;
        for (const LeaveKind& kind : book.leaveKinds()) {
            if (kind.name == QStringLiteral("年假"))
                annual = kind.id;
        }
        QString error;
        QVERIFY2(
            book.setDays({{QStringLiteral("小张"), QDate(2015, 3, 11), 2, std::nullopt, annual}}, &error),
            qPrintable(error));
        LeaveKindsWindow* window = openKinds(app);
        QVERIFY(window);
        window->categoryList()->setCurrentIndex(1);
        window->kindList()->setCurrentRow(0);
        QTest::mouseClick(window->removeButton(), Qt::LeftButton); // "是否删除…" answered Yes
        // Two boxes are shown: the confirmation, then the refusal carrying the book's reason after
        // the prefix "假别没有保存：".
        QCOMPARE(app.messageBox.shown.size(), 2);
        QVERIFY(app.messageBox.shown.last().text.startsWith(QStringLiteral("假别没有保存：\n")));
        // The used kind stays both in the table and first in the window's list.
        QVERIFY(app.query(StoredKinds, {2}).contains(QStringLiteral("年假")));
        QCOMPARE(listed(window).first(), QStringLiteral("年假"));
    }
};

QTEST_MAIN(LeaveKindsWindowTest)
#include "LeaveKindsWindowTest.moc"
