/*
 * Collects one reader's punches and refused lines into a PunchFile, and makes the first limit
 * passed the file's error. After that, add and refuse keep nothing and return false, which the
 * readers take as the signal to stop. finish() turns an empty result into an error and clears the
 * punches of a failed file. The file also holds the shared helpers for quoting samples and
 * checking or reading a file's size.
 */
#include "punch/PunchCollector.h"

#include "platform/SafeFiles.h"

namespace vantrel
{

bool PunchCollector::add(Punch punch)
{
    if (failed())
        return false;
    // The count is checked before the append, so at most MaxPunches punches are kept and the next
    // one fails the file.
    if (m_file.punches.size() >= MaxPunches)
        return fail(QStringLiteral("文件中的打卡记录超过 %1 条，已停止读取。请按月份分开导出后再导入。")
                        .arg(MaxPunches));
    m_file.punches.append(std::move(punch));
    return true;
}

bool PunchCollector::refuse(int line, const QString& reason)
{
    if (failed())
        return false;
    if (m_file.refused.size() >= MaxRefusedLines)
        return fail(QStringLiteral("文件中超过 %1 行无法识别，不像这种格式的打卡记录，已停止读取。")
                        .arg(MaxRefusedLines));
    m_file.refused.append(RefusedLine{line, reason});
    return true;
}

bool PunchCollector::fail(const QString& error)
{
    // The first error is kept, and later errors are dropped.
    if (!failed())
        m_file.error = error;
    return false;
}

PunchFile PunchCollector::finish()
{
    if (!failed() && m_file.punches.isEmpty())
        fail(m_file.refused.isEmpty()
                 ? QStringLiteral("文件中没有打卡记录。")
                 : QStringLiteral("文件中没有一行能识别为打卡记录，请确认选择的文件和格式。"));
    if (failed())
        m_file.punches.clear();
    return std::move(m_file);
}

PunchFile RefusedPunchFile(const QString& error)
{
    PunchFile file;
    file.error = error;
    return file;
}

QString QuotedSample(QStringView text)
{
    constexpr qsizetype MaxShown = 40;
    const QStringView trimmed = text.trimmed();
    // Text of 45 characters after trimming shows its first 40 followed by an ellipsis, inside
    // Chinese quotation marks.
    if (trimmed.size() <= MaxShown)
        return QStringLiteral("“%1”").arg(trimmed);
    return QStringLiteral("“%1…”").arg(trimmed.left(MaxShown));
}

bool CheckPunchFileSize(const QByteArray& bytes, QString* error)
{
    if (bytes.size() <= MaxPunchFileBytes)
        return true;
    *error = QStringLiteral("文件大于 %1 MB，不像打卡记录，未读取。").arg(MaxPunchFileBytes / (1024 * 1024));
    return false;
}

bool ReadPunchFileBytes(const QString& path, QByteArray* bytes, QString* error)
{
    return platform::ReadRegularFile(path, MaxPunchFileBytes, bytes, error);
}

} // namespace vantrel
