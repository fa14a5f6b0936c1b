/*
 * Tests the platform layer: 24-bit BMP encoding and decoding, including refusal of damaged
 * headers, widget capture, GBK byte counts and conversion, whole-file writes, the choice of
 * picture folder, deferred tasks tied to a context object, the message box helpers, guarded file
 * reads, and cancellable slow work behind a progress dialog. Each test that needs a double
 * installs it with ScopedReplacement, and the replacement lasts only as long as that guard, which
 * is the test's scope. The BMP checks use byte offsets into the standard 54-byte header, followed
 * by pixel rows.
 */
#include "platform/Bmp.h"
#include "platform/FileReading.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/PrintPreview.h"
#include "platform/SafeFiles.h"
#include "platform/ScreenCapture.h"
#include "platform/Service.h"
#include "platform/Shell.h"
#include "platform/Tasks.h"
#include "support/BmpChecks.h"
#include "support/Doubles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <chrono>
#include <memory>
#include <thread>

#include <sys/stat.h>

using namespace vantrel;
using namespace vantrel::platform;

namespace
{

// Writes sizeof(T) bytes in little-endian order whatever the host order is. For example, qint16 2
// gives "\x02\x00".
template <typename T> QByteArray littleEndian(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A 4-byte header field value to overwrite into a BMP.
QByteArray le32(qint32 value)
{
    return littleEndian(value);
}

} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT
private slots:
    void bmpHasTheWindowsLayout()
    {
        // A row of 52 pixels is 156 bytes, already a multiple of 4, so it needs no padding. The
        // file is 54 + 16 × 156 = 2550 bytes.
        QImage image(52, 16, QImage::Format_RGB32);
        image.fill(QColor(255, 128, 0));
        image.setPixel(0, 0, qRgb(1, 2, 3));   // top-left
        image.setPixel(51, 15, qRgb(4, 5, 6)); // bottom-right
        const QByteArray bmp = encodeBmp24(image);

        QCOMPARE(bmp.size(), 2550);
        const QString mismatch = test::Bmp24HeaderMismatch(bmp, QSize(52, 16));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Rows run bottom-up in blue-green-red order: the first pixel stored is the bottom-left one.
        QCOMPARE(bmp.mid(54, 3), QByteArray("\x00\x80\xff", 3));
        // The 52nd pixel of the first stored row, the bottom one, is (51, 15).
        QCOMPARE(bmp.mid(54 + 51 * 3, 3), QByteArray("\x06\x05\x04", 3));
        // 15 × 156 bytes past the headers, the last stored row begins. It is the top row, and it
        // starts with (0, 0).
        QCOMPARE(bmp.mid(54 + 15 * 156, 3), QByteArray("\x03\x02\x01", 3));

        const QImage back = decodeBmp24(bmp);
        QCOMPARE(back.size(), image.size());
        QCOMPARE(back.pixel(0, 0), qRgb(1, 2, 3));
        QCOMPARE(back.pixel(51, 15), qRgb(4, 5, 6));
    }

