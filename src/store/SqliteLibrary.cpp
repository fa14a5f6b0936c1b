#include "store/SqliteLibrary.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <dlfcn.h>
#endif

namespace vantrel
{
namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

} // namespace

void PreloadSqliteLibrary()
{
#if defined(__linux__) && defined(__GLIBC__)
    if (Sanitized)
        return;
    // Kept loaded for the rest of the run, as the driver keeps it.
    static void* const library = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_DEEPBIND);
    (void)library;
#endif
}

} // namespace vantrel
