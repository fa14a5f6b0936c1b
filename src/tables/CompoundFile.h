#pragma once

// Reads one stream out of a compound file (the container of old Office files such as .xls), held
// in memory: the sector chains of its allocation table and of the mini stream for small streams,
// every chain bounded by the file's size so that a damaged file stops instead of looping.
// The stream is the one libfreexl reads too (tables/XlsReader checks its records before libfreexl
// parses them): a file where libfreexl would take another entry, another root or the other kind
// of sectors, or read a small stream from elsewhere in the mini stream, is refused. Widget-free.

#include <QByteArray>
#include <QStringList>

namespace vantrel
{

// The content of the first stream named one of `names` (as "Workbook" or "Book"). False when the
// bytes are no compound file that can be read, hold no such stream, or libfreexl would read
// another stream than this one.
bool ReadCompoundStream(const QByteArray& file, const QStringList& names, QByteArray* stream);

} // namespace vantrel
