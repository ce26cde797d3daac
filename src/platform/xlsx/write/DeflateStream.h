#pragma once
// Raw deflate (no zlib header) of a byte stream into a sink, with the CRC-32 and both sizes that a
// ZIP entry records. A stream can be ended with a sync flush instead of a final block: its output
// then stops at a byte boundary, and output of another deflate stream can follow it within one
// ZIP entry. That is how a worksheet's data, compressed while it streamed, is put between a
// header and a footer written at save time.
//
// The input is cut into blocks that are compressed on a worker pool, each primed with the last
// 32 KiB of the block before it and ended with a sync flush, so their outputs joined in order are
// one deflate stream that inflates to exactly the input. The sink is called on the thread that
// writes, in order; a bounded number of blocks is in flight at a time.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TaskPool;

namespace Xlsx {

class DeflateStream {
public:
    using Sink = std::function<void(const char* data, size_t size)>;

    // Compresses on `pool`; without one, on the shared pool.
    explicit DeflateStream(Sink sink, TaskPool* pool = nullptr);
    // Waits for the blocks still being compressed; their output is dropped.
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Raises IOException when a block could not be compressed.
    void Write(std::string_view data);
    // Ends the output at a byte boundary without a final block.
    void SyncFlush();
    // Ends the output with the final block.
    void Finish();
    // Starts a new, independent stream into the same sink (sizes and CRC start again). Requires
    // the stream to be flushed or finished.
    void Reset();

    // Of the output emitted so far (all of it after SyncFlush or Finish).
    uint32_t Crc() const { return crc_; }
    uint64_t UncompressedSize() const { return uncompressedSize_; }
    uint64_t CompressedSize() const { return compressedSize_; }

private:
    struct Block;
    // Hands the collected input on as a block ended by `flush` (a zlib flush mode).
    void SubmitBlock(int flush);
    // Waits for the oldest block in flight and passes its output to the sink.
    void EmitOldest();

    Sink sink_;
    TaskPool& pool_;
    std::string input_;       // collected, not yet handed on
    std::string dictionary_;  // the last bytes handed on, which the next block may refer to
    std::deque<std::shared_ptr<Block>> inFlight_;
    uint32_t crc_ = 0;
    uint64_t uncompressedSize_ = 0;
    uint64_t compressedSize_ = 0;
};

}  // namespace Xlsx
