#pragma once

// A text as the key of a QHash: a view of a string that outlives the hash (the employees of a list
// being checked or planned against), so that keys are neither copied nor counted; hashed with
// SipHash-1-3 under the hash's random seed, so that texts taken from a file cannot be chosen to
// collide, in plain scalar code. (Qt's own string hash runs vector AES instructions, which on some
// processors slow down the work around them: the list import's lookups by name and 工号 cost more
// that way than reading the file.) Widget-free.

#include <QStringView>

#include <cstddef>

namespace vantrel
{

struct TextKey {
    QStringView text;

    bool operator==(const TextKey& other) const { return text == other.text; }
};

std::size_t qHash(const TextKey& key, std::size_t seed) noexcept;

} // namespace vantrel
