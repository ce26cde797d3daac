/*
 * Thin wrappers over glibc's allocator controls and madvise; where those are not available, each
 * call does nothing.
 */
#include "platform/Memory.h"

#include <malloc.h>
#ifndef _WIN32
#include <sys/mman.h>
#endif

#include <cstdint>

void Memory::MapBlocksFrom([[maybe_unused]] size_t bytes) {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
#endif
}

void Memory::ReturnFreedToSystem() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void Memory::PreferHugePages([[maybe_unused]] void* data, [[maybe_unused]] size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t HugePage = uintptr_t{2} << 20;
    // Begin rounds up and end rounds down to 2 MB boundaries, so only whole huge pages inside the
    // block are advised: 4 MB at 0x100000 gives 0x200000 to 0x400000.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + HugePage - 1) & ~(HugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(HugePage - 1);
    if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}
