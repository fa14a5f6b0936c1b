#include "tables/XlsRecords.h"

#include <QByteArrayView>
#include <QVector>
#include <QtEndian>

namespace vantrel
{

namespace
{

constexpr qsizetype MaxRecordBytes = 8224; // BIFF8's largest record body
constexpr quint32 MaxSharedStrings = 1024 * 1024;

enum RecordType : quint16 {
    Bof = 0x0809,
    Continue = 0x003C,
    Codepage = 0x0042,
    Datemode = 0x0022,
    Sheet = 0x0085,
    Dimension = 0x0200,
    Format = 0x041E,
    ExtendedFormat = 0x00E0,
    Number = 0x0203,
    BoolErr = 0x0205,
    Rk = 0x027E,
    MulRk = 0x00BD,
    Label = 0x0204,
    LabelSst = 0x00FD,
    SharedStrings = 0x00FC,
};

enum class Biff { Five, Eight };

// String option flags: two bytes a character, a count of formatting runs, extra (phonetic) data.
constexpr uchar WideChars = 0x01;
constexpr uchar ExtraData = 0x04;
constexpr uchar FormatRuns = 0x08;
constexpr uchar KnownFlags = WideChars | ExtraData | FormatRuns;
constexpr qsizetype RunBytes = 4;

struct Record {
    quint16 type = 0;
    QByteArrayView body;
};

quint16 u16At(QByteArrayView body, qsizetype at)
{
    return qFromLittleEndian<quint16>(body.data() + at);
}

quint32 u32At(QByteArrayView body, qsizetype at)
{
    return qFromLittleEndian<quint32>(body.data() + at);
}

// The records of the stream in order; false when one leaves the stream or is longer than BIFF
// allows. Bytes too few for a record header at the end are no record, as libfreexl reads them.
bool splitRecords(const QByteArray& stream, QVector<Record>* records)
{
    const QByteArrayView bytes(stream);
    qsizetype at = 0;
    while (at + 4 <= bytes.size()) {
        const quint16 size = u16At(bytes, at + 2);
        if (size > MaxRecordBytes || at + 4 + size > bytes.size())
            return false;
        records->append(Record{u16At(bytes, at), bytes.sliced(at + 4, size)});
        at += 4 + size;
    }
    return true;
}

// The option flags and optional counts of a BIFF8 string at `at` in `body`: `headerBytes` up to
// its characters, `trailingBytes` of formatting runs and extra data after them. False when the
// header does not fit the record or has flags BIFF does not define.
bool stringHeader(QByteArrayView body, qsizetype at, bool* wide, qsizetype* headerBytes,
                  qsizetype* trailingBytes)
{
    if (at + 1 > body.size())
        return false;
    const uchar flags = uchar(body[at]);
    if (flags & ~KnownFlags)
        return false;
    qsizetype size = 1;
    qsizetype trailing = 0;
    if (flags & FormatRuns) {
        if (at + size + 2 > body.size())
            return false;
        trailing += RunBytes * u16At(body, at + size);
        size += 2;
    }
    if (flags & ExtraData) {
        if (at + size + 4 > body.size())
            return false;
        const quint32 extra = u32At(body, at + size);
        if (extra > quint32(MaxRecordBytes))
            return false;
        trailing += extra;
        size += 4;
    }
    *wide = flags & WideChars;
    *headerBytes = size;
    *trailingBytes = trailing;
    return true;
}

// Whether a BIFF8 string of `chars` characters, its header at `at`, lies whole within `body`.
bool wholeStringFits(QByteArrayView body, qsizetype at, qsizetype chars)
{
    bool wide = false;
    qsizetype header = 0;
    qsizetype trailing = 0;
    return stringHeader(body, at, &wide, &header, &trailing) &&
           at + header + chars * (wide ? 2 : 1) + trailing <= body.size();
}

// The shared string table: the SST record and the CONTINUE records right after it, walked as
// libfreexl walks them. A string's header lies within one record; its characters may go on in the
// next record only, after a byte of option flags; its formatting runs and extra data may run over
// into the start of the next record when the string began in this one.
bool sharedStringsFit(const QVector<QByteArrayView>& parts)
{
    const QByteArrayView first = parts.first();
    if (first.size() < 8)
        return false;
    const quint32 count = u32At(first, 4);
    if (count > MaxSharedStrings)
        return false;
    qsizetype part = 0;
    qsizetype at = 8;
    qsizetype carried = 0; // trailing bytes of the last string that lie in the next record
    for (quint32 index = 0; index < count; ++index) {
        if (at >= parts[part].size()) {
            if (++part >= parts.size() || parts[part].isEmpty())
                return false; // fewer strings than counted
            at = carried;
        }
        carried = 0;
        const QByteArrayView body = parts[part];
        if (at + 2 > body.size())
            return false;
        const qsizetype chars = u16At(body, at);
        bool wide = false;
        qsizetype header = 0;
        qsizetype trailing = 0;
        if (!stringHeader(body, at + 2, &wide, &header, &trailing))
            return false;
        at += 2 + header;
        const qsizetype available = body.size() - at;
        const qsizetype needed = chars * (wide ? 2 : 1);
        if (needed <= available) {
            at += needed + trailing;
            carried = qMax<qsizetype>(0, at - body.size());
            if (part + 1 < parts.size() ? carried > parts[part + 1].size() : carried > 0)
                return false;
            continue;
        }
        // The characters go on in the next record, which holds all that are left.
        if (wide && available % 2 != 0)
            return false;
        if (++part >= parts.size())
            return false;
        const QByteArrayView next = parts[part];
        const qsizetype left = chars - (wide ? available / 2 : available);
        if (next.isEmpty() || (uchar(next[0]) & ~WideChars) != 0)
            return false;
        at = 1 + left * ((uchar(next[0]) & WideChars) ? 2 : 1) + trailing;
        if (at > next.size())
            return false;
    }
    return true;
}

// The fewest bytes a record of `type` holds for the fields libfreexl reads from it; 0 when it
// reads none or the record is checked as a whole elsewhere.
qsizetype fixedFieldBytes(quint16 type, Biff biff)
{
    switch (type) {
    case Bof:
    case ExtendedFormat:
    case MulRk:
        return 4;
    case Codepage:
    case Datemode:
        return 2;
    case Dimension:
        return biff == Biff::Eight ? 12 : 8;
    case Number:
        return 14;
    case BoolErr:
        return 7;
    case Rk:
    case LabelSst:
        return 10;
    default:
        return 0;
    }
}

// Whether the strings of a SHEET, FORMAT or LABEL record fit it; true for other records.
bool recordStringFits(const Record& record, Biff biff)
{
    const QByteArrayView body = record.body;
    switch (record.type) {
    case Sheet: {
        if (body.size() < 8)
            return false;
        const qsizetype chars = uchar(body[6]);
        if (biff == Biff::Five)
            return 7 + chars <= body.size();
        const uchar flags = uchar(body[7]);
        return (flags & ~WideChars) == 0 && 8 + chars * ((flags & WideChars) ? 2 : 1) <= body.size();
    }
    case Format:
        if (biff == Biff::Five) // libfreexl takes the byte after the count as the count
            return body.size() >= 4 && 3 + qsizetype(uchar(body[3])) <= body.size();
        return body.size() >= 4 && wholeStringFits(body, 4, u16At(body, 2));
    case Label:
        if (body.size() < 8)
            return false;
        if (biff == Biff::Five)
            return 8 + qsizetype(u16At(body, 6)) <= body.size();
        return wholeStringFits(body, 8, u16At(body, 6));
    default:
        return true;
    }
}

// The cells a DIMENSION record gives its sheet: rows times columns.
qint64 dimensionCells(const Record& record, Biff biff)
{
    if (biff == Biff::Eight)
        return qint64(u32At(record.body, 4)) * u16At(record.body, 10);
    return qint64(u16At(record.body, 2)) * u16At(record.body, 6);
}

} // namespace

XlsRecordsCheck CheckXlsRecords(const QByteArray& stream, qint64 maxSheetCells)
{
    QVector<Record> records;
    if (!splitRecords(stream, &records) || records.isEmpty())
        return XlsRecordsCheck::Damaged;
    const Record& bof = records.first();
    if (bof.type != Bof || bof.body.size() < 4)
        return XlsRecordsCheck::Damaged;
    const quint16 version = u16At(bof.body, 0);
    if (version != 0x0500 && version != 0x0600)
        return XlsRecordsCheck::Damaged;
    const Biff biff = version == 0x0600 ? Biff::Eight : Biff::Five;
    bool sharedStringsSeen = false;
    bool dimensionSeen = false; // in the current substream, which a BOF record begins
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Record& record = records[i];
        if (record.body.size() < fixedFieldBytes(record.type, biff) || !recordStringFits(record, biff))
            return XlsRecordsCheck::Damaged;
        if (record.type == Bof)
            dimensionSeen = false;
        if (record.type == Dimension) {
            // libfreexl sizes the sheet's cells anew for each and keeps the new size even when
            // it cannot allocate them.
            if (dimensionSeen)
                return XlsRecordsCheck::Damaged;
            dimensionSeen = true;
            if (dimensionCells(record, biff) > maxSheetCells)
                return XlsRecordsCheck::TooManyCells;
        }
        if (record.type != SharedStrings)
            continue;
        if (sharedStringsSeen)
            return XlsRecordsCheck::Damaged; // libfreexl would take it as going on with the first
        sharedStringsSeen = true;
        QVector<QByteArrayView> parts{record.body};
        while (i + 1 < records.size() && records[i + 1].type == Continue)
            parts.append(records[++i].body);
        if (!sharedStringsFit(parts))
            return XlsRecordsCheck::Damaged;
    }
    return XlsRecordsCheck::Readable;
}

} // namespace vantrel
