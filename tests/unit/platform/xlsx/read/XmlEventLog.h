#pragma once
// Test support, shared with the XML fuzzer: parses a document held in memory and writes down every
// event it gives, so that the project's scanner can be compared with expat.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Error.h"
#include "platform/xlsx/read/XmlParser.h"
#include "platform/xlsx/read/XmlScanner.h"

// Hands out a document `pieceSize` bytes at a time, so that every boundary between reads is tried.
class MemoryEntryReader : public ZipArchive::EntryReader {
public:
    MemoryEntryReader(std::string_view bytes, size_t pieceSize) : bytes_(bytes), pieceSize_(pieceSize) {}
    size_t Read(char* buffer, size_t size) override {
        const size_t count = std::min({size, pieceSize_, bytes_.size() - at_});
        std::memcpy(buffer, bytes_.data() + at_, count);
        at_ += count;
        return count;
    }

private:
    std::string_view bytes_;
    size_t pieceSize_;
    size_t at_ = 0;
};

// "<p|name a=1>", "text", "</name>": adjacent pieces of text are joined.
class XmlEventLog : public XmlParser::Handler {
public:
    void StartElement(const XmlParser::Element& element) override {
        FlushText();
        Events += "<" + std::string(element.Namespace) + "|" + std::string(element.LocalName);
        for (const XmlParser::AttributeEntry& attribute : element.Attributes()) {
            Events += " " + std::string(attribute.Name) + "=" + std::string(attribute.Value);
        }
        Events += ">";
    }
    void EndElement(std::string_view localName) override {
        FlushText();
        Events += "</" + std::string(localName) + ">";
    }
    void Characters(std::string_view text) override { text_ += text; }
    void FlushText() {
        if (!text_.empty()) Events += "\"" + text_ + "\"";
        text_.clear();
    }
    std::string Events;

private:
    std::string text_;
};

struct XmlParseOutcome {
    bool Accepted = false;
    bool NotUtf8 = false;  // the scanner left the document to expat
    std::string Events;    // when accepted
    std::string Error;     // when not
};

enum class XmlParserKind { Expat, Scanner };

inline XmlParseOutcome ParseXmlInMemory(std::string_view document, XmlParserKind kind, size_t pieceSize = 1 << 20) {
    MemoryEntryReader reader(document, pieceSize);
    XmlEventLog log;
    XmlParseOutcome outcome;
    try {
        if (kind == XmlParserKind::Expat) {
            XmlParser::ParseWithExpat(reader, log, "document", XmlParser::Namespaces::PrefixOnly);
        } else {
            std::string bytesRead;
            outcome.NotUtf8 = !XmlScanner::Parse(reader, log, "document", bytesRead);
        }
        log.FlushText();
        outcome.Accepted = !outcome.NotUtf8;
        outcome.Events = log.Events;
    } catch (const InvalidDataException& error) {
        outcome.Error = error.what();
    }
    return outcome;
}
