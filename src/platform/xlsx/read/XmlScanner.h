#pragma once
// A hand-written streaming parser for UTF-8 XML whose names are taken by prefix, for the large
// parts of a workbook (worksheets, shared strings), where expat spent most of the reading time. It
// reports the events XmlParser reports without namespace resolution and checks the same rules
// of well-formedness: nesting, tag and attribute syntax, references, the XML declaration,
// comments, processing instructions, CDATA sections, and every character (UTF-8 sequences, no
// control characters). A DTD is refused. Characters beyond ASCII are accepted anywhere in names.
#include <string>

#include "platform/xlsx/read/XmlParser.h"
#include "platform/ZipArchive.h"

class XmlScanner {
public:
    // Parses the whole document in `input` like XmlParser::Parse and returns true. A document in
    // another encoding than UTF-8 (a UTF-16 or UTF-32 start, another declared encoding) is left to
    // a parser that knows it: then nothing is handed to `handler`, the bytes read so far are put
    // in `bytesRead`, and the result is false.
    static bool Parse(ZipArchive::EntryReader& input, XmlParser::Handler& handler, const std::string& description,
                      std::string& bytesRead);

    // A tag, comment, processing instruction or CDATA section still unfinished after this many bytes
    // is refused: far above any real one, and a bound on the memory a forged document can claim.
    static constexpr size_t MaxMarkupBytes = 16u << 20;
};
