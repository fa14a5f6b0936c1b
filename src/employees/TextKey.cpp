/*
 * Hashes the UTF-16 code units of the viewed text, byte for byte, with SipHash rounds keyed from
 * the hash seed. Full 8-byte words each take one round. The tail bytes, with the length in the top
 * byte, take one more. Three finishing rounds follow.
 */
#include "employees/TextKey.h"

#include <cstdint>
#include <cstring>

namespace vantrel
{

namespace
{

constexpr std::uint64_t rotated(std::uint64_t x, int bits)
{
    // Valid only for bits from 1 to 63. The calls here use 13, 16, 17, 21, 29 and 32.
    return (x << bits) | (x >> (64 - bits));
}

struct SipState {
    std::uint64_t v0;
    std::uint64_t v1;
    std::uint64_t v2;
    std::uint64_t v3;

    void round()
    {
        v0 += v1;
        v1 = rotated(v1, 13) ^ v0;
        v0 = rotated(v0, 32);
        v2 += v3;
        v3 = rotated(v3, 16) ^ v2;
        v0 += v3;
        v3 = rotated(v3, 21) ^ v0;
        v2 += v1;
        v1 = rotated(v1, 17) ^ v2;
        v2 = rotated(v2, 32);
    }
    void take(std::uint64_t word)
    {
        v3 ^= word;
        round();
        v0 ^= word;
    }
};

// The seed spread over SipHash's 128-bit key.
constexpr std::uint64_t SecondKeyMix = 0x9E3779B97F4A7C15ULL;

} // namespace

std::size_t qHash(const TextKey& key, std::size_t seed) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.text.data());
    // Two bytes per QChar: a text of 5 characters gives 10 bytes.
    const std::size_t size = std::size_t(key.text.size()) * sizeof(QChar);
    const std::uint64_t k0 = seed;
    const std::uint64_t k1 = rotated(seed * SecondKeyMix, 29) ^ SecondKeyMix;
    SipState state{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
                   k1 ^ 0x7465646279746573ULL};
    // Rounds down to whole words: 10 bytes give 8, so there is one full word and 2 tail bytes.
    const std::size_t whole = size & ~std::size_t(7);
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, sizeof word);
        state.take(word);
    }
    // The low 8 bits of the length go in the top byte, so texts differing only in trailing zero
    // bytes hash apart.
    std::uint64_t last = std::uint64_t(size) << 56;
    for (std::size_t i = whole; i < size; ++i)
        last |= std::uint64_t(bytes[i]) << (8 * (i - whole));
    state.take(last);
    // Marks the start of finalization before the three closing rounds.
    state.v2 ^= 0xFF;
    state.round();
    state.round();
    state.round();
    return std::size_t(state.v0 ^ state.v1 ^ state.v2 ^ state.v3);
}

} // namespace vantrel
