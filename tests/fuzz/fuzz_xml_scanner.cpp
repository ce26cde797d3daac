// Checks the project's XML scanner against expat on arbitrary documents. The first byte chooses how
// many bytes each read hands out (so that every boundary between reads gets tried); the rest is the
// document. Whatever expat accepts, the scanner must accept with the same events; whatever the
// scanner accepts, expat must accept too, unless the document holds characters beyond ASCII (the
// scanner does not check their classes in names).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "../unit/platform/xlsx/read/XmlEventLog.h"

namespace {

[[noreturn]] void Disagree(const char* what, const XmlParseOutcome& expat, const XmlParseOutcome& scanner) {
    std::fprintf(stderr, "%s\nexpat:   %s%s\nscanner: %s%s\n", what, expat.Events.c_str(), expat.Error.c_str(),
                 scanner.Events.c_str(), scanner.Error.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t pieceSize = data[0] < 16 ? data[0] + 1u : size_t{1} << 20;
    const std::string_view document(reinterpret_cast<const char*>(data + 1), size - 1);
    const XmlParseOutcome expat = ParseXmlInMemory(document, XmlParserKind::Expat);
    const XmlParseOutcome scanner = ParseXmlInMemory(document, XmlParserKind::Scanner, pieceSize);
    if (scanner.NotUtf8) return 0;
    if (expat.Accepted && !scanner.Accepted) Disagree("the scanner refuses what expat accepts", expat, scanner);
    if (expat.Accepted && expat.Events != scanner.Events) Disagree("the events differ", expat, scanner);
    const bool ascii = std::all_of(document.begin(), document.end(), [](char c) { return (c & 0x80) == 0; });
    if (scanner.Accepted && !expat.Accepted && ascii) Disagree("the scanner accepts what expat refuses", expat, scanner);
    return 0;
}
