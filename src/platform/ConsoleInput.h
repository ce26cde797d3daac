#pragma once
// Decodes console input the same way for every source: lines up to "\n" (a "\r" before it is
// dropped) and single key presses as one UTF-8 code point. Once the source reports its end, the
// input stays ended.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class ConsoleInput {
public:
    // Reads up to `size` bytes into `buffer`; returns 0 at end of input.
    using Source = std::function<size_t(char* buffer, size_t size)>;

    explicit ConsoleInput(Source source);

    // The next line without its line break; no value at end of input with nothing read. A last
    // line without a line break is returned as it is.
    std::optional<std::string> ReadLine();
    // The next code point's bytes (a byte that begins no valid sequence counts alone); no value at
    // end of input.
    std::optional<std::string> ReadCodePoint();
    // Forgets bytes already taken from the source but not yet read (the rest of an escape
    // sequence after a key press).
    void DiscardBuffered();

    // What a key wait echoes for `key`: "\r" and "\n" both become one line break.
    static std::string_view EchoOf(std::string_view key);

private:
    // Makes at least one unread byte available; false at end of input.
    bool Fill();

    Source source_;
    std::string buffer_;
    size_t position_ = 0;
    bool ended_ = false;
};
