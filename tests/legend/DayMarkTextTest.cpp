// A day's mark in words for the cells' tool tips: a whole day says its kind, a split day names
// both halves with their kinds; a plain day says nothing.

#include "legend/DayMarkText.h"

#include <QTest>

using namespace vantrel;

class DayMarkTextTest : public QObject
{
    Q_OBJECT
private slots:
    void words()
    {
        LegendEntries legend{};
        legend[0].caption = QStringLiteral("正常上班");
        legend[1].caption = QStringLiteral("请假");
        legend[5].caption = QStringLiteral("普通加班");
        const LeaveKinds kinds{{7, 2, QStringLiteral("事假")}, {9, 2, QStringLiteral("年假")}};
        const struct {
            const char* name;
            DayMark mark;
            QString words;
        } cases[] = {
            {"plain day", {{1, 0}, {}}, QString()},
            {"no mark", {{0, 0}, {}}, QString()},
            {"whole day with a kind", {{2, 9}, {}}, QStringLiteral("请假·年假")},
            {"split day", {{2, 7}, HalfMark{1, 0}}, QStringLiteral("上午 请假·事假，下午 正常上班")},
            {"afternoon alone", {{0, 0}, HalfMark{6, 0}}, QStringLiteral("上午 未标记，下午 普通加班")},
            {"kind no longer listed",
             {{2, 4}, HalfMark{2, 9}},
             QStringLiteral("上午 请假·假别 4，下午 请假·年假")},
        };
        for (const auto& c : cases)
            QVERIFY2(DayMarkText(c.mark, legend, kinds) == c.words, c.name);
    }
};

QTEST_GUILESS_MAIN(DayMarkTextTest)
#include "DayMarkTextTest.moc"
