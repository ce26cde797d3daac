#pragma once
// Reads a stream on a helper thread ahead of its consumer, through a few fixed buffers, so that
// inflating a large part of an archive and parsing it run on two cores instead of one. Memory
// stays at the buffers, whatever the stream's length.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ZipArchive.h"

class ReadAheadReader : public ZipArchive::EntryReader {
public:
    // Starts reading `source` (which must outlive this reader and is read by the helper only) into
    // `chunks` buffers of `chunkBytes`. Reads on the calling thread when no thread can be started.
    explicit ReadAheadReader(ZipArchive::EntryReader& source, size_t chunkBytes = DefaultChunkBytes,
                             size_t chunks = DefaultChunks);
    // Stops the helper, also in the middle of the stream.
    ~ReadAheadReader() override;
    ReadAheadReader(const ReadAheadReader&) = delete;
    ReadAheadReader& operator=(const ReadAheadReader&) = delete;

    // The bytes in the order `source` gave them; 0 at the end. A failure of `source` is raised here
    // once the bytes it gave before have been handed out.
    size_t Read(char* buffer, size_t size) override;

    static constexpr size_t DefaultChunkBytes = 1 << 20;
    static constexpr size_t DefaultChunks = 4;

private:
    struct Chunk {
        std::unique_ptr<char[]> Bytes;
        size_t Size = 0;
    };
    void ReadAhead();

    ZipArchive::EntryReader& source_;
    const size_t chunkBytes_;
    std::vector<Chunk> chunks_;
    // Chunks are filled and emptied in turn: the helper fills chunk `filled_ % n` while fewer than
    // n are filled and not yet emptied; the consumer empties chunk `emptied_ % n`.
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t filled_ = 0;               // guarded by mutex_
    size_t emptied_ = 0;              // guarded by mutex_
    bool ended_ = false;              // the source is done (guarded by mutex_); `failure_` tells how
    bool stopping_ = false;           // guarded by mutex_
    std::exception_ptr failure_;      // written before `ended_`
    size_t position_ = 0;             // in the chunk being emptied; consumer only
    std::thread helper_;
};
