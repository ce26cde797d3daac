#pragma once
// Raw deflate (no zlib header) of a byte stream into a sink, with the CRC-32 and both sizes that a
// ZIP entry records. A stream can be ended with a sync flush instead of a final block: its output
// then stops at a byte boundary, and output of another deflate stream can follow it within one
// ZIP entry. That is how a worksheet's data, compressed while it streamed, is put between a
// header and a footer written at save time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Xlsx {

class DeflateStream {
public:
    using Sink = std::function<void(const char* data, size_t size)>;

    // Raises IOException when zlib cannot start.
    explicit DeflateStream(Sink sink);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    void Write(std::string_view data);
    // Ends the output at a byte boundary without a final block.
    void SyncFlush();
    // Ends the output with the final block.
    void Finish();
    // Starts a new, independent stream into the same sink (sizes and CRC start again).
    void Reset();

    uint32_t Crc() const { return crc_; }
    uint64_t UncompressedSize() const { return uncompressedSize_; }
    uint64_t CompressedSize() const { return compressedSize_; }

private:
    void Deflate(int flush);

    struct State;
    std::unique_ptr<State> state_;
    Sink sink_;
    uint32_t crc_ = 0;
    uint64_t uncompressedSize_ = 0;
    uint64_t compressedSize_ = 0;
};

}  // namespace Xlsx
