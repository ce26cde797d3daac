#include "platform/xlsx/write/DeflateStream.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <future>
#include <limits>
#include <string>

#include "platform/Error.h"
#include "platform/TaskPool.h"

namespace Xlsx {
namespace {
// Measured on a million report rows: level 3 takes about as long as level 1 (5.7 s against 5.5 s)
// for a 15 % smaller file, and half the time of the default level 6 for a file 20 % larger.
constexpr int CompressionLevel = 3;
// Large enough that the sync flush ending each block costs nothing measurable in size, small
// enough that a part of a few megabytes still spreads over every core.
constexpr size_t BlockSize = 1 << 19;
constexpr size_t DictionarySize = 1 << 15;
// Blocks in flight per worker thread: enough to keep every worker busy while the writer emits.
constexpr size_t BlocksPerThread = 2;

// One zlib stream per thread, reset for every block: starting one costs more than a small block.
class Compressor {
public:
    Compressor() {
        ready_ = deflateInit2(&stream_, CompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Compressor() {
        if (ready_) deflateEnd(&stream_);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // Compresses `input` after `dictionary` into `output`, ended by `flush`.
    void Compress(std::string_view dictionary, std::string_view input, int flush, std::string& output) {
        if (!ready_ || deflateReset(&stream_) != Z_OK) throw IOException("Could not start the compression of a workbook part.");
        if (!dictionary.empty() &&
            deflateSetDictionary(&stream_, reinterpret_cast<const Bytef*>(dictionary.data()),
                                 static_cast<uInt>(dictionary.size())) != Z_OK) {
            throw IOException("Could not start the compression of a workbook part.");
        }
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream_.avail_in = static_cast<uInt>(input.size());
        // Room for the worst case and the flush marker, so one call normally does it all. The room
        // is this thread's own, kept from block to block: the output is a fraction of it, and pages
        // new to the process cost more than copying that fraction out.
        scratch_.resize(std::max<size_t>(scratch_.size(), deflateBound(&stream_, static_cast<uLong>(input.size())) + 16));
        size_t produced = 0;
        for (;;) {
            stream_.next_out = reinterpret_cast<Bytef*>(scratch_.data() + produced);
            stream_.avail_out = static_cast<uInt>(scratch_.size() - produced);
            const int result = deflate(&stream_, flush);
            if (result == Z_STREAM_ERROR) throw IOException("Compression of a workbook part failed.");
            produced = scratch_.size() - stream_.avail_out;
            if (flush == Z_FINISH ? result == Z_STREAM_END : (stream_.avail_in == 0 && stream_.avail_out != 0)) break;
            scratch_.resize(scratch_.size() * 2);
        }
        output.assign(scratch_.data(), produced);
    }

private:
    z_stream stream_{};
    bool ready_ = false;
    std::string scratch_;
};

}  // namespace

struct DeflateStream::Block {
    std::string Dictionary;
    std::string Input;
    int Flush = Z_NO_FLUSH;
    std::string Output;
    uint32_t Crc = 0;
    uint64_t InputSize = 0;
    std::exception_ptr Failure;
    std::promise<void> Done;
    std::future<void> Ready = Done.get_future();

    void Compress() {
        try {
            thread_local Compressor compressor;
            InputSize = Input.size();
            Crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(Input.data()), static_cast<uInt>(Input.size())));
            compressor.Compress(Dictionary, Input, Flush, Output);
        } catch (...) {
            Failure = std::current_exception();
        }
        Input = {};
        Dictionary = {};
        Done.set_value();
    }
};

DeflateStream::DeflateStream(Sink sink, TaskPool* pool)
    : sink_(std::move(sink)), pool_(pool ? *pool : TaskPool::Shared()) {
    crc_ = static_cast<uint32_t>(crc32(0, nullptr, 0));
}

DeflateStream::~DeflateStream() {
    for (const auto& block : inFlight_) block->Ready.wait();
}

void DeflateStream::Write(std::string_view data) {
    while (!data.empty()) {
        const size_t take = std::min(data.size(), BlockSize - input_.size());
        input_.append(data.substr(0, take));
        data.remove_prefix(take);
        if (input_.size() == BlockSize) SubmitBlock(Z_NO_FLUSH);
    }
}

void DeflateStream::SubmitBlock(int flush) {
    auto block = std::make_shared<Block>();
    block->Dictionary = dictionary_;
    block->Flush = flush == Z_FINISH ? Z_FINISH : Z_SYNC_FLUSH;
    // Kept for the next block, which may refer back into this one.
    if (input_.size() >= DictionarySize) {
        dictionary_.assign(input_, input_.size() - DictionarySize, DictionarySize);
    } else {
        dictionary_.append(input_);
        if (dictionary_.size() > DictionarySize) dictionary_.erase(0, dictionary_.size() - DictionarySize);
    }
    block->Input.swap(input_);
    input_.clear();
    input_.reserve(BlockSize);
    // A lone last block (a small part) is compressed here: handing it over would only add a wait.
    if (inFlight_.empty() && flush != Z_NO_FLUSH) {
        block->Compress();
    } else {
        while (inFlight_.size() >= std::max<size_t>(1, pool_.Threads()) * BlocksPerThread) EmitOldest();
        pool_.Post([block] { block->Compress(); });
    }
    inFlight_.push_back(std::move(block));
}

void DeflateStream::EmitOldest() {
    const std::shared_ptr<Block> block = std::move(inFlight_.front());
    inFlight_.pop_front();
    block->Ready.wait();
    if (block->Failure) std::rethrow_exception(block->Failure);
    if (!block->Output.empty()) sink_(block->Output.data(), block->Output.size());
    crc_ = static_cast<uint32_t>(crc32_combine(crc_, block->Crc, static_cast<z_off_t>(block->InputSize)));
    uncompressedSize_ += block->InputSize;
    compressedSize_ += block->Output.size();
}

void DeflateStream::SyncFlush() {
    if (!input_.empty()) SubmitBlock(Z_SYNC_FLUSH);
    while (!inFlight_.empty()) EmitOldest();
}

void DeflateStream::Finish() {
    SubmitBlock(Z_FINISH);
    while (!inFlight_.empty()) EmitOldest();
}

void DeflateStream::Reset() {
    for (const auto& block : inFlight_) block->Ready.wait();
    inFlight_.clear();
    input_.clear();
    dictionary_.clear();
    crc_ = static_cast<uint32_t>(crc32(0, nullptr, 0));
    uncompressedSize_ = 0;
    compressedSize_ = 0;
}

}  // namespace Xlsx