    void bmpRowsArePaddedToFourBytes()
    {
        // 5 pixels take 15 bytes, padded to 16, so three rows make 54 + 48 = 102 bytes.
        QImage image(5, 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QByteArray bmp = encodeBmp24(image);
        QCOMPARE(bmp.size(), 54 + 16 * 3);
        QCOMPARE(decodeBmp24(bmp).pixel(4, 2), qRgb(255, 255, 255));
        // Two bytes alone are far short of the headers.
        QVERIFY(decodeBmp24(QByteArray("BM")).isNull());
    }

    // Each row overwrites one field of a valid 5 × 3 file at its offset: 0 signature, 2 file size,
    // 10 pixel offset, 14 info header size, 18 width, 22 height, 26 planes, 28 bits per pixel, 30
    // compression.
    void bmpRejectsHostileHeaders_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QByteArray>("value");
        // Fields of a good 5 x 3 file overwritten with what a damaged or crafted file may hold.
        QTest::newRow("not BM") << 0 << QByteArray("MB");
        // The file size field claims 103 bytes, one more than the file holds.
        QTest::newRow("file size beyond the file") << 2 << le32(54 + 16 * 3 + 1);
        QTest::newRow("negative pixel offset") << 10 << le32(-54);
        QTest::newRow("pixel offset inside the headers") << 10 << le32(20);
        QTest::newRow("pixel offset past the end") << 10 << le32(0x7ffffff0);
        // Pixels starting at byte 55 leave 47 bytes, short of the 48 that three padded rows need.
        QTest::newRow("rows run past the end") << 10 << le32(55);
        QTest::newRow("info header too small") << 14 << le32(12);
        QTest::newRow("info header too large") << 14 << le32(0x10000);
        QTest::newRow("zero width") << 18 << le32(0);
        QTest::newRow("negative width") << 18 << le32(-5);
        QTest::newRow("huge width") << 18 << le32(0x7fffffff);
        // 0x55555556 × 3 is 0x100000002, which does not fit in 32 bits, so a row size computed in
        // 32 bits would wrap.
        QTest::newRow("width overflowing the row") << 18 << le32(0x55555556);
        // Width 6 needs rows of 18 bytes padded to 20, which is 60 bytes for three rows, more than
        // the 48 stored.
        QTest::newRow("width wider than the rows") << 18 << le32(6);
        QTest::newRow("zero height") << 22 << le32(0);
        QTest::newRow("top-down rows") << 22 << le32(-3);
        QTest::newRow("huge height") << 22 << le32(0x40000000);
        QTest::newRow("two planes") << 26 << littleEndian<qint16>(2);
        QTest::newRow("32 bits per pixel") << 28 << littleEndian<qint16>(32);
        QTest::newRow("8 bits per pixel") << 28 << littleEndian<qint16>(8);
        QTest::newRow("run-length compressed") << 30 << le32(1);
        // At -1, the file is cut to 40 bytes, inside the 54-byte headers.
        QTest::newRow("cut inside the header") << -1 << QByteArray();
    }

    void bmpRejectsHostileHeaders()
    {
        QFETCH(int, at);
        QFETCH(QByteArray, value);
        QImage image(5, 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray bmp = encodeBmp24(image);
        // The unmodified file has to decode, so a null result below can come only from the change.
        QVERIFY(!decodeBmp24(bmp).isNull());
        if (at < 0)
            bmp.truncate(40);
        else
            bmp.replace(at, value.size(), value);
        QVERIFY(decodeBmp24(bmp).isNull());
    }

    void bmpTakesLargerInfoHeaders()
    {
        // A 108-byte info header (as newer writers use) moves the pixels back, nothing else changes.
        QImage image(5, 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setPixel(4, 2, qRgb(7, 8, 9));
        QByteArray bmp = encodeBmp24(image);
        const qint32 infoSize = 108;
        // Inserts 68 zero bytes after the 40-byte info header. The file size, the pixel offset (14
        // + 108 = 122) and the info header size are then updated to match.
        bmp.insert(54, QByteArray(infoSize - 40, '\0'));
        bmp.replace(2, 4, le32(qint32(bmp.size())));
        bmp.replace(10, 4, le32(14 + infoSize));
        bmp.replace(14, 4, le32(infoSize));
        QCOMPARE(decodeBmp24(bmp).pixel(4, 2), qRgb(7, 8, 9));
    }

    void captureGivesTheWidgetAsShown()
    {
        QLabel label(QStringLiteral("休假"));
        label.resize(52, 16);
        label.setAutoFillBackground(true);
        QPalette palette = label.palette();
        palette.setColor(QPalette::Window, QColor(0, 159, 0));
        label.setPalette(palette);
        label.show();
        // The capture goes through BMP encoding and back. Pixel (1, 1) sits on the filled
        // background near the corner.
        const QImage image = decodeBmp24(captureBmp24(&label));
        QCOMPARE(image.size(), QSize(52, 16));
        QCOMPARE(image.pixel(1, 1), qRgb(0, 159, 0));
    }

    void captureCanBeReplaced()
    {
        // While `installed` lives, captureBmp24 goes to the fake. The fake paints magenta at the
        // widget's size and records the widget.
        test::FakeScreenCapture fake;
        ScopedReplacement<ScreenCapture> installed(&fake);
        QLabel label;
        label.resize(10, 4);
        const QImage image = decodeBmp24(captureBmp24(&label));
        QCOMPARE(image.size(), QSize(10, 4));
        QCOMPARE(image.pixel(0, 0), QColor(Qt::magenta).rgb());
        QCOMPARE(fake.captured, QList<QWidget*>{&label});
    }

    void gbkCountsBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        // ASCII takes one byte and each ideograph two. "2015年03月" is 6 digits plus 2 ideographs,
        // giving 6 + 4 = 10, and the full-width comma also takes 2 bytes.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("ascii") << "A" << 1;
        QTest::newRow("one chinese") << "休" << 2;
        QTest::newRow("mixed") << "2015年03月" << 10;
        QTest::newRow("first and last unified ideograph") << "一龥" << 4;
        QTest::newRow("full-width comma") << "正常，上班" << 10;
    }
    void gbkCountsBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(gbkLength(text), bytes);
        // Converting to GBK and back must give the same text.
        QCOMPARE(fromGbk(toGbk(text)), text);
    }

