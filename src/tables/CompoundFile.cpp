#include "tables/CompoundFile.h"

#include <QVector>
#include <QtEndian>

#include <functional>

namespace vantrel
{

namespace
{

constexpr qsizetype HeaderBytes = 512;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr int HeaderDifatEntries = 109;
constexpr qsizetype DirectoryEntryBytes = 128;
constexpr int StreamEntry = 2;
constexpr int RootEntry = 5;

struct Layout {
    QByteArray file;
    qsizetype sectorBytes = 0;
    qsizetype miniSectorBytes = 0;
    quint32 miniCutoff = 0;
    QVector<quint32> fat;
};

quint32 u32At(const QByteArray& bytes, qsizetype at)
{
    return at >= 0 && at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at)
                                             : EndOfChain;
}

quint16 u16At(const QByteArray& bytes, qsizetype at)
{
    return at >= 0 && at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : 0;
}

// The sector `sector` of the file; false when it lies outside it.
bool sectorOf(const Layout& layout, quint32 sector, QByteArray* content)
{
    const qsizetype at = (qsizetype(sector) + 1) * layout.sectorBytes;
    if (sector >= EndOfChain - 3 || at + layout.sectorBytes > layout.file.size())
        return false;
    *content = layout.file.mid(at, layout.sectorBytes);
    return true;
}

// The sectors of a chain joined; false for a chain that leaves the file or loops.
bool chainOf(const QVector<quint32>& table, quint32 start, qsizetype sectorBytes,
             const std::function<bool(quint32, QByteArray*)>& read, QByteArray* joined)
{
    joined->clear();
    const qsizetype limit = table.size();
    qsizetype steps = 0;
    for (quint32 sector = start; sector != EndOfChain;
         sector = table.value(qsizetype(sector), EndOfChain - 1)) {
        QByteArray content;
        if (qsizetype(sector) >= limit || ++steps > limit || !read(sector, &content) ||
            content.size() != sectorBytes)
            return false;
        joined->append(content);
    }
    return true;
}

bool readFat(Layout& layout)
{
    const QByteArray& file = layout.file;
    QVector<quint32> fatSectors;
    for (int i = 0; i < HeaderDifatEntries; ++i) {
        const quint32 sector = u32At(file, 0x4C + 4 * i);
        if (sector < EndOfChain - 3)
            fatSectors.append(sector);
    }
    const qsizetype perSector = layout.sectorBytes / 4;
    quint32 difat = u32At(file, 0x44);
    for (qsizetype steps = 0; difat < EndOfChain - 3; ++steps) {
        QByteArray content;
        if (steps > file.size() / layout.sectorBytes || !sectorOf(layout, difat, &content))
            return false;
        for (qsizetype i = 0; i + 1 < perSector; ++i) {
            const quint32 sector = u32At(content, 4 * i);
            if (sector < EndOfChain - 3)
                fatSectors.append(sector);
        }
        difat = u32At(content, 4 * (perSector - 1));
    }
    for (const quint32 sector : fatSectors) {
        QByteArray content;
        if (!sectorOf(layout, sector, &content))
            return false;
        for (qsizetype i = 0; i < perSector; ++i)
            layout.fat.append(u32At(content, 4 * i));
    }
    return !layout.fat.isEmpty();
}

QString entryName(const QByteArray& entry)
{
    constexpr int MaxNameChars = 31; // 64 bytes with the terminating null
    const int chars = qBound(0, u16At(entry, 0x40) / 2 - 1, MaxNameChars);
    QString name;
    for (int i = 0; i < chars; ++i)
        name += QChar(u16At(entry, 2 * i));
    return name;
}

// The name as a reader takes it that decodes the whole stored name and stops at its first null;
// false for a stored size that is odd or larger than the name field.
bool storedName(const QByteArray& entry, QString* name)
{
    constexpr int NameFieldBytes = 64;
    const int bytes = u16At(entry, 0x40);
    if (bytes % 2 != 0 || bytes > NameFieldBytes)
        return false;
    name->clear();
    for (int i = 0; i < bytes / 2 && u16At(entry, 2 * i) != 0; ++i)
        *name += QChar(u16At(entry, 2 * i));
    return true;
}

// Whether libfreexl takes the stream in the entry at `chosen` too: it reads the directory's first
// sector only, takes the first entry named one of `names` whatever its type, and the mini stream
// of the last entry named "Root Entry" before it. False when it would take another entry or
// another root, or when a name it decodes there is too long for its field.
bool sameEntryForLibfreexl(const QByteArray& directory, qsizetype sectorBytes, const QStringList& names,
                           qsizetype chosen)
{
    const QString rootName = QStringLiteral("Root Entry");
    for (qsizetype at = 0; at + DirectoryEntryBytes <= sectorBytes; at += DirectoryEntryBytes) {
        QString name;
        if (!storedName(directory.mid(at, DirectoryEntryBytes), &name))
            return false;
        if (name == rootName && at != 0)
            return false;
        if (at == 0 && name != rootName)
            return false;
        if (names.contains(name))
            return at == chosen;
    }
    return false;
}

} // namespace

