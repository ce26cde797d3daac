/*
 * Checks that DeflateStream turns written text into one raw deflate stream passed to a sink. A
 * sync flush may end each segment, and Finish writes the final block. The compressed size,
 * uncompressed size and CRC must match what was written, with no helper threads and with several.
 * Output is checked by inflating it with zlib. Reset must start a new stream that does not refer
 * back into the old one.
 */
#include "platform/xlsx/write/DeflateStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "platform/TaskPool.h"

namespace {

// Inflates raw deflate data that must end with the final block and hold nothing after it.
std::string Inflate(const std::string& compressed) {
    // Negative window bits make zlib expect raw deflate data, with no header or trailer.
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    std::string out;
    char buffer[1 << 16];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        // A buffer error while output space is still left means the input ran out before the final
        // block. The loop stops there, and the Z_STREAM_END check then fails.
        if (result == Z_BUF_ERROR && stream.avail_out != 0) break;
    }
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u) << "bytes after the final block";
    inflateEnd(&stream);
    return out;
}

// A crc32 seeded with 0 gives the standard CRC-32 that zip entries store.
uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Sheet-like text: repeats at every distance (so matches reach back across block boundaries)
// with random numbers between, and several MiB long so it spans many blocks.
std::string SheetLikeText(size_t rows) {
    // A fixed seed makes the text, and so the result, the same on every run.
    std::mt19937 random(7);
    std::string text;
    for (size_t row = 1; row <= rows; ++row) {
        text += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\" t=\"inlineStr\"><is><t>" +
                std::to_string(random() % 100000) + "_1</t></is></c><c><v>" + std::to_string(random() % 977) + "</v></c></row>";
    }
    return text;
}

TEST(DeflateStream, SegmentsJoinedIntoOneStreamInflateToTheInputWithItsCrcAndSizes) {
    const std::string big = SheetLikeText(60000);
    ASSERT_GT(big.size(), 4u << 20);
    struct Case {
        const char* Name;
        std::vector<std::string> Segments;  // each ended by a sync flush, the last by the final block
        size_t WriteSize;                   // the pieces the text is written in
    };
    // The write sizes vary: 1 byte, a whole text in one write, and an odd 1000003 that never lines
    // up with block boundaries.
    const std::vector<Case> cases = {
        {"empty", {""}, 1},
        {"small", {"<a>x</a>"}, 3},
        {"many blocks in one write", {big}, big.size()},
        {"many blocks in odd pieces", {big}, 1000003},
        {"head, flushed body, tail", {"<head>", big, "</tail>"}, 65536},
        {"empty flushed segment between", {"<head>", "", big.substr(0, 1 << 19)}, 4096},
    };
    for (const Case& c : cases) {
        // Zero helper threads means the pool has no helpers, so all the compression runs on the
        // calling thread.
        for (size_t threads : {0u, 1u, 4u}) {
            SCOPED_TRACE(std::string(c.Name) + ", threads " + std::to_string(threads));
            TaskPool pool(threads);
            std::string out;
            Xlsx::DeflateStream::Sink sink = [&](const char* data, size_t size) { out.append(data, size); };
            Xlsx::DeflateStream deflate(sink, &pool);
            std::string all;
            for (size_t s = 0; s < c.Segments.size(); ++s) {
                const std::string& segment = c.Segments[s];
                for (size_t at = 0; at < segment.size(); at += c.WriteSize) deflate.Write(std::string_view(segment).substr(at, c.WriteSize));
                all += segment;
                if (s + 1 < c.Segments.size()) {
                    // After a sync flush the sink must already hold every byte counted in
                    // CompressedSize.
                    deflate.SyncFlush();
                    EXPECT_EQ(deflate.CompressedSize(), out.size());
                    EXPECT_EQ(deflate.UncompressedSize(), all.size());
                }
            }
            deflate.Finish();
            EXPECT_EQ(deflate.CompressedSize(), out.size());
            EXPECT_EQ(deflate.UncompressedSize(), all.size());
            EXPECT_EQ(deflate.Crc(), Crc(all));
            EXPECT_EQ(Inflate(out), all);
            // Only texts over 1 MiB are checked for ratio, since small inputs cannot show whether
            // blocks were compressed as text.
            if (all.size() > (1u << 20)) {
                EXPECT_LT(out.size(), all.size() / 3) << "blocks compressed as text";
            }
        }
    }
}

TEST(DeflateStream, ResetStartsAnIndependentStreamWhoseOutputInflatesAlone) {
    std::string out;
    Xlsx::DeflateStream deflate([&](const char* data, size_t size) { out.append(data, size); });
    const std::string first = SheetLikeText(20000);
    deflate.Write(first);
    deflate.SyncFlush();
    // The output is cleared after Reset, so Inflate sees only the second stream. That stream must
    // inflate on its own and end cleanly.
    deflate.Reset();
    out.clear();
    // The second stream repeats the first: it must not refer back into it.
    deflate.Write(first);
    deflate.Finish();
    EXPECT_EQ(deflate.Crc(), Crc(first));
    EXPECT_EQ(Inflate(out), first);
}

}  // namespace