    // The count taken without the converter, for ASCII and the unified ideographs, is the converter's.
    void gbkCountMatchesTheConverter()
    {
        // Runs over 0..0x7F, then jumps from 0x7F straight to 0x4E00 and goes on up to 0x9FA5. The
        // range in between is never tried.
        for (char16_t c = 0; c <= 0x9FA5; c = c == 0x7F ? 0x4E00 : c + 1) {
            const QString text(QChar{c});
            QCOMPARE(gbkLength(text), int(toGbk(text).size()));
        }
    }

    void gbkTellsWhatItCannotHold()
    {
        QVERIFY(fitsGbk(QStringLiteral("正常上班 abc")));
        QVERIFY(!fitsGbk(QStringLiteral("😀")));
        QCOMPARE(toGbk(QStringLiteral("本")), QByteArray("\xb1\xbe"));
    }

    void writeWholeReplacesOrReportsAndKeepsTheOldContent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.txt"));
        QString error;
        QVERIFY(Files::instance().writeWhole(path, "first version, longer", &error));
        // The second write is shorter, so the comparison below also shows that no bytes of the
        // first version remain.
        QVERIFY(Files::instance().writeWhole(path, "second", &error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        file.close();

        // A write into a directory that does not exist must fail with a message and leave the
        // earlier file unchanged.
        QVERIFY(!Files::instance().writeWhole(dir.filePath(QStringLiteral("missing/file.txt")), "x", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
    }

    // The folders are tried in the order desktop, pictures, home. Home is expected even though it
    // is never created.
    void pictureFolderIsTheFirstThatExists_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("desktop") << QStringList{"desktop", "pictures"} << "desktop";
        QTest::newRow("no desktop") << QStringList{"pictures"} << "pictures";
        QTest::newRow("neither") << QStringList{} << "home";
        QTest::newRow("desktop is a file") << QStringList{"desktop-file"} << "home";
    }
    void pictureFolderIsTheFirstThatExists()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString& name : existing) {
            // A name ending in "-file" creates a regular file called desktop. It is not a folder,
            // so the search passes over it.
            if (name.endsWith(QStringLiteral("-file")))
                QFile(dir.filePath(QStringLiteral("desktop"))).open(QIODevice::WriteOnly);
            else
                QVERIFY(QDir(dir.path()).mkdir(name));
        }
        test::FakeShell shell;
        shell.desktop = dir.filePath(QStringLiteral("desktop"));
        shell.pictures = dir.filePath(QStringLiteral("pictures"));
        shell.home = dir.filePath(QStringLiteral("home"));
        QCOMPARE(PictureSaveFolder(shell), dir.filePath(expected));
    }

