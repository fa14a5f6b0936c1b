#pragma once

// A text as the key of a QHash, hashed with SipHash-1-3 under the hash's random seed: texts taken
// from a file cannot be chosen to collide, and the hashing stays in plain scalar code. (Qt's own
// string hash runs vector AES instructions, which on some processors slow down the work around
// them: the list import's lookups by name and 工号 cost more that way than reading the file.)
// Widget-free.

#include <QString>

#include <cstddef>

namespace vantrel
{

struct TextKey {
    QString text;

    bool operator==(const TextKey& other) const = default;
};

std::size_t qHash(const TextKey& key, std::size_t seed) noexcept;

} // namespace vantrel
