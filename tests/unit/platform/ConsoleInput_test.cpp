/*
 * Tests how ConsoleInput reads lines and single keys from a byte source that may deliver any
 * number of bytes per call, and how a key is echoed.
 */
#include "platform/ConsoleInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <vector>

namespace {

// Input that arrives `chunk` bytes per read, so sequences and line breaks straddle reads.
ConsoleInput InputOf(const std::string& text, size_t chunk) {
    // The shared counter keeps the reader's place across calls. Each call hands out at most chunk
    // bytes and returns zero at the end of the text.
    auto position = std::make_shared<size_t>(0);
    return ConsoleInput([text, chunk, position](char* buffer, size_t size) {
        size_t count = std::min({size, chunk, text.size() - *position});
        std::memcpy(buffer, text.data() + *position, count);
        *position += count;
        return count;
    });
}

}  // namespace

TEST(ConsoleInputTest, LinesDropOnlyTheCarriageReturnBeforeTheLineFeed) {
    for (size_t chunk : {1u, 3u, 4096u}) {
        // Only a CR directly before an LF is removed; a lone CR stays in the line. A last line
        // without a break is still returned, and after it both reads give nullopt.
        ConsoleInput input = InputOf("1\r\n\n a\rb \nlast", chunk);
        EXPECT_EQ(input.ReadLine(), "1") << chunk;
        EXPECT_EQ(input.ReadLine(), "") << chunk;
        EXPECT_EQ(input.ReadLine(), " a\rb ") << chunk;
        EXPECT_EQ(input.ReadLine(), "last") << chunk;
        EXPECT_EQ(input.ReadLine(), std::nullopt) << chunk;
        EXPECT_EQ(input.ReadCodePoint(), std::nullopt) << chunk;
    }
}

TEST(ConsoleInputTest, KeyIsOneCodePointEvenWhenSplitAcrossReads) {
    // "é" (2 bytes), "€" (3), "😀" (4), a stray continuation byte, a lead byte cut short by "x".
    const std::string text = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80\xE2x\r";
    // Each complete sequence is one key. The stray continuation byte and the cut-short lead byte
    // each come back alone, and x then follows as its own key, for chunks of 1, 2 and 4096 bytes.
    for (size_t chunk : {1u, 2u, 4096u}) {
        ConsoleInput input = InputOf(text, chunk);
        std::vector<std::string> keys;
        while (auto key = input.ReadCodePoint()) keys.push_back(*key);
        EXPECT_EQ(keys, (std::vector<std::string>{"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\xE2", "x", "\r"}))
            << chunk;
    }
}

TEST(ConsoleInputTest, KeysAndLinesShareOneStream) {
    ConsoleInput input = InputOf("ab\ncd\n", 4096);
    EXPECT_EQ(input.ReadCodePoint(), "a");
    EXPECT_EQ(input.ReadLine(), "b");
    EXPECT_EQ(input.ReadCodePoint(), "c");
    // With a 4096-byte chunk the rest of "cd\n" is already buffered, so discarding it leaves
    // nothing to read.
    input.DiscardBuffered();
    EXPECT_EQ(input.ReadLine(), std::nullopt);
}

TEST(ConsoleInputTest, LineBreakKeysEchoAsOneLineBreak) {
    // Both CR and LF echo as one line feed; any other key echoes as itself.
    EXPECT_EQ(ConsoleInput::EchoOf("\r"), "\n");
    EXPECT_EQ(ConsoleInput::EchoOf("\n"), "\n");
    EXPECT_EQ(ConsoleInput::EchoOf("\xE2\x82\xAC"), "\xE2\x82\xAC");
}