    void tasksRunLaterInOrderWhileTheirContextLives()
    {
        QStringList ran;
        QObject context;
        auto* doomed = new QObject;
        // Nothing runs before the events are processed. The task queued on `doomed` is dropped
        // when that object is deleted, and the other two run in the order they were queued.
        runInBackground(&context, [&] { ran << "a"; });
        runInBackground(doomed, [&] { ran << "never"; });
        runInBackground(&context, [&] { ran << "b"; });
        delete doomed;
        QVERIFY(ran.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(ran, (QStringList{"a", "b"}));
    }

    void messageBoxHelpersUseTheInstalledBox()
    {
        test::FakeMessageBox box;
        ScopedReplacement<MessageBox> installed(&box);
        // The fake answers No, so askYesNo must return false. The fake records each box's title
        // and flags.
        box.setNextAnswer(Answer::No);
        QVERIFY(!askYesNo(nullptr, QStringLiteral("是否确认退出设置?")));
        showNotice(nullptr, QStringLiteral("新密码不能为空"));
        QCOMPARE(box.shown.size(), 2);
        QCOMPARE(box.shown[0].title, QStringLiteral("询问"));
        QCOMPARE(box.shown[0].flags, 68);
        QCOMPARE(box.shown[1].title, QStringLiteral("提示"));
        QCOMPARE(box.shown[1].flags, 64);
    }

    // The real reading service: a picked file is read whole, or refused unread by its type or
    // size, without a dialog when that takes no time.
    void pickedFilesAreReadWholeOrRefused()
    {
        // The reads below are quick, so the fake's labels must stay empty, which means no dialog
        // was shown.
        test::FakeProgressDialog progress;
        ScopedReplacement<ProgressDialog> progressDouble(&progress);
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("日历.ics"));
        QFile file(good);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("BEGIN:VCALENDAR") == 15);
        file.close();
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        // A FIFO would block on reading. It, the character device /dev/urandom and a directory are
        // all refused as not regular files.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        const struct {
            QString path;
            qint64 maxBytes;
            ReadOutcome outcome;
            QString found; // in the bytes read, or in the message
        } cases[] = {
            {good, 15, ReadOutcome::Read, QStringLiteral("BEGIN:VCALENDAR")},
            {good, 14, ReadOutcome::Refused, QStringLiteral("过大")},
            {fifo, 1024, ReadOutcome::Refused, QStringLiteral("不是普通文件")},
            {QStringLiteral("/dev/urandom"), 1024, ReadOutcome::Refused, QStringLiteral("不是普通文件")},
            {dir.path(), 1024, ReadOutcome::Refused, QStringLiteral("不是普通文件")},
        };
        for (const auto& c : cases) {
            QByteArray bytes;
            QString error;
            QCOMPARE(FileReading::instance().read(nullptr, {c.path, c.maxBytes, QStringLiteral("读取")},
                                                  &bytes, &error),
                     c.outcome);
            const QString found = c.outcome == ReadOutcome::Read ? QString::fromUtf8(bytes) : error;
            QVERIFY2(found.contains(c.found), qPrintable(c.path + QStringLiteral(": ") + found));
        }
        QVERIFY(progress.labels.isEmpty());

        // A read told to stop takes nothing.
        const std::atomic_bool stop = true;
        QByteArray bytes;
        QString error;
        QVERIFY(!ReadRegularFile(good, 15, &bytes, &error, &stop));
        QVERIFY(bytes.isEmpty() && error.contains(QStringLiteral("已取消")));
    }

    // Work that takes long (a file on a slow share the system holds up) shows the progress dialog
    // after the delay while the window's events go on; 取消 ends the wait at once and tells the
    // work to stop, which it sees whenever it gets to look.
    void slowWorkCanBeCancelled()
    {
        using namespace std::chrono_literals;
        test::FakeProgressDialog progress;
        ScopedReplacement<ProgressDialog> progressDouble(&progress);
        // The fake cancels the dialog that appears after the 50 ms delay. RunCancellable then
        // returns false while the work is still looping.
        progress.cancelAt = 0;
        // The flags are shared_ptr captured by value, so the work can outlive RunCancellable's
        // return and still reach them.
        auto release = std::make_shared<std::atomic_bool>(false);
        auto sawStop = std::make_shared<std::atomic_bool>(false);
        auto finished = std::make_shared<std::atomic_bool>(false);
        bool ticked = false;
        // The timer fires only if events are processed during the wait. `ticked` checks that.
        QTimer::singleShot(0, [&ticked] { ticked = true; });
        const bool done = RunCancellable(
            nullptr, QStringLiteral("读取"), QStringLiteral("正在读取"),
            [release, sawStop, finished](const std::atomic_bool& stop) {
                while (!release->load())
                    std::this_thread::sleep_for(2ms);
                sawStop->store(stop.load());
                finished->store(true);
            },
            50);
        QVERIFY(!done);
        QVERIFY(!finished->load());
        QVERIFY(ticked);
        QCOMPARE(progress.labels, QStringList{QStringLiteral("正在读取")});
        QVERIFY(!progress.isOpen);
        // Releasing the loop lets the work finish, and by then its stop flag has been set by the
        // cancel.
        release->store(true);
        QTRY_VERIFY(finished->load());
        QVERIFY(sawStop->load());

        // Work done within the delay shows no dialog.
        QVERIFY(RunCancellable(
            nullptr, {}, QStringLiteral("快"), [](const std::atomic_bool&) {}, 10000));
        QCOMPARE(progress.labels.size(), 1);
    }

    // The same with the real dialog: its 取消 ends the wait.
    void theRealDialogCancels()
    {
        using namespace std::chrono_literals;
        QPointer<QProgressDialog> shown;
        QTimer watch;
        // Polls every 10 ms for a modal QProgressDialog and presses its cancel as soon as it
        // appears.
        connect(&watch, &QTimer::timeout, this, [&shown] {
            if (auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
                shown = dialog;
                dialog->cancel();
            }
        });
        watch.start(10);
        auto release = std::make_shared<std::atomic_bool>(false);
        QVERIFY(!RunCancellable(
            nullptr, QStringLiteral("读取"), QStringLiteral("正在读取"),
            [release](const std::atomic_bool& stop) {
                // Unlike the previous test, this work also leaves its loop once it is told to
                // stop.
                while (!release->load() && !stop.load())
                    std::this_thread::sleep_for(2ms);
            },
            50));
        QVERIFY(shown);
        QCOMPARE(shown->windowTitle(), QStringLiteral("读取"));
        QCOMPARE(shown->labelText(), QStringLiteral("正在读取"));
        release->store(true);
    }

    // The real print preview is in the printing module, loaded at its first use: a printer handed
    // to the pages gets the resolution asked for.
    void printPreviewLoadsThePrintingModule()
    {
        test::FakeMessageBox box;
        ScopedReplacement<MessageBox> installed(&box);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // HighResolution gives a resolution other than 96, so the change below can be seen.
        QVERIFY(printer.resolution() != 96);
        PrintPreview::instance().setPrinterResolution(&printer, 96);
        QCOMPARE(printer.resolution(), 96);
        // The fake box must have recorded nothing, so no message was shown while the module
        // loaded.
        QVERIFY(box.shown.isEmpty());
    }
};

QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"
