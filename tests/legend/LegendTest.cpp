/*
 * Checks the legend's lookups and pictures against a fresh app each time. ColourOfStatus turns a
 * text code into its category's colour, and StatusOfColour turns a colour back into a category.
 * Colorset rows are changed through SQL and the app is then restarted, so the legend is read again
 * at start. Other tests check when a stored caption and colour reach the main window's label, and
 * what colour stands in for a stored value that is no colour. The rest check the 52×16 default
 * bitmaps in the data folder: their bytes, that missing ones are written again, and that a failed
 * write is reported.
 */
#include "legend/Legend.h"
#include "app/ControlColours.h"
#include "app/GlobalState.h"
#include "model/AttendanceBook.h"
#include "platform/Bmp.h"
#include "support/BmpChecks.h"
#include "support/TestApp.h"

#include <QFile>
#include <QTest>

using namespace vantrel;
using vantrel::test::TestApp;

namespace
{

// A 52×16 24-bit BMP has 54 header bytes plus 16 rows of 52 × 3 = 156 bytes, and 156 needs no
// padding: 54 + 2496 = 2550.
constexpr int ImageBytes = 2550;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, so a size or content comparison fails
    // instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isFrame(int x, int y)
{
    // This is the one-pixel border of a 52×16 picture: columns 0 and 51, rows 0 and 15.
    return x == 0 || y == 0 || x == 51 || y == 15;
}

} // namespace

