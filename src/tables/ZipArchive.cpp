/*
 * Reads a zip archive held in a byte array by handing minizip a set of callbacks that serve reads
 * and seeks from a ZipSource instead of a file. open() lists the entry names once and refuses too
 * many of them. read() locates an entry, unpacks it in bounded steps into a growing buffer, and
 * stops with an error once the ZipLimits are passed. m_unpacked is kept across every read() on the
 * same archive, failed ones included, so the total limit covers the whole archive and not each
 * entry. read() can find nothing before open() has succeeded.
 */
#include "tables/ZipArchive.h"

#include <minizip/unzip.h>

#include <cstring>

namespace vantrel
{

// The archive's bytes and the read position minizip moves through them.
struct ZipSource {
    QByteArray bytes;
    // The offset the next read starts at; seekSource keeps it within 0 and bytes.size().
    qint64 position = 0;
};

namespace
{

// The smallest buffer an entry starts with, even when its header claims it is empty or tiny.
constexpr int ReadChunkBytes = 64 * 1024;
// An entry is unpacked this much at a time at most, so the limits are checked between the steps.
constexpr int MaxReadBytes = 1024 * 1024;
// Room for an entry longer than it claims grows by doubling, up to this much at a time.
constexpr qint64 MaxGrowthBytes = 16 * 1024 * 1024;
// Checked against the count in the archive's header and again against the names actually walked.
constexpr int MaxEntries = 10000;
// The longest entry name read; the buffer holds one byte more for the terminating zero.
constexpr int MaxNameBytes = 1024;

// Sets `error` only when one is given and returns false, so a caller can return its result
// directly.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString brokenText()
{
    return QStringLiteral("文件已损坏，不是完整的 XLSX 文件（压缩包无法读取）。");
}

QString bombText()
{
    return QStringLiteral("文件解压后过大，不像正常的表格文件，已停止读取。");
}

ZipSource* sourceOf(voidpf opaque)
{
    return static_cast<ZipSource*>(opaque);
}

// minizip's open callback: the file name is ignored, the source itself serves as the stream
// handle, and reading restarts at offset zero.
voidpf openSource(voidpf opaque, const void*, int)
{
    sourceOf(opaque)->position = 0;
    return opaque;
}

// Copies no more than what is left after the position. For example, with 100 bytes, position 90
// and a request for 64, it copies 10 and moves to 100; at the end it returns 0.
uLong readSource(voidpf opaque, voidpf, void* buffer, uLong size)
{
    ZipSource* source = sourceOf(opaque);
    const qint64 left = qMax<qint64>(0, source->bytes.size() - source->position);
    const qint64 count = qMin<qint64>(left, qint64(size));
    if (count > 0)
        std::memcpy(buffer, source->bytes.constData() + source->position, size_t(count));
    source->position += count;
    return uLong(count);
}

// The archive is only read, so a write reports that no bytes were written.
uLong writeSource(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T tellSource(voidpf opaque, voidpf)
{
    return ZPOS64_T(sourceOf(opaque)->position);
}

// `origin` picks the base. The offset is unsigned, so it only moves forward from that base: from
// the end, only an offset of 0 is accepted. With 100 bytes, a SEEK_CUR from 40 by 70 gives 110,
// which is refused.
long seekSource(voidpf opaque, voidpf, ZPOS64_T offset, int origin)
{
    ZipSource* source = sourceOf(opaque);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = source->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = source->bytes.size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // Refusing an offset past the data first keeps base + offset from overflowing qint64.
    if (offset > ZPOS64_T(source->bytes.size()))
        return -1;
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > source->bytes.size())
        return -1;
    source->position = target;
    return 0;
}

// Nothing needs releasing, because the bytes belong to the ZipSource.
int closeSource(voidpf, voidpf)
{
    return 0;
}

// No stream error is ever kept, so minizip is never told of one.
int sourceError(voidpf, voidpf)
{
    return 0;
}

} // namespace

// Only keeps the bytes; minizip is not touched until open().
ZipArchive::ZipArchive(const QByteArray& bytes, const ZipLimits& limits)
    : m_source(std::make_unique<ZipSource>()), m_limits(limits)
{
    m_source->bytes = bytes;
}

// The handle exists only when open() got as far as unzOpen2_64.
ZipArchive::~ZipArchive()
{
    if (m_zip)
        unzClose(m_zip);
}

bool ZipArchive::open(QString* error)
{
    zlib_filefunc64_def functions = {};
    functions.zopen64_file = openSource;
    functions.zread_file = readSource;
    functions.zwrite_file = writeSource;
    functions.ztell64_file = tellSource;
    functions.zseek64_file = seekSource;
    functions.zclose_file = closeSource;
    functions.zerror_file = sourceError;
    functions.opaque = m_source.get();
    // The name is unused, because openSource serves the bytes from `opaque`.
    m_zip = unzOpen2_64("", &functions);
    if (!m_zip)
        return fail(error, brokenText());
    unz_global_info64 global = {};
    if (unzGetGlobalInfo64(m_zip, &global) != UNZ_OK || global.number_entry > MaxEntries)
        return fail(error, brokenText());
    // Fills m_names in archive order; the loop ends on the first status that is not UNZ_OK.
    for (int status = unzGoToFirstFile(m_zip); status == UNZ_OK; status = unzGoToNextFile(m_zip)) {
        char name[MaxNameBytes + 1] = {};
        unz_file_info64 info = {};
        if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(error, brokenText());
        m_names.append(QString::fromUtf8(name));
        if (m_names.size() > MaxEntries)
            return fail(error, brokenText());
    }
    return true;
}

bool ZipArchive::contains(const QString& name) const
{
    return m_names.contains(name);
}

QStringList ZipArchive::names() const
{
    return m_names;
}

bool ZipArchive::read(const QString& name, QByteArray* content, QString* error)
{
    // The final 1 asks minizip for a case-sensitive match; this also makes the found entry the
    // current one for the calls below.
    if (!m_zip || unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
        return fail(error, QStringLiteral("文件不完整：缺少 %1。").arg(name));
    unz_file_info64 info = {};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail(error, brokenText());
    // Bit 0 of the entry's general-purpose flags marks encryption.
    if (info.flag & 1)
        return fail(error, QStringLiteral("文件中的内容有密码保护，无法读取。"));
    if (unzOpenCurrentFile(m_zip) != UNZ_OK)
        return fail(error, brokenText());
    // At least 1, so that the ratio division below never divides by zero.
    const qint64 packed = qMax<qint64>(1, qint64(info.compressed_size));
    // Unpacked straight into room for the size the entry claims, as far as the limits allow it.
    const qint64 allowed = qMax<qint64>(
        0, qMin(m_limits.totalBytes - m_unpacked,
                qMax(m_limits.ratioFromBytes, qMin(packed, m_limits.totalBytes) * m_limits.ratio)));
    // The header's size is trusted only as the starting room, capped by what the limits still
    // allow. With the default limits, 10240 packed bytes allow max(1 MiB, 10240 × 250) = 2,560,000
    // bytes. A claim of 100 MB therefore starts with that much room, while a claim of 5000 bytes
    // keeps 5000.
    const qint64 claimed =
        info.uncompressed_size > quint64(allowed) ? allowed : qint64(info.uncompressed_size);
    // One byte beyond the claim lets an entry of exactly its claimed size end on a read returning
    // 0 without any resize.
    QByteArray unpacked(qMax<qint64>(ReadChunkBytes, claimed + 1), Qt::Uninitialized);
    qint64 size = 0;
    QString reason;
    for (;;) {
        // A full buffer doubles, growing by at most 16 MiB at a time: 64 KiB becomes 128 KiB, but
        // 32 MiB becomes 48 MiB.
        if (size == unpacked.size())
            unpacked.resize(qMin<qint64>(2 * size, size + MaxGrowthBytes));
        // Capping each step at MaxReadBytes means the limits are checked at least once per
        // mebibyte unpacked.
        const qint64 room = qMin<qint64>(unpacked.size() - size, MaxReadBytes);
        // unzReadCurrentFile returns the bytes it produced, 0 at the entry's end, and a negative
        // value on an error.
        const int got = unzReadCurrentFile(m_zip, unpacked.data() + size, unsigned(room));
        if (got < 0) {
            reason = brokenText();
            break;
        }
        if (got == 0)
            break;
        m_unpacked += got;
        size += got;
        // The total counts every entry read so far. The ratio applies only past ratioFromBytes and
        // uses integer division: 2 MiB from 1000 packed bytes gives 2097 > 250, so reading stops.
        if (m_unpacked > m_limits.totalBytes ||
            (size > m_limits.ratioFromBytes && size / packed > m_limits.ratio)) {
            reason = bombText();
            break;
        }
    }
    // Drops the unused room after the bytes read.
    unpacked.truncate(size);
    // Closing checks the entry's checksum once all of it was read.
    const int closed = unzCloseCurrentFile(m_zip);
    // A checksum error from closing is reported only when nothing stopped the read first, so a
    // stop at the limits keeps its own message.
    if (reason.isEmpty() && closed != UNZ_OK)
        reason = brokenText();
    if (!reason.isEmpty())
        return fail(error, reason);
    *content = unpacked;
    // On failure `content` is left as it was.
    return true;
}

} // namespace vantrel
