// The time clock's attendance log: each text encoding and line ending, padded PINs, bad lines
// listed while the rest is read, and files that must be refused as a whole.

#include "punch/AttlogReader.h"

#include <QStringEncoder>
#include <QTest>

using namespace vantrel;

namespace
{

// A log as a clock writes it: the PIN right-aligned in nine places, then the fields after the time.
const QString Log = QStringLiteral("        1\t2026-11-03 08:58:12\t0\t1\t0\t0\n"
                                   "       12\t2026-11-03 18:02:40\t1\t1\t0\t0\n"
                                   "张三\t2026-11-04 09:00:00\t0\t15\t\t0\n");

// The punches Log must give in every encoding. The padded PINs come back without their spaces, and
// the two last members are left empty.
const QVector<Punch> LogPunches = {
    Punch{QStringLiteral("1"), QDateTime(QDate(2026, 11, 3), QTime(8, 58, 12)), {}, {}},
    Punch{QStringLiteral("12"), QDateTime(QDate(2026, 11, 3), QTime(18, 2, 40)), {}, {}},
    Punch{QStringLiteral("张三"), QDateTime(QDate(2026, 11, 4), QTime(9, 0)), {}, {}}};

// With mark set, the encoder writes a byte order mark in front of the text.
QByteArray encoded(const QString& text, QStringConverter::Encoding encoding, bool mark)
{
    QStringEncoder encoder(encoding,
                           mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

QByteArray gb18030(const QString& text)
{
    // Asked for by name, since the Encoding enum has no GB18030 member.
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QByteArray repeatedLine(const QByteArray& line, int count)
{
    QByteArray bytes;
    // Reserved once, so the large rows below do not grow the buffer step by step.
    bytes.reserve(line.size() * count);
    for (int i = 0; i < count; ++i)
        bytes += line;
    return bytes;
}

} // namespace

class AttlogReadTest : public QObject
{
    Q_OBJECT
private slots:
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf-8") << Log.toUtf8();
        QTest::newRow("utf-8 with mark") << encoded(Log, QStringConverter::Utf8, true);
        QTest::newRow("gb18030") << gb18030(Log);
        QTest::newRow("utf-16le with mark") << encoded(Log, QStringConverter::Utf16LE, true);
        QTest::newRow("utf-16be with mark") << encoded(Log, QStringConverter::Utf16BE, true);
        QString crlf = Log;
        crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        // The leading CRLF makes a blank first line, and chopped(2) drops the last line's CRLF.
        QTest::newRow("crlf, a blank line, no last line end") << ("\r\n" + crlf.chopped(2)).toUtf8();
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        const PunchFile file = ReadAttlog(bytes);
        QVERIFY2(file.ok(), qPrintable(file.error));
        // Every encoding and line-ending form must give the same three punches and no refused
        // line.
        QCOMPARE(file.punches, LogPunches);
        QVERIFY(file.refused.isEmpty());
    }

    // Each bad line is listed with its number and why; the good ones around it are read.
    void badLinesListed()
    {
        const QByteArray bytes = "        1\t2026-11-03 08:58:12\t0\t1\t0\t0\n"
                                 "        2 2026-11-03 08:59:00 0 1 0 0\n"
                                 "         \t2026-11-03 09:00:00\t0\t1\t0\t0\n"
                                 "        3\t2026-13-03 09:00:00\t0\t1\t0\t0\n"
                                 "\n"
                                 "        4\t2026-11-03\t0\t1\t0\t0\n"
                                 "        5\t2026-11-03 17:30:00\n"
                                 "\xEF\xBB\xBF\t2026-11-03 17:31:00\n";
        const PunchFile file = ReadAttlog(bytes);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.punches.size(), 2);
        QCOMPARE(file.punches[1],
                 (Punch{QStringLiteral("5"), QDateTime(QDate(2026, 11, 3), QTime(17, 30)), {}, {}}));
        QList<int> lines;
        for (const RefusedLine& refused : file.refused) {
            lines.append(refused.line);
            QVERIFY(!refused.reason.isEmpty());
        }
        QCOMPARE(lines, (QList<int>{2, 3, 4, 6, 8}));
        QVERIFY2(file.refused[0].reason.contains(u"制表符"), qPrintable(file.refused[0].reason));
        QVERIFY2(file.refused[2].reason.contains(u"2026-13-03"), qPrintable(file.refused[2].reason));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray line = "        1\t2026-11-03 08:58:12\t0\t1\t0\t0\n";
        // The line is 38 bytes, and 16777216 / 38 = 441505. One more line gives 441506 × 38 =
        // 16777228 bytes, 12 over 16 MB.
        QTest::newRow("over 16 MB") << repeatedLine(line, 16 * 1024 * 1024 / int(line.size()) + 1)
                                    << QStringLiteral("16 MB");
        QTest::newRow("too many punches")
            << repeatedLine("1\t2026-11-03 08:58:12\n", MaxPunches + 1) << QStringLiteral("500000");
        // One good line followed by too many bad ones: the whole file is refused despite the
        // readable punch.
        QTest::newRow("too many bad lines")
            << line + repeatedLine("x\ty\n", MaxRefusedLines + 1) << QStringLiteral("无法识别");
        // The length is given explicitly because the embedded zero bytes would end a plain C
        // string.
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                              16)
                                << QStringLiteral("编码");
        QTest::newRow("an employee list")
            << QStringLiteral("姓名,工号,部门\n张三,1,行政部\n").toUtf8() << QStringLiteral("没有一行");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("没有打卡记录");
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const PunchFile file = ReadAttlog(bytes);
        // A refused file keeps none of its punches, even the good lines in the bad-line row.
        QVERIFY(!file.ok());
        QVERIFY2(file.error.contains(message), qPrintable(file.error));
        QVERIFY(file.punches.isEmpty());
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(AttlogReadTest)
#include "AttlogReadTest.moc"