class LegendTest : public QObject
{
    Q_OBJECT
private slots:
    void colourOfStatus_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<uint>("colour");
        // Codes outside 1–8, and text that is not a plain integer, give White. Surrounding spaces
        // are accepted, as " 3 " shows, but fractions and exponents are not.
        QTest::newRow("zero") << "0" << uint(White);
        QTest::newRow("nine") << "9" << uint(White);
        QTest::newRow("negative") << "-1" << uint(White);
        QTest::newRow("letters") << "abc" << uint(White);
        QTest::newRow("empty") << "" << uint(White);
        QTest::newRow("three") << "3" << 8421631u;
        QTest::newRow("spaces around") << " 3 " << 8421631u;
        QTest::newRow("fraction is no category") << "3.9" << uint(White);
        QTest::newRow("exponent is no category") << "1e3" << uint(White);
        QTest::newRow("first") << "1" << 255u;
        QTest::newRow("last") << "8" << 12582847u;
    }
    void colourOfStatus()
    {
        QFETCH(QString, code);
        QFETCH(uint, colour);
        TestApp app;
        QVERIFY(app.start());
        // Each row starts a fresh app, so the legend holds the default colorset rows.
        QCOMPARE(ColourOfStatus(app.window().book()->legend(), code), Colorref(colour));
    }

    void statusOfColour_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<uint>("colour");
        QTest::addColumn<int>("status");
        QTest::newRow("red") << "" << 255u << 1;
        QTest::newRow("green") << "" << 40704u << 5;
        QTest::newRow("white") << "" << uint(White) << 0;
        QTest::newRow("unknown") << "" << 0x123456u << 0;
        // When rows 2 and 6 share a colour, the lowest id wins, giving 2.
        QTest::newRow("shared colour: first wins")
            << "update colorset set colors=1193046 where id in (2,6)" << 1193046u << 2;
        // White normally gives 0, but once row 4 is stored as white, white gives 4.
        QTest::newRow("white category")
            << "update colorset set colors=16777215 where id=4" << uint(White) << 4;
    }
    void statusOfColour()
    {
        QFETCH(QString, change);
        QFETCH(uint, colour);
        QFETCH(int, status);
        TestApp app;
        QVERIFY(app.start());
        if (!change.isEmpty()) {
            app.exec(change);
            // The legend is read at start, so a stored change is seen only after restart.
            QVERIFY(app.restart());
        }
        QCOMPARE(StatusOfColour(app.window().book()->legend(), colour), status);
    }

    // Row 3 is applied to legend label 3 only when its caption has at least two GBK bytes.
    void legendRowCaptionLength_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("applied");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one byte") << "A" << false;
        QTest::newRow("two ascii bytes") << "AB" << true;
        QTest::newRow("one chinese character") << "休" << true;
        QTest::newRow("quotes") << "it's \"x\"" << true;
    }
    void legendRowCaptionLength()
    {
        QFETCH(QString, caption);
        QFETCH(bool, applied);
        TestApp app;
        QVERIFY(app.start());
        // Both the colour and the caption of row 3 are set. The caption decides whether either one
        // reaches label 3.
        app.exec("update colorset set colors=?, biaoti=? where id=3", {0x123456, caption});
        QVERIFY(app.restart());
        QLabel* label = app.find<QLabel>("标签Q3");
        QVERIFY(label);
        // When the caption is too short, neither the text nor the colour is applied: the label
        // keeps its design caption and another colour.
        if (applied) {
            QCOMPARE(label->text(), caption);
            QCOMPARE(BackgroundColour(label), Colorref(0x123456));
        } else {
            QCOMPARE(label->text(), QStringLiteral("缺勤")); // the design caption
            QVERIFY(BackgroundColour(label) != Colorref(0x123456));
        }
        // Label 2 keeps its caption and colour, so the update reached row 3 only.
        QCOMPARE(app.find<QLabel>("标签Q2")->text(), QStringLiteral("休假"));
        QCOMPARE(BackgroundColour(app.find<QLabel>("标签Q2")), Colorref(8454143));
    }

    // A stored colour that is no colour gives the category's default instead of black.
    void storedColourOutOfRange_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<uint>("colour");
        // Stored values from 0 to 0xFFFFFF are used as they are. Anything else, including NULL and
        // text, gives 8421631, the colour ColourOfStatus gives for "3" with the default rows.
        QTest::newRow("black is a colour") << QVariant(0) << 0u;
        QTest::newRow("white is a colour") << QVariant(0xFFFFFF) << 0xFFFFFFu;
        QTest::newRow("negative") << QVariant(-1) << 8421631u;
        QTest::newRow("above white") << QVariant(0x1000000) << 8421631u;
        QTest::newRow("beyond 32 bits") << QVariant(Q_INT64_C(0x1000000FF)) << 8421631u;
        QTest::newRow("NULL") << QVariant() << 8421631u;
        QTest::newRow("text") << QVariant(QStringLiteral("red")) << 8421631u;
    }
    void storedColourOutOfRange()
    {
        QFETCH(QVariant, stored);
        QFETCH(uint, colour);
        TestApp app;
        QVERIFY(app.start());
        // The caption 请假 is long enough to be applied, so the label's colour reflects the stored
        // value.
        app.exec("update colorset set colors=?, biaoti='请假' where id=3", {stored});
        QVERIFY(app.restart());
        QCOMPARE(BackgroundColour(app.find<QLabel>("标签Q3")), Colorref(colour));
        QCOMPARE(ColourOfStatus(app.window().book()->legend(), "3"), Colorref(colour));
    }

    void defaultImages()
    {
        TestApp app;
        QVERIFY(app.start());
        // swatches[n - 1] is the fill colour expected in picture n.
        const QList<QRgb> swatches = {qRgb(255, 0, 0),     qRgb(255, 255, 0),  qRgb(255, 128, 128),
                                      qRgb(192, 192, 192), qRgb(0, 159, 0),    qRgb(0, 136, 255),
                                      qRgb(255, 128, 192), qRgb(191, 255, 191)};
        // Picture 0 is all white. Pictures 1 to 8 have a black frame around a filled area with a
        // caption.
        for (int n = 0; n <= 8; ++n) {
            const QByteArray bytes = readFile(app.dataFolder() + QString::number(n) + ".bmp");
            QCOMPARE(bytes.size(), ImageBytes);
            const QString mismatch = test::Bmp24HeaderMismatch(bytes, QSize(52, 16));
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            const QImage image = platform::decodeBmp24(bytes);
            QCOMPARE(image.size(), QSize(52, 16));
            int black = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 52; ++x) {
                    // The mask drops the alpha byte, so only the RGB value is compared.
                    const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
                    if (n == 0)
                        QCOMPARE(pixel, QRgb(0xFFFFFF));
                    else if (isFrame(x, y))
                        QCOMPARE(pixel, QRgb(0));
                    else if (y == 1 || y >= 13) // rows outside the glyphs
                        QCOMPARE(pixel, swatches[n - 1] & 0xFFFFFF);
                    else
                        black += pixel == 0 ? 1 : 0;
                }
            }
            if (n > 0)
                QVERIFY2(black > 20, "the caption is drawn in black");
        }
    }

    void missingImagesComeBack()
    {
        TestApp app;
        QVERIFY(app.start());
        // The bytes are read before removal, so the restored pictures can be compared with them.
        const QByteArray zero = readFile(LegendImagePath(app.dataFolder(), 0));
        const QByteArray five = readFile(LegendImagePath(app.dataFolder(), 5));
        const QByteArray marker("not a default picture");
        // Picture 3 is overwritten with bytes that are no bitmap. After restart they are still
        // there, so only missing pictures are written again.
        QFile three(LegendImagePath(app.dataFolder(), 3));
        QVERIFY(three.open(QIODevice::WriteOnly));
        three.write(marker);
        three.close();
        QVERIFY(QFile::remove(LegendImagePath(app.dataFolder(), 0)));
        QVERIFY(QFile::remove(LegendImagePath(app.dataFolder(), 5)));
        QVERIFY(app.restart());
        QCOMPARE(readFile(LegendImagePath(app.dataFolder(), 0)), zero);
        QCOMPARE(readFile(LegendImagePath(app.dataFolder(), 5)), five);
        QCOMPARE(readFile(LegendImagePath(app.dataFolder(), 3)), marker);
    }

    void failedImageWriteIsReported()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(QFile::remove(LegendImagePath(app.dataFolder(), 7)));
        // Writes to paths starting with picture 7's path are set to fail, and picture 7 is removed
        // first so that it counts as missing.
        app.files.failingPrefixes = {LegendImagePath(app.dataFolder(), 7)};
        QString error;
        QVERIFY(!WriteMissingLegendImages(app.dataFolder(), &error));
        QVERIFY(error.contains("7.bmp"));
        // A failed write leaves no file behind.
        QVERIFY(!QFile::exists(LegendImagePath(app.dataFolder(), 7)));
    }
};

QTEST_MAIN(LegendTest)
#include "LegendTest.moc"
