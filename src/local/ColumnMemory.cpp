/*
 * Remembers import column mappings in the local settings, under group "importColumns", as one JSON
 * array per kind. Each entry pairs a normalised header row with its mapping text. remember keeps
 * the newest entry first, and recall returns the mapping of the entry whose header matches.
 */
#include "local/ColumnMemory.h"

#include "local/LocalSettings.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vantrel
{
namespace
{

const QString Group = QStringLiteral("importColumns");
const QString HeadersKey = QStringLiteral("headers");
const QString MappingKey = QStringLiteral("mapping");

// The header as it is compared and kept.
QJsonArray headerKey(const QStringList& headers)
{
    // For example, {" Name ", "Dept", "", " "} gives ["Name", "Dept"]. Empty columns between
    // filled ones are kept.
    QStringList texts;
    for (const QString& header : headers)
        texts.append(header.trimmed());
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return QJsonArray::fromStringList(texts);
}

} // namespace

ColumnMemory::ColumnMemory(LocalSettings& settings, const QString& kind) : m_settings(settings), m_kind(kind)
{
}

QString ColumnMemory::recall(const QStringList& headers) const
{
    const QJsonArray key = headerKey(headers);
    // The first match is returned. Because remember drops older entries with the same header, at
    // most one entry matches.
    for (const QJsonValue& entry : m_settings.value(Group, m_kind).toArray()) {
        const QJsonObject remembered = entry.toObject();
        if (remembered.value(HeadersKey).toArray() == key)
            return remembered.value(MappingKey).toString();
    }
    return {};
}

bool ColumnMemory::remember(const QStringList& headers, const QString& mapping, QString* error)
{
    const QJsonArray key = headerKey(headers);
    // The new entry goes first. Older entries with the same header are dropped, and the list stops
    // at MaxHeaders including the new entry, so the oldest ones fall off.
    QJsonArray entries{QJsonObject{{HeadersKey, key}, {MappingKey, mapping}}};
    for (const QJsonValue& entry : m_settings.value(Group, m_kind).toArray()) {
        if (entries.size() < MaxHeaders && entry.toObject().value(HeadersKey).toArray() != key)
            entries.append(entry);
    }
    return m_settings.setValue(Group, m_kind, entries, error);
}

} // namespace vantrel