bool ReadCompoundStream(const QByteArray& file, const QStringList& names, QByteArray* stream)
{
    if (file.size() < HeaderBytes || !file.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return false;
    Layout layout;
    layout.file = file;
    const int shift = u16At(file, 0x1E);
    const int miniShift = u16At(file, 0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6)
        return false;
    layout.sectorBytes = qsizetype(1) << shift;
    layout.miniSectorBytes = qsizetype(1) << miniShift;
    layout.miniCutoff = u32At(file, 0x38);
    if (!readFat(layout))
        return false;
    const auto readSector = [&](quint32 sector, QByteArray* content) {
        return sectorOf(layout, sector, content);
    };
    QByteArray directory;
    if (!chainOf(layout.fat, u32At(file, 0x30), layout.sectorBytes, readSector, &directory))
        return false;
    QByteArray root;
    for (qsizetype at = 0; at + DirectoryEntryBytes <= directory.size(); at += DirectoryEntryBytes) {
        const QByteArray entry = directory.mid(at, DirectoryEntryBytes);
        const int type = uchar(entry[0x42]);
        const quint32 start = u32At(entry, 0x74);
        const quint32 size = u32At(entry, 0x78);
        if (type == RootEntry && at == 0) {
            if (start < EndOfChain - 3 && !chainOf(layout.fat, start, layout.sectorBytes, readSector, &root))
                return false;
            root.truncate(size); // libfreexl holds the mini stream in a buffer of just this size
            continue;
        }
        if (!names.contains(entryName(entry)))
            continue;
        const bool inMiniStream = size < layout.miniCutoff;
        // libfreexl takes the mini stream for a size up to the cutoff, and only when the header
        // counts mini allocation sectors.
        const bool libfreexlMini = u32At(file, 0x40) > 0 && size <= layout.miniCutoff;
        if (type != StreamEntry || inMiniStream != libfreexlMini ||
            !sameEntryForLibfreexl(directory, layout.sectorBytes, names, at))
            return false;
        QByteArray content;
        if (inMiniStream) {
            QByteArray miniFatBytes;
            if (!chainOf(layout.fat, u32At(file, 0x3C), layout.sectorBytes, readSector, &miniFatBytes))
                return false;
            QVector<quint32> miniFat;
            for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                miniFat.append(u32At(miniFatBytes, i));
            const auto readMini = [&](quint32 sector, QByteArray* mini) {
                const qsizetype offset = qsizetype(sector) * layout.miniSectorBytes;
                if (offset + layout.miniSectorBytes > root.size())
                    return false;
                *mini = root.mid(offset, layout.miniSectorBytes);
                return true;
            };
            if (!chainOf(miniFat, start, layout.miniSectorBytes, readMini, &content))
                return false;
        } else if (!chainOf(layout.fat, start, layout.sectorBytes, readSector, &content)) {
            return false;
        }
        if (content.size() < qsizetype(size))
            return false;
        content.truncate(size);
        // libfreexl reads a small stream from the start of the mini stream, whatever its chain.
        if (inMiniStream && !root.startsWith(content))
            return false;
        *stream = content;
        return true;
    }
    return false;
}

} // namespace vantrel
