/*
 * Refuses an archive entry by its declared sizes, before anything is written. The checks run in
 * this order: a size past MaxSize, then a compression ratio past MaxRatio above RatioCheckedAbove,
 * then a size beyond the free disk space. The first check that fails raises, with a message naming
 * the entry.
 */
#include "ArchiveEntryBounds.h"

#include <string>

#include "platform/Error.h"

namespace ArchiveEntryBounds {

namespace {

std::string Bytes(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string Refusal(const ZipArchive::Entry& entry, const std::string& reason) {
    return "The entry \"" + entry.Name + "\" was not extracted: " + reason;
}

}  // namespace

void Check(const ZipArchive::Entry& entry, uint64_t freeBytes) {
    const uint64_t size = entry.UncompressedSize;
    if (size > MaxSize) {
        throw InvalidDataException(Refusal(entry, "it unpacks to " + Bytes(size) + ", more than the " +
                                                      std::to_string(MaxSize >> 20) +
                                                      " MiB no payment statement reaches."));
    }
    // For example, 8388608 bytes from 40000 compressed is refused, since 200 × 40000 = 8000000 is
    // less, and the message gives 210:1, rounded up. An entry whose compressed size is not below
    // its unpacked size never fails this check.
    if (size > RatioCheckedAbove && entry.CompressedSize < size && size > MaxRatio * entry.CompressedSize) {
        // A zero compressed size passes the test above for any large size; taking it as 1 keeps
        // the division defined.
        const uint64_t compressed = entry.CompressedSize == 0 ? 1 : entry.CompressedSize;
        const uint64_t ratio = (size + compressed - 1) / compressed;  // rounded up: never "200:1" when refused
        throw InvalidDataException(Refusal(entry, "it unpacks to " + Bytes(size) + " from " +
                                                      Bytes(entry.CompressedSize) + ", a ratio of " +
                                                      std::to_string(ratio) + ":1 (a workbook stays under " +
                                                      std::to_string(MaxRatio) + ":1)."));
    }
    if (size > freeBytes) {
        throw IOException(Refusal(entry, "it unpacks to " + Bytes(size) + " and only " + Bytes(freeBytes) +
                                             " are free on the disk."));
    }
}

}  // namespace ArchiveEntryBounds
