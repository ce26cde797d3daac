#include "services/SubOrderKeys.h"

#include "services/DataParsingService.h"

std::string_view SubOrderKeys::Normalised(const std::optional<std::string>& text, std::string& scratch) {
    if (!text || text->empty()) return {};
    // Printable ASCII at both ends and no capital or non-ASCII letter anywhere (the sub-order
    // numbers of real exports): NormalizeKey would change nothing.
    const auto printable = [](unsigned char c) { return c > 0x20 && c < 0x7F; };
    bool normalised = printable(static_cast<unsigned char>(text->front())) &&
                      printable(static_cast<unsigned char>(text->back()));
    for (size_t i = 0; normalised && i < text->size(); ++i) {
        const unsigned char c = static_cast<unsigned char>((*text)[i]);
        normalised = c < 0x80 && !(c >= 'A' && c <= 'Z');
    }
    if (normalised) return *text;
    scratch = DataParsingService().NormalizeKey(text);
    return scratch;
}

uint32_t SubOrderKeys::IdOf(const std::optional<std::string>& subOrderNo) {
    std::string scratch;
    const std::string_view key = Normalised(subOrderNo, scratch);
    if (auto found = ids_.find(key); found != ids_.end()) return found->second;
    const auto [added, _] = ids_.emplace(std::string(key), Count());
    texts_.push_back(&added->first);
    return added->second;
}
