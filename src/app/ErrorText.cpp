#include "app/ErrorText.h"

namespace vantrel
{
namespace
{

const QString DetailHeading = QStringLiteral("详细信息：");

} // namespace

QString WithDetail(const QString& explanation, const QString& detail)
{
    if (detail.trimmed().isEmpty())
        return explanation;
    return explanation + QStringLiteral("\n\n") + DetailHeading + detail.trimmed();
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
        return detail;
    default:
        explanation = QStringLiteral("文件操作失败。请重试。");
        break;
    }
    return WithDetail(explanation, detail);
}

} // namespace vantrel
