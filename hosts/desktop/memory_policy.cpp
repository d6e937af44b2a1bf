#include "hosts/desktop/memory_policy.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace desktop {

void returnLargeBlocksToSystem() {
#ifdef M_MMAP_THRESHOLD
    // Setting it at all fixes it: the allocator no longer moves it.
    constexpr int kLargeBlockBytes = 128 << 10;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

}  // namespace desktop
