/*
 * Drives the legend editor that opens from the main window's legend labels, each test on a fresh
 * app. The checks cover its fixed layout, previews that follow edits live, and colour picking
 * through the app's colour dialog recorder. Saving writes the colorset rows and the eight pictures
 * and updates the labels. Cancelling asks first. A failed picture or row write shows a message,
 * keeps the editor open and leaves rows and pictures as they were. The tests share the TestApp's
 * database, data folder and message box recorder, and set answers before the click that asks.
 */
#include "legend/LegendWindow.h"
#include "admin/WelcomePanel.h"
#include "app/ControlColours.h"
#include "app/Controls.h"
#include "app/GlobalState.h"
#include "legend/ColourPicker.h"
#include "legend/Legend.h"
#include "platform/Bmp.h"
#include "support/TestApp.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vantrel;
using vantrel::test::TestApp;

namespace
{

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList storedRows(const TestApp& app)
{
    // Gives one "colors|caption" string per row in id order, with a NULL caption as empty, so one
    // list comparison catches any stored change.
    return app.query("select colors || '|' || coalesce(biaoti, '') from colorset order by id");
}

// Reads pictures 0 to 8 in order. A missing picture appears as an empty array.
QList<QByteArray> pictures(const TestApp& app)
{
    QList<QByteArray> all;
    for (int n = 0; n <= 8; ++n)
        all.append(readFile(LegendImagePath(app.dataFolder(), n)));
    return all;
}

// Clicks legend label n and returns the first editor child of the main window, or null. The button
// defaults to the left one, and a right click opens the editor too.
LegendWindow* openEditor(TestApp& app, int n, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(app.find<QLabel>(QStringLiteral("标签Q%1").arg(n)), button);
    return app.window().findChild<LegendWindow*>();
}

} // namespace

class LegendWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void opensFromMainLegend()
    {
        TestApp app;
        QVERIFY(app.start());
        // Before anyone logs in, the legend is in front of the welcome panel and can be pressed.
        QVERIFY(app.window().welcomePanel()->isVisible());
        // Hit-testing each label's centre returns the label itself, so nothing lies on top of it
        // while the welcome panel is shown.
        for (int n = 1; n <= 8; ++n) {
            QLabel* label = app.window().legendLabel(n);
            QCOMPARE(app.window().content()->childAt(label->geometry().center()), label);
        }
        LegendWindow* editor = openEditor(app, 4, Qt::RightButton);
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->windowTitle(), QStringLiteral("编辑考勤图例颜色"));
        QCOMPARE(editor->size(), ClientSizeOf(QSize(487, 345)));
        QCOMPARE(editor->preview(8)->geometry(), QRect(32, 220, 52, 16));
        QCOMPARE(editor->findChild<QWidget*>("颜色选择器Q5")->geometry(), QRect(176, 130, 104, 20));
        QCOMPARE(editor->findChild<QWidget*>("编辑框Q6")->geometry(), QRect(371, 161, 80, 18));
        QCOMPARE(editor->findChild<QLabel*>("透明标签16")->geometry(), QRect(307, 18, 64, 16));
        QCOMPARE(editor->saveButton()->objectName(), QStringLiteral("按钮1"));
        QCOMPARE(editor->cancelButton()->text(), QStringLiteral("取消(&E)"));
        // Each of the eight rows of the editor starts from the main label's text and colour.
        for (int n = 1; n <= 8; ++n) {
            QCOMPARE(editor->preview(n)->text(), app.window().legendLabel(n)->text());
            QCOMPARE(BackgroundColour(editor->preview(n)), BackgroundColour(app.window().legendLabel(n)));
            QCOMPARE(editor->picker(n)->colour(), BackgroundColour(app.window().legendLabel(n)));
            QCOMPARE(editor->editBox(n)->text(), app.window().legendLabel(n)->text());
        }
        // Another press brings the open editor forward.
        QCOMPARE(openEditor(app, 1), editor);
        QCOMPARE(app.window().findChildren<LegendWindow*>().size(), 1);

        // Live preview.
        QTest::keyClicks(editor->editBox(2), "X");
        // Typing appends to the existing caption 休假, and the preview shows it at once.
        QCOMPARE(editor->preview(2)->text(), QStringLiteral("休假X"));
        // The picker opens the colour dialog at its colour; a cancel changes nothing.
        QTest::mouseClick(editor->picker(2), Qt::LeftButton);
        QCOMPARE(app.colourDialog.initialColours, QList<QColor>{ColorOf(8454143)});
        QCOMPARE(BackgroundColour(editor->preview(2)), Colorref(8454143));
        app.colourDialog.nextColour = ColorOf(0x123456);
        QTest::mouseClick(editor->picker(2), Qt::LeftButton);
        QCOMPARE(editor->picker(2)->colour(), Colorref(0x123456));
        QCOMPARE(BackgroundColour(editor->preview(2)), Colorref(0x123456));
        // The chosen colour reaches the picker and the preview, but the main label keeps its
        // colour until a save.
        QCOMPARE(BackgroundColour(app.window().legendLabel(2)), Colorref(8454143));
    }

    void saveWithoutChangeRewritesRowsAndPictures()
    {
        TestApp app;
        QVERIFY(app.start());
        const QStringList rows = storedRows(app);
        LegendWindow* editor = openEditor(app, 1);
        // Row 2 is changed after the editor has read the rows.
        app.exec("update colorset set biaoti='changed behind' where id=2");
        // Pictures 1 to 8 are removed so that the save must write them. Picture 0 is read to check
        // that it is left alone.
        for (int n = 1; n <= 8; ++n)
            QVERIFY(QFile::remove(LegendImagePath(app.dataFolder(), n)));
        const QByteArray zero = readFile(LegendImagePath(app.dataFolder(), 0));
        QPointer<LegendWindow> guard(editor);
        // The row changed behind the editor's back is a change made elsewhere: the user is asked,
        // and chooses to keep what the editor shows.
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // Deferred deletes are run, so the guard becomes null if the save closed and deleted the
        // editor.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        QCOMPARE(app.messageBox.shown.size(), 1);
        // takeLast removes this box, so the isEmpty check at the end proves no other box was
        // shown.
        QVERIFY(app.messageBox.shown.takeLast().text.contains(
            QStringLiteral("图例已在另一台电脑或另一个窗口中被修改")));
        // Answering Yes keeps what the editor shows, so every row, row 2 included, matches the
        // rows from before.
        QCOMPARE(storedRows(app), rows);
        QCOMPARE(readFile(LegendImagePath(app.dataFolder(), 0)), zero);
        for (int n = 1; n <= 8; ++n) {
            const QByteArray bytes = readFile(LegendImagePath(app.dataFolder(), n));
            QCOMPARE(bytes.size(), 2550);
            const QImage image = platform::decodeBmp24(bytes);
            QCOMPARE(image.size(), QSize(52, 16));
            // Two corners are black frame pixels. Pixel (1, 14) lies in the fill area and must
            // match the label's colour.
            QCOMPARE(image.pixel(0, 0) & 0xFFFFFF, 0u);
            QCOMPARE(image.pixel(51, 15) & 0xFFFFFF, 0u);
            QCOMPARE(ColorrefOf(QColor(image.pixel(1, 14))), BackgroundColour(app.window().legendLabel(n)));
        }
        QVERIFY(app.messageBox.shown.isEmpty());
    }

    void shortCaptionStoredButNotApplied()
    {
        TestApp app;
        QVERIFY(app.start());
        LegendWindow* editor = openEditor(app, 3);
        // A one-byte caption is stored but not applied to label 3.
        editor->editBox(3)->setText("A");
        editor->picker(3)->chooseColour(0x112233);
        editor->editBox(5)->setText("it's \"ok\"");
        QVERIFY(editor->SaveLegend());
        QCOMPARE(app.query("select biaoti from colorset where id=3"), QStringList{"A"});
        // 0x112233 is stored as the decimal value 1122867.
        QCOMPARE(app.query("select colors from colorset where id=3"), QStringList{"1122867"});
        QCOMPARE(app.query("select biaoti from colorset where id=5"), QStringList{"it's \"ok\""});
        QCOMPARE(app.window().legendLabel(3)->text(), QStringLiteral("请假"));
        QCOMPARE(BackgroundColour(app.window().legendLabel(3)), Colorref(8421631));
        QCOMPARE(app.window().legendLabel(5)->text(), QStringLiteral("it's \"ok\""));
        const QImage three = platform::decodeBmp24(readFile(LegendImagePath(app.dataFolder(), 3)));
        // The picture is written with the new colour even though the label keeps its old one.
        QCOMPARE(ColorrefOf(QColor(three.pixel(1, 14))), Colorref(0x112233));
    }

    void cancelAsksFirst()
    {
        TestApp app;
        QVERIFY(app.start());
        const QStringList rows = storedRows(app);
        const QList<QByteArray> before = pictures(app);
        LegendWindow* editor = openEditor(app, 1);
        editor->editBox(1)->setText("新的");
        editor->picker(1)->chooseColour(0x654321);

        // Answering No keeps the editor open with its unsaved edits.
        app.messageBox.setNextAnswer(platform::Answer::No);
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("是否确认退出设置?"));
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("询问"));
        QCOMPARE(app.messageBox.shown.last().flags, 68);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->preview(1)->text(), QStringLiteral("新的"));
        QCOMPARE(BackgroundColour(editor->preview(1)), Colorref(0x654321));

        // Answering Yes closes the editor without storing anything: rows, pictures and the main
        // label stay as they were.
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        QVERIFY(!editor->isVisible());
        QCOMPARE(storedRows(app), rows);
        QCOMPARE(pictures(app), before);
        QCOMPARE(app.window().legendLabel(1)->text(), QStringLiteral("正常上班"));
        QCOMPARE(BackgroundColour(app.window().legendLabel(1)), Colorref(255));
    }

    void failedPictureWriteKeepsWindowOpen()
    {
        TestApp app;
        QVERIFY(app.start());
        LegendWindow* editor = openEditor(app, 1);
        editor->editBox(4)->setText("早退");
        // Only the write of picture 4 fails. The save returns false, the message names 4.bmp, and
        // the editor keeps the edit.
        app.files.failingPrefixes = {LegendImagePath(app.dataFolder(), 4)};
        QVERIFY(!editor->SaveLegend());
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("提示"));
        QVERIFY(app.messageBox.shown.last().text.contains("4.bmp"));
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->editBox(4)->text(), QStringLiteral("早退"));
    }

    void failedRowWriteStoresNothing()
    {
        TestApp app;
        QVERIFY(app.start());
        const QStringList rows = storedRows(app);
        const QList<QByteArray> before = pictures(app);
        LegendWindow* editor = openEditor(app, 1);
        for (int n = 1; n <= 8; ++n)
            editor->editBox(n)->setText(QStringLiteral("类别%1").arg(n));
        // The trigger aborts the update of row 6 with the text "read only", which the message must
        // carry.
        app.exec("create trigger refuse before update on colorset when new.id=6 "
                 "begin select raise(abort, 'read only'); end");
        QVERIFY(!editor->SaveLegend());
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("提示"));
        QVERIFY(app.messageBox.shown.last().text.contains("read only"));
        QVERIFY(editor->isVisible());
        // Even the rows before row 6 are stored unchanged and no picture is written, so a failed
        // save leaves everything as it was.
        QCOMPARE(storedRows(app), rows);
        QCOMPARE(pictures(app), before);
        QCOMPARE(app.window().legendLabel(1)->text(), QStringLiteral("正常上班"));
    }
};

QTEST_MAIN(LegendWindowTest)
#include "LegendWindowTest.moc"
