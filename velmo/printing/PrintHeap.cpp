#include "PrintHeap.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace printheap {

void keepBetweenPages() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // A page's largest buffer reaches some megabytes: kept on the heap below the
        // largest threshold glibc takes, and the heap's free top kept up to twice that.
        // Pictures larger than that are still mapped, and given back when freed.
        constexpr int mapAbove = 32 * 1024 * 1024;
        mallopt(M_MMAP_THRESHOLD, mapAbove);
        mallopt(M_TRIM_THRESHOLD, 2 * mapAbove);
    });
#endif
}

} // namespace printheap
