#include "store/SqliteLibrary.h"

#include "platform/Sanitizers.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <dlfcn.h>
#endif

namespace vantrel
{

void PreloadSqliteLibrary()
{
#if defined(__linux__) && defined(__GLIBC__)
    if (AddressSanitized)
        return;
    // Kept loaded for the rest of the run, as the driver keeps it.
    static void* const library = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_DEEPBIND);
    (void)library;
#endif
}

} // namespace vantrel
