/*
 * Reads a tab-separated clock log: ReadAttlog decodes the text, skips blank lines and passes each
 * other line to readLine, then hands the punch or the reason for refusing it to a PunchCollector,
 * whose finish() gives the result.
 */
#include "punch/AttlogReader.h"

#include "punch/PunchCollector.h"
#include "punch/PunchText.h"
#include "tables/CsvReader.h"

namespace vantrel
{

namespace
{

// One line's punch; false, with `reason`, when it holds none.
bool readLine(QStringView line, Punch* punch, QString* reason)
{
    const qsizetype firstTab = line.indexOf(u'\t');
    if (firstTab < 0) {
        *reason = QStringLiteral("不是以制表符分隔的打卡记录：%1").arg(QuotedSample(line));
        return false;
    }
    const qsizetype secondTab = line.indexOf(u'\t', firstTab + 1);
    const QString who = PunchWho(line.left(firstTab));
    // For "12\t2026-11-03 08:58:00\t1" the time text is "2026-11-03 08:58:00"; with no second tab
    // it runs to the end of the line, and the fields after it are never read.
    const QStringView when = line.mid(firstTab + 1, secondTab < 0 ? -1 : secondTab - firstTab - 1);
    if (who.isEmpty()) {
        *reason = QStringLiteral("考勤号为空。");
        return false;
    }
    const QDateTime time = PunchDateTime(when);
    if (!time.isValid()) {
        *reason = QStringLiteral("无法识别的打卡时间：%1").arg(QuotedSample(when));
        return false;
    }
    *punch = Punch{who, time, {}, {}};
    return true;
}

} // namespace

PunchFile ReadAttlog(const QByteArray& bytes)
{
    QString error;
    QString text;
    if (!CheckPunchFileSize(bytes, &error) || !DecodeCsvText(bytes, &text, nullptr, &error))
        return RefusedPunchFile(error);
    PunchCollector collector;
    // Blank lines are counted too, so a refused line's number matches the line the user sees in
    // the file.
    int number = 0;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        ++number;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        Punch punch;
        QString reason;
        const bool kept = readLine(line, &punch, &reason) ? collector.add(std::move(punch))
                                                          : collector.refuse(number, reason);
        // A false result means the collector has failed (too many punches or refused lines);
        // reading stops, and finish() reports that error.
        if (!kept)
            break;
    }
    return collector.finish();
}

} // namespace vantrel
