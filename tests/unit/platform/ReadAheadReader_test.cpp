#include "platform/ReadAheadReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Error.h"
#include "xlsx/read/XmlEventLog.h"

namespace {

// Hands out `bytes` `pieceSize` at a time, then fails when `failAtEnd`, else ends.
class PieceReader : public ZipArchive::EntryReader {
public:
    PieceReader(const std::string& bytes, size_t pieceSize, bool failAtEnd)
        : pieces_(bytes, pieceSize), failAtEnd_(failAtEnd) {}
    size_t Read(char* buffer, size_t size) override {
        const size_t got = pieces_.Read(buffer, size);
        if (got == 0 && size > 0 && failAtEnd_) throw InvalidDataException("CRC error");
        return got;
    }

private:
    MemoryEntryReader pieces_;
    bool failAtEnd_;
};

// Endless bytes, as a zip bomb would give.
class EndlessReader : public ZipArchive::EntryReader {
public:
    size_t Read(char* buffer, size_t size) override {
        std::memset(buffer, 'x', size);
        return size;
    }
};

std::string Numbers(size_t count) {
    std::string bytes;
    for (size_t i = 0; bytes.size() < count; ++i) bytes += std::to_string(i) + ",";
    bytes.resize(count);
    return bytes;
}

// Reads everything `readSize` bytes at a time; the failure's message when it fails.
std::string ReadAll(ZipArchive::EntryReader& reader, size_t readSize, std::string& failure) {
    std::string all;
    std::string buffer(readSize, '\0');
    try {
        while (const size_t got = reader.Read(buffer.data(), buffer.size())) all.append(buffer, 0, got);
    } catch (const InvalidDataException& error) {
        failure = error.what();
    }
    return all;
}

// Source pieces, chunks and consumer reads of sizes that do and do not divide one another; the
// stream ends exactly at a chunk's end, within one, or with a failure after the last byte.
TEST(ReadAheadReaderTest, HandsOnEveryByteInOrderAndThenTheEndOrTheFailure) {
    struct Case {
        size_t Length, Piece, Chunk, Chunks, Read;
        bool Fails;
    };
    for (const Case& c : {Case{0, 5, 8, 2, 3, false}, Case{1000, 7, 64, 2, 13, false}, Case{1024, 64, 64, 3, 64, false},
                          Case{1000, 1000, 10, 1, 1, false}, Case{999, 7, 64, 4, 100, true}, Case{128, 64, 64, 2, 7, true}}) {
        const std::string bytes = Numbers(c.Length);
        PieceReader source(bytes, c.Piece, c.Fails);
        ReadAheadReader reader(source, c.Chunk, c.Chunks);
        std::string failure;
        EXPECT_EQ(ReadAll(reader, c.Read, failure), bytes) << c.Length << " bytes in chunks of " << c.Chunk;
        EXPECT_EQ(failure, c.Fails ? "CRC error" : "");
    }
}

TEST(ReadAheadReaderTest, StopsReadingWhenDroppedInTheMiddleOfAnEndlessStream) {
    EndlessReader source;
    ReadAheadReader reader(source, 1024, 2);
    char buffer[100];
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), sizeof buffer);
    EXPECT_EQ(buffer[99], 'x');
}  // the destructor returns: the helper waits for a free chunk and sees it is stopped

}  // namespace
