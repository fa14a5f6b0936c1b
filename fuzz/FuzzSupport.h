#pragma once

// What the fuzz targets share: turning the fuzzer's bytes into texts and fields, stopping on a
// broken property, and a Qt application for targets that lay out pages.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace vantrel::fuzz
{

// The input as a byte array (a copy, so a target may keep it).
QByteArray BytesOf(const uint8_t* data, size_t size);

// The input as text. A first byte 0xFF makes the rest raw UTF-16 code units, so lone surrogates,
// NULs and every other unit reach the code under test; any other input is read as UTF-8.
QString TextOf(const QByteArray& bytes);

// Stops the run, naming the property that did not hold; the fuzzer keeps the input that broke it.
[[noreturn]] void Fail(const char* property, const char* file, int line);

// A QApplication on the offscreen platform, made on the first call.
void EnsureApplication();

} // namespace vantrel::fuzz

#define FUZZ_CHECK(property)                                                                                 \
    do {                                                                                                     \
        if (!(property))                                                                                     \
            ::vantrel::fuzz::Fail(#property, __FILE__, __LINE__);                                            \
    } while (false)
