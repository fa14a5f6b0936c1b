#pragma once

// Whether this build runs under the address sanitizer. Its run-time library stands in for the C
// library's memory functions through the program's symbols: a library loaded to look up its
// symbols in its own dependencies first would bypass it, so such loading is left out then.

namespace vantrel
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitized = true;
#else
constexpr bool AddressSanitized = false;
#endif
#else
constexpr bool AddressSanitized = false;
#endif

} // namespace vantrel
