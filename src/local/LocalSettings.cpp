/*
 * Keeps this PC's settings as one JSON object of groups, each an object of named values, in
 * local.json inside the config folder. The constructor reads the file once. setValue rereads it
 * before each change, so values written by another run are kept, then writes the whole object
 * back. With no config folder, everything stays in memory.
 */
#include "local/LocalSettings.h"

#include "platform/Files.h"
#include "platform/SafeFiles.h"
#include "store/RecordSet.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace vantrel
{
namespace
{

const QString FileName = QStringLiteral("local.json");

} // namespace

LocalSettings::LocalSettings(const QString& configFolder)
{
    if (configFolder.isEmpty())
        return;
    m_path = FileIn(configFolder);
    read();
}

QString LocalSettings::FileIn(const QString& configFolder)
{
    return QDir(configFolder).filePath(FileName);
}

void LocalSettings::read()
{
    m_unreadReason.clear();
    // A symbolic link whose target is missing reports that it does not exist. It is still handed
    // to ReadRegularFile rather than treated as a missing file.
    if (!QFileInfo(m_path).exists() && !QFileInfo(m_path).isSymLink())
        return;
    QByteArray bytes;
    // A failed read leaves m_values as it was and records the reason.
    if (!platform::ReadRegularFile(m_path, MaxFileBytes, &bytes, &m_unreadReason))
        return;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Valid JSON that is not an object, such as an array, is also reported as damaged, and
    // m_values keeps what it held.
    if (!document.isObject()) {
        m_unreadReason = QStringLiteral("本机设置文件 %1 已损坏（%2），已忽略。")
                             .arg(QDir::toNativeSeparators(m_path), parseError.errorString());
        return;
    }
    m_values = document.object();
}

QJsonValue LocalSettings::value(const QString& group, const QString& name) const
{
    return m_values.value(group).toObject().value(name);
}

bool LocalSettings::setValue(const QString& group, const QString& name, const QJsonValue& value,
                             QString* error)
{
    // Another run of the program on this PC (on another book) may have written meanwhile.
    if (!m_path.isEmpty())
        read();
    // Only `name` within `group` is replaced, and the group's other names are kept.
    QJsonObject values = m_values.value(group).toObject();
    values.insert(name, value);
    m_values.insert(group, values);
    // With no file, the change stays in memory and counts as success.
    if (m_path.isEmpty())
        return true;
    platform::Files& files = platform::Files::instance();
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!files.makeFolder(folder))
        return Fail(error, QStringLiteral("无法建立文件夹 %1，本机设置没有保存。").arg(folder));
    // The whole object is written compactly, including groups this call did not touch.
    return files.writePrivate(m_path, QJsonDocument(m_values).toJson(QJsonDocument::Compact), error);
}

} // namespace vantrel
