#pragma once

// Reads one stream out of a compound file (the container of old Office files such as .xls), held
// in memory: the sector chains of its allocation table and of the mini stream for small streams,
// every chain bounded by the file's size so that a damaged file stops instead of looping.
// Widget-free.

#include <QByteArray>
#include <QStringList>

namespace vantrel
{

// The content of the first stream named one of `names` (as "Workbook" or "Book"). False when the
// bytes are no compound file that can be read or hold no such stream.
bool ReadCompoundStream(const QByteArray& file, const QStringList& names, QByteArray* stream);

} // namespace vantrel
