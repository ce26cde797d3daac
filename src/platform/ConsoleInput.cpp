#include "platform/ConsoleInput.h"

#include <utility>

ConsoleInput::ConsoleInput(Source source) : source_(std::move(source)) {}

bool ConsoleInput::Fill() {
    if (position_ < buffer_.size()) return true;
    if (ended_) return false;
    char chunk[4096];
    size_t count = source_(chunk, sizeof chunk);
    if (count == 0) {
        ended_ = true;
        return false;
    }
    buffer_.assign(chunk, count);
    position_ = 0;
    return true;
}

std::optional<std::string> ConsoleInput::ReadLine() {
    std::string line;
    bool readAny = false;
    while (Fill()) {
        readAny = true;
        size_t end = buffer_.find('\n', position_);
        if (end == std::string::npos) {
            line.append(buffer_, position_);
            position_ = buffer_.size();
            continue;
        }
        line.append(buffer_, position_, end - position_);
        position_ = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    if (!readAny) return std::nullopt;
    return line;
}

namespace {
// The length of the UTF-8 sequence that `lead` begins, or 1 for a byte that begins none.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
}  // namespace

std::optional<std::string> ConsoleInput::ReadCodePoint() {
    if (!Fill()) return std::nullopt;
    std::string key(1, buffer_[position_++]);
    size_t length = SequenceLength(static_cast<unsigned char>(key[0]));
    // The rest of a sequence may arrive in a later chunk; a byte that does not continue it is
    // left for the next read.
    while (key.size() < length && Fill() && IsContinuation(buffer_[position_])) key += buffer_[position_++];
    return key;
}

void ConsoleInput::DiscardBuffered() { position_ = buffer_.size(); }

std::string_view ConsoleInput::EchoOf(std::string_view key) {
    if (key == "\r" || key == "\n") return "\n";
    return key;
}
