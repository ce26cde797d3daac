// The allocator's giving back of freed memory, measured in /proc (Linux only: on Windows the
// operations leave the heap to the system).
#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Small blocks freed below one that is still held stay with the allocator, resident, until given back.
TEST(MemoryTest, FreedSmallBlocksAreGivenBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer brings its own allocator";
#endif
    constexpr size_t Count = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks(Count);
    for (auto& block : blocks) {
        block = std::make_unique<char[]>(200);
        std::memset(block.get(), 1, 200);
    }
    const auto kept = std::make_unique<char[]>(200);  // above the others, so the heap cannot just shrink
    const size_t held = ResidentBytes();
    blocks.clear();
    blocks.shrink_to_fit();
    Memory::ReturnFreedToSystem();
    EXPECT_LT(ResidentBytes() + (100u << 20), held) << "resident before " << (held >> 20) << " MB";
}

}  // namespace
