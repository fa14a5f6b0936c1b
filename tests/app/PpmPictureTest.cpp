// The program's own reader for the PPM pictures it carries, checked against Qt's image reader
// where Qt reads the format, and on headers and pixel data that are wrong or cut short.

#include "app/PpmPicture.h"

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTest>

using namespace vantrel;

class PpmPictureTest : public QObject
{
    Q_OBJECT

private slots:
    void readsPictures_data();
    void readsPictures();
    void refusesBrokenPictures_data();
    void refusesBrokenPictures();
    void carriedPicturesMatchQtsReader();
};

void PpmPictureTest::readsPictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("last"); // the bottom right pixel

    // Nine bytes make three RGB pixels, and the last three bytes form the last pixel in both rows
    // below.
    const QByteArray rgb("\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9);
    QTest::newRow("P6") << QByteArray("P6\n3 1\n255\n") + rgb << QSize(3, 1) << qRgb(0x70, 0x80, 0x90);
    // Header tokens are split by spaces, tabs and newlines, and "#" comments run to the end of
    // their line. Width 1 and height 3 give rows of a single pixel (3 bytes), 3 × 3 = 9 bytes in
    // all, and one space after 255 ends the header.
    QTest::newRow("P6 with comments and odd row length")
        << QByteArray("P6 # made by hand\n1\t# width\n3 255 ") + rgb << QSize(1, 3) << qRgb(0x70, 0x80, 0x90);
}

void PpmPictureTest::readsPictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QRgb, last);
    const QImage image = ReadPpm(bytes);
    QCOMPARE(image.size(), size);
    // The bottom-right pixel comes from the final three bytes, so it only matches when every byte
    // was read in order.
    QCOMPARE(image.pixel(size.width() - 1, size.height() - 1), last);
}

void PpmPictureTest::refusesBrokenPictures_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("\x89PNG\r\n\x1a\n", 8);
    QTest::newRow("plain text P3") << QByteArray("P3\n1 1\n255\n0 0 0\n");
    // A 2×2 picture needs 2 × 2 × 3 = 12 bytes, and only 11 follow.
    QTest::newRow("pixels cut short") << QByteArray("P6\n2 2\n255\n") + QByteArray(11, 'x');
    // The six bytes would fill one two-byte-per-sample pixel, yet a maximum above 255 must still
    // be refused.
    QTest::newRow("sixteen bit") << QByteArray("P6\n1 1\n65535\n") + QByteArray(6, 'x');
    QTest::newRow("zero width") << QByteArray("P6\n0 1\n255\n");
    QTest::newRow("huge") << QByteArray("P6\n100000 100000\n255\n") + QByteArray(16, 'x');
    QTest::newRow("negative height") << QByteArray("P6\n1 -1\n255\n") + QByteArray(3, 'x');
    // No whitespace follows the maximum value, so the header never ends.
    QTest::newRow("header without end") << QByteArray("P6\n1 1\n255");
    QTest::newRow("P7") << QByteArray("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n") +
                               QByteArray(3, 'x');
}

void PpmPictureTest::refusesBrokenPictures()
{
    QFETCH(QByteArray, bytes);
    // A null QImage is the reader's only sign of failure.
    QVERIFY(ReadPpm(bytes).isNull());
}

void PpmPictureTest::carriedPicturesMatchQtsReader()
{
    int compared = 0;
    // Walks every resource folder under ":/" for .ppm files.
    QDirIterator pictures(QStringLiteral(":/"), {QStringLiteral("*.ppm")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (pictures.hasNext()) {
        const QString path = pictures.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage ours = ReadPpm(file.readAll());
        const QImage qts = QImageReader(path, "PPM").read();
        QVERIFY2(!qts.isNull(), qPrintable(path));
        // Both images are brought to RGB32 so that only their pixels are compared.
        QCOMPARE(ours.convertToFormat(QImage::Format_RGB32), qts.convertToFormat(QImage::Format_RGB32));
        QVERIFY(!PpmPixmap(path).isNull());
        ++compared;
    }
    // At least four pictures must have been compared, so an empty resource tree cannot pass
    // silently.
    QVERIFY(compared >= 4);
    // A path with no resource behind it gives a null pixmap.
    QVERIFY(PpmPixmap(QStringLiteral(":/admin/missing.ppm")).isNull());
}

QTEST_MAIN(PpmPictureTest)
#include "PpmPictureTest.moc"
