// Where the pages of a grown list end up, measured in /proc (Linux only: elsewhere huge pages are
// a hint nothing reports on).
#include "platform/FreshList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Kilobytes {
    size_t Resident = 0;
    size_t Huge = 0;
};

// The resident and huge-page kilobytes of the mappings that overlap [begin, end) (advice given
// for part of a mapping splits it).
Kilobytes MappingsOver(const void* begin, const void* end) {
    std::ifstream smaps("/proc/self/smaps");
    const auto from = reinterpret_cast<uintptr_t>(begin), to = reinterpret_cast<uintptr_t>(end);
    bool inside = false;
    Kilobytes found;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t first = 0, last = 0;
        char dash = 0;
        // A mapping's first line is its range; the lines of its figures begin with a name and a colon.
        if (std::istringstream range(line); range >> std::hex >> first >> dash >> last && dash == '-' &&
                                            line.find(':') > line.find(' ')) {
            inside = first < to && from < last;
            continue;
        }
        if (!inside) continue;
        std::istringstream field(line);
        std::string name;
        size_t kilobytes = 0;
        field >> name >> kilobytes;
        if (name == "Rss:") found.Resident += kilobytes;
        if (name == "AnonHugePages:") found.Huge += kilobytes;
    }
    return found;
}

bool HugePagesAtAll() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return !text.empty() && text.find("[never]") == std::string::npos;
}

// The elements a growth moves are the first to touch the new block: advised after them, half the
// list would sit in small pages.
TEST(AppendToLargeList, GrownListLiesInHugePagesWhereTheSystemGivesThem) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer brings its own allocator";
#endif
    if (!HugePagesAtAll()) GTEST_SKIP() << "the system gives no huge pages";
    struct Element {
        char Bytes[64];
    };
    std::vector<Element> list;
    // The last growth doubles 32 MB into 64 MB, which the list then fills.
    while (list.size() < (size_t{64} << 20) / sizeof(Element)) AppendToLargeList(list, Element{{1}});
    ASSERT_EQ(list.size(), list.capacity());
    const Kilobytes mapping = MappingsOver(list.data(), list.data() + list.size());
    if (mapping.Huge == 0) GTEST_SKIP() << "no huge page was free";
    EXPECT_GE(mapping.Huge * 10, mapping.Resident * 9)
        << mapping.Huge << " kB of " << mapping.Resident << " kB in huge pages";
}

}  // namespace
