#pragma once

// The columns the user chose on an import, remembered in this PC's settings per kind of import (a
// name such as "employees") and header row of the file: the next file of that kind with the same
// header starts from the user's last choices instead of a guess. The mapping itself is the kind's
// own text (for the list of employees EmployeeColumns::toText); the newest few headers of each
// kind are kept.

#include <QString>
#include <QStringList>

namespace vantrel
{

class LocalSettings;

class ColumnMemory
{
public:
    // How many headers of one kind are remembered; the oldest is forgotten first.
    static constexpr int MaxHeaders = 20;

    ColumnMemory(LocalSettings& settings, const QString& kind);

    // The mapping last chosen for a file whose header row holds `headers`; empty when none was.
    // Headers match when their texts (spaces around them and empty columns at the end left out)
    // are the same in the same order.
    QString recall(const QStringList& headers) const;
    // Remembers `mapping` for files with `headers`. False, with the reason, when it is kept for
    // this run only (the settings file could not be written).
    bool remember(const QStringList& headers, const QString& mapping, QString* error);

private:
    LocalSettings& m_settings;
    QString m_kind;
};

} // namespace vantrel
