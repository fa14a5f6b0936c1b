#pragma once

// A zip archive held in memory, read through minizip with limits: an entry is read only up to a
// size the caller allows and within a compression ratio no real file reaches, so a crafted archive
// (a "zip bomb") stops early instead of filling the memory. Widget-free.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace vantrel
{

struct ZipSource;

// What an archive's entries may unpack to, together, and each at most per packed byte.
struct ZipLimits {
    qint64 totalBytes = 256 * 1024 * 1024;
    qint64 ratio = 250; // unpacked bytes per packed byte, above `ratioFromBytes`
    qint64 ratioFromBytes = 1024 * 1024;
};

class ZipArchive
{
public:
    explicit ZipArchive(const QByteArray& bytes, const ZipLimits& limits = {});
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // False, with a Chinese `error`, when the bytes are no zip archive minizip can open.
    bool open(QString* error);
    bool contains(const QString& name) const;
    QStringList names() const;
    // The unpacked content of the entry `name` (exact, as stored). False, with a Chinese `error`,
    // when it is missing, encrypted, damaged (its checksum included) or over the limits.
    bool read(const QString& name, QByteArray* content, QString* error);

private:
    std::unique_ptr<ZipSource> m_source;
    void* m_zip = nullptr;
    ZipLimits m_limits;
    qint64 m_unpacked = 0;
    QStringList m_names;
};

} // namespace vantrel
