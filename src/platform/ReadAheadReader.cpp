/*
 * A helper thread fills a ring of fixed chunks from the source while Read hands their bytes out in
 * order, the two meeting under one mutex and condition variable. The helper stops after a short
 * chunk, which marks the end or a failure; the destructor can stop it sooner. Without a helper,
 * Read goes straight to the source.
 */
#include "platform/ReadAheadReader.h"

#include <algorithm>
#include <cstring>
#include <system_error>

ReadAheadReader::ReadAheadReader(ZipArchive::EntryReader& source, size_t chunkBytes, size_t chunks)
    : source_(source), chunkBytes_(std::max<size_t>(chunkBytes, 1)), chunks_(std::max<size_t>(chunks, 1)) {
    for (Chunk& chunk : chunks_) chunk.Bytes = std::make_unique<char[]>(chunkBytes_);
    try {
        helper_ = std::thread([this] { ReadAhead(); });
    } catch (const std::system_error&) {
        // No thread to spare: Read reads the source itself.
    }
}

ReadAheadReader::~ReadAheadReader() {
    if (!helper_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    helper_.join();
}

void ReadAheadReader::ReadAhead() {
    for (;;) {
        Chunk* chunk = nullptr;
        {
            std::unique_lock lock(mutex_);
            // With n chunks the helper runs at most n chunks ahead of the consumer: with n = 4 it
            // waits once filled_ - emptied_ reaches 4.
            changed_.wait(lock, [&] { return stopping_ || filled_ - emptied_ < chunks_.size(); });
            if (stopping_) return;
            chunk = &chunks_[filled_ % chunks_.size()];
        }
        // Fills the chunk; a short chunk is the last one.
        chunk->Size = 0;
        std::exception_ptr failure;
        try {
            while (chunk->Size < chunkBytes_) {
                const size_t got = source_.Read(chunk->Bytes.get() + chunk->Size, chunkBytes_ - chunk->Size);
                if (got == 0) break;
                chunk->Size += got;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // A failure can only come while the chunk is still short, so it always ends the stream. A
        // stream whose length is an exact multiple of chunkBytes_ ends with an empty chunk.
        const bool last = chunk->Size < chunkBytes_;
        {
            const std::lock_guard lock(mutex_);
            ++filled_;
            if (last) {
                failure_ = failure;
                ended_ = true;
            }
        }
        changed_.notify_all();
        if (last) return;
    }
}

size_t ReadAheadReader::Read(char* buffer, size_t size) {
    if (!helper_.joinable()) return source_.Read(buffer, size);
    if (size == 0) return 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return filled_ > emptied_ || ended_; });
        if (filled_ == emptied_) {
            if (failure_) std::rethrow_exception(failure_);
            return 0;
        }
        const Chunk& chunk = chunks_[emptied_ % chunks_.size()];
        if (position_ < chunk.Size) {
            // The helper does not touch a filled chunk, so the copy needs no lock.
            lock.unlock();
            const size_t count = std::min(size, chunk.Size - position_);
            std::memcpy(buffer, chunk.Bytes.get() + position_, count);
            position_ += count;
            return count;
        }
        // The current chunk is used up: it is freed for the helper, and the loop looks at the next
        // chunk or the end.
        ++emptied_;
        position_ = 0;
        changed_.notify_all();
    }
}
