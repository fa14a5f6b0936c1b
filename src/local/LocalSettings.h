#pragma once

// Settings of this PC alone: the places and sizes of windows, the columns chosen on imports. They
// live in a small file in the user's config folder, beside the server settings, and never in the
// book, which every PC of a server shares. The file is written whole or not at all, readable by
// the user alone (0600, its folder 0700). A file that cannot be used (damaged, too large, not a
// regular file) is left unread: the settings start empty and the next change writes a good one.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vantrel
{

class LocalSettings
{
public:
    // The largest settings file read; anything larger is no file this program wrote.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    // Settings held for this run only (no config folder is known).
    LocalSettings() = default;
    // The settings of the file in `configFolder`, read now; held for this run only when the folder
    // is empty.
    explicit LocalSettings(const QString& configFolder);

    // The settings file in `configFolder`.
    static QString FileIn(const QString& configFolder);
    // The file the settings are kept in; empty when they are held for this run only.
    const QString& path() const { return m_path; }
    // Why the file was left unread as it was found (empty when it was read or is missing).
    const QString& unreadReason() const { return m_unreadReason; }

    // The value kept under `name` in `group`; undefined when there is none.
    QJsonValue value(const QString& group, const QString& name) const;
    // Keeps `value` under `name` in `group` and writes the file (its folder created when missing).
    // The value is held for this run in any case; false, with the reason, when the file could not
    // be written.
    bool setValue(const QString& group, const QString& name, const QJsonValue& value, QString* error);

private:
    void read();

    QString m_path;
    QString m_unreadReason;
    QJsonObject m_values;
};

} // namespace vantrel
