/*
 * Maps store and file fault kinds to sentences for the user. Store faults keep the store's own
 * wording with the detail trimmed. File faults get an explanation per kind here, followed by the
 * system's detail in full-width brackets on its own line when that detail is not blank.
 */
#include "app/ErrorText.h"

namespace vantrel
{
namespace
{

// The explanation, then the detail in brackets on its own line, as the store words its faults.
QString withDetail(const QString& explanation, const QString& detail)
{
    const QString trimmed = detail.trimmed();
    // For example, explanation "X" with detail "  disk full " gives "X\n（disk full）", while a
    // blank detail leaves just "X".
    return trimmed.isEmpty() ? explanation : explanation + QStringLiteral("\n（%1）").arg(trimmed);
}

} // namespace

QString UserErrorText(StoreFault fault, const QString& detail)
{
    return StoreFaultText(fault, detail.trimmed());
}

QString FileErrorText(QFileDevice::FileError fault, const QString& detail)
{
    QString explanation;
    switch (fault) {
    case QFileDevice::ResourceError:
        explanation = QStringLiteral("磁盘已满，或系统资源不足。请清理磁盘空间、关闭其他程序后重试。");
        break;
    case QFileDevice::PermissionsError:
        explanation = QStringLiteral("没有写入权限。请换一个文件夹，或请管理员授予写入权限。");
        break;
    case QFileDevice::OpenError:
        explanation =
            QStringLiteral("无法创建或打开文件：可能没有写入权限，或文件夹不存在。请换一个文件夹后重试。");
        break;
    case QFileDevice::WriteError:
    // Kinds are grouped by what the user sees: write and resize both leave the file incomplete;
    // rename, remove and copy all fail while replacing the old file.
    case QFileDevice::ResizeError:
        explanation = QStringLiteral("文件没有写完整。请检查磁盘空间和磁盘是否可用后重试。");
        break;
    case QFileDevice::RenameError:
    case QFileDevice::RemoveError:
    case QFileDevice::CopyError:
        explanation = QStringLiteral("无法替换原有文件：它可能正被另一个程序使用。请关闭该程序后重试。");
        break;
    case QFileDevice::ReadError:
    case QFileDevice::PositionError:
        explanation = QStringLiteral("文件无法读取，可能已损坏或所在的磁盘不可用。");
        break;
    case QFileDevice::NoError:
        // NoError has no explanation: the detail comes back exactly as given, untrimmed and
        // possibly empty.
        return detail;
    default:
        // Any kind not listed, including unspecified and timeout, gets a generic retry sentence.
        explanation = QStringLiteral("文件操作失败。请重试。");
        break;
    }
    return withDetail(explanation, detail);
}

} // namespace vantrel
