/*
 * Tests the project's XML scanner against expat through ParseXmlInMemory. For each document, both
 * must accept or refuse alike and log the same events, however the input is cut into reads. Other
 * tests pin the exact error messages with their line numbers, check that documents not in UTF-8 go
 * to expat through XmlParser::Parse, and check the bounds on text and on a single tag.
 */
#include "platform/xlsx/read/XmlScanner.h"

#include <gtest/gtest.h>

#include "platform/xlsx/read/XmlEventLog.h"

namespace {

// Each document is parsed by expat and by the scanner, the scanner reading it whole and in small
// pieces: both must accept it or refuse it, and report the same events.
TEST(XmlScannerTest, AgreesWithExpatOnWhatIsWellFormedAndWhatItSays) {
    // WellFormed is what expat is asserted to say. The cases target edges such as ]]> in text,
    // references to U+0000, U+FFFE, surrogates and beyond U+10FFFF, overlong or cut UTF-8, --
    // inside comments, the order of attributes in the declaration, and any DOCTYPE.
    const struct {
        std::string Document;
        bool WellFormed;
    } cases[] = {
        // Worksheet-like documents.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\"u\"><sheetData>"
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>45453.5</v></c></row></sheetData></worksheet>",
         true},
        {"<x:sst xmlns:x=\"u\" count='2'><x:si><x:t xml:space=\"preserve\"> a </x:t></x:si><x:si><x:r><x:t>b</x:t></x:r>"
         "<x:rPh><x:t>c</x:t></x:rPh></x:si></x:sst>",
         true},
        {"\xEF\xBB\xBF<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xC2\x80</a>", true},  // BOM, 2-, 3-, 4-byte characters
        {"<\xC3\xA9t\xC3\xA9 \xC3\xA0=\"1\"/>", true},                                 // names beyond ASCII
        // References, line ends and attribute values.
        {"<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#0000067;&#x10FFFF;</a>", true},
        {"<a>1\r\n2\r3\n</a>", true},
        {"<a b=\" x\ty\nz\r\nw &#9;&#10;&lt; \" c='\"' d=\"x>y\"/>", true},
        {"<a><![CDATA[<b>&amp;\r\n]]]]></a>", true},
        {"<a>]]</a>", true},
        {"<a>]>]></a>", true},
        {"<a>a]]&gt;</a>", true},
        // Comments, processing instructions, the declaration.
        {"<!-- before --><?pi x?><a><!----><?pi?>t<?pix?></a><!-- after -->\n", true},
        {"<?xml version='1.0'?><a/>", true},
        {"<?xml version=\"1.0\" ?><a/>", true},
        {"<?xml version=\"1.0\" standalone=\"no\" ?><a/>", true},
        {"<?xml version=\"1.x\"?><a/>", true},
        {"<?xml-stylesheet href=\"s\"?><a/>", true},
        {"<a:b:c d:e=\"1\"/>", true},
        {"<:a/>", true},
        {"<a \n b = \"1\"\t/>", true},
        {"<a></a >", true},
        // Not well-formed.
        {"", false},
        {"   ", false},
        {"<a>", false},
        {"<a><b></a></b>", false},
        {"<a></b>", false},
        {"</a>", false},
        {"<a/><b/>", false},
        {"<a/>x", false},
        {"x<a/>", false},
        {"<a b=\"1\" b=\"2\"/>", false},
        {"<a b=\"1\"c=\"2\"/>", false},
        {"<a b=1/>", false},
        {"<a b=\"<\"/>", false},
        {"<a b=\"&x;\"/>", false},
        {"<a/ >", false},
        {"<1a/>", false},
        {"<a></ a>", false},
        {"<a>&unknown;</a>", false},
        {"<a>&lt</a>", false},
        {"<a>&#;</a>", false},
        {"<a>&#x;</a>", false},
        {"<a>&#X41;</a>", false},
        {"<a>&#0;</a>", false},
        {"<a>&#xFFFE;</a>", false},
        {"<a>&#xD800;</a>", false},
        {"<a>&#x110000;</a>", false},
        {"<a>]]></a>", false},
        {"<a>\x01</a>", false},
        {"<a>\x0C</a>", false},
        {std::string("<a>\0</a>", 8), false},
        {"<a>\xC0\x80</a>", false},          // overlong
        {"<a>\xED\xA0\x80</a>", false},      // surrogate
        {"<a>\xF4\x90\x80\x80</a>", false},  // beyond U+10FFFF
        {"<a>\xEF\xBF\xBF</a>", false},      // U+FFFF
        {"<a>\xC3</a>", false},              // cut off
        {"<a>\xC3", false},
        {"<a>\x80</a>", false},
        {"<!-- a -- b --><a/>", false},
        {"<!-- a ---><a/>", false},
        {"<![CDATA[x]]><a/>", false},
        {"<a><![CDAT[x]]></a>", false},
        {"<a><!-- x</a>", false},
        {"<a><?pi</a>", false},
        {"<? pi?><a/>", false},
        {"<?pi/x?><a/>", false},
        {"<a><?x?.?></a>", false},
        {" <?xml version=\"1.0\"?><a/>", false},
        {"<a/><?xml version=\"1.0\"?>", false},
        {"<?XML version=\"1.0\"?><a/>", false},
        {"<?xml?><a/>", false},
        {"<?xml encoding=\"UTF-8\"?><a/>", false},
        {"<?xml version=\"a b\"?><a/>", false},
        {"<?xml version=\"1:0\"?><a/>", false},
        {"<?xml  version=\"1.0\"encoding=\"UTF-8\"?><a/>", false},
        {"<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", false},
        {"<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", false},
        {"<!DOCTYPE a><a/>", false},
        {"<a><!DOCTYPE a></a>", false},
        {"<!ELEMENT a><a/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Document));
        const XmlParseOutcome expat = ParseXmlInMemory(c.Document, XmlParserKind::Expat);
        // ASSERT ends the whole test at the first case where expat disagrees with the table,
        // because comparing the scanner with a wrong reference would prove nothing.
        ASSERT_EQ(c.WellFormed, expat.Accepted) << expat.Error;
        // Pieces of 1, 2 and 7 bytes put read boundaries inside every name, reference and
        // multi-byte character, while 1 MiB reads each document whole.
        for (const size_t pieceSize : {size_t{1}, size_t{2}, size_t{7}, size_t{1} << 20}) {
            SCOPED_TRACE(pieceSize);
            const XmlParseOutcome scanner = ParseXmlInMemory(c.Document, XmlParserKind::Scanner, pieceSize);
            // None of these documents is UTF-16 or declares another encoding, so the scanner must
            // handle every one of them itself.
            EXPECT_FALSE(scanner.NotUtf8);
            EXPECT_EQ(expat.Accepted, scanner.Accepted) << scanner.Error;
            // For a refused document both Events stay empty, because ParseXmlInMemory copies the
            // log only after a parse succeeds.
            EXPECT_EQ(expat.Events, scanner.Events);
        }
    }
}

// A document of several buffers, so that every kind of construct meets the ends of reads and the
// buffer moves and grows under it.
TEST(XmlScannerTest, AgreesWithExpatAcrossManyReads) {
    std::string document = "<?xml version=\"1.0\"?>\r\n<x:root xmlns:x=\"u\">";
    // Each of the 20000 rows carries attributes with references and CRLF, a character reference
    // cycling through A to Z, 2- and 4-byte UTF-8, a lone ]] before a line end, a comment, a PI
    // and a CDATA section.
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(i);
        document += "<x:row r=\"" + n + "\" note='a&amp;b\r\nc'><x:c r=\"A" + n + "\">&#" + std::to_string(65 + i % 26) +
                    ";\xC3\xA9\xF0\x9F\x98\x80" + n + "]]\r\n</x:c><!-- " + n + " --><?pi " + n + "?><x:d><![CDATA[<" + n +
                    ">]]></x:d></x:row>\n";
        // Rows 0, 5000, 10000 and 15000 add text runs of over 300000 bytes, and rows 0 and 7000
        // and 14000 add a 400000-byte attribute. These are longer than the two smaller piece
        // sizes, so one value spans many reads.
        if (i % 5000 == 0) document += "<x:big>" + std::string(300000 + i, 'y') + "</x:big>";
        if (i % 7000 == 0) document += "<x:wide a=\"" + std::string(400000, 'z') + "\"/>";
    }
    document += "</x:root>";
    const XmlParseOutcome expat = ParseXmlInMemory(document, XmlParserKind::Expat);
    ASSERT_TRUE(expat.Accepted) << expat.Error;
    // 4099 and 65537 are just past powers of two, so read ends fall at shifting offsets within the
    // markup.
    for (const size_t pieceSize : {size_t{4099}, size_t{65537}, size_t{1} << 20}) {
        const XmlParseOutcome scanner = ParseXmlInMemory(document, XmlParserKind::Scanner, pieceSize);
        ASSERT_TRUE(scanner.Accepted) << scanner.Error;
        // Wrapping == in EXPECT_TRUE reports only the piece size on a mismatch, instead of
        // printing both logs of many megabytes.
        EXPECT_TRUE(expat.Events == scanner.Events) << pieceSize;
    }
}

TEST(XmlScannerTest, ErrorsNameTheDocumentTheLineAndTheFault) {
    const struct {
        const char* Document;
        const char* Message;
    } cases[] = {
        {"<a>\n\n<b></a>", "The document is not well-formed XML (line 3: mismatched tag)."},
        {"<a>\n&nbsp;</a>", "The document is not well-formed XML (line 2: undefined entity)."},
        {"<a>\n<b>", "The document is not well-formed XML (line 2: no element found)."},
        {"<a/>\n<b/>", "The document is not well-formed XML (line 2: junk after document element)."},
        {"<!DOCTYPE a [<!ENTITY e \"eeee\">]><a>&e;</a>",
         "The document declares a document type (DTD), which workbooks never do; it is refused."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Message, ParseXmlInMemory(c.Document, XmlParserKind::Scanner).Error) << c.Document;
        EXPECT_EQ(c.Message, ParseXmlInMemory(c.Document, XmlParserKind::Scanner, 1).Error) << c.Document;
    }
}

// UTF-16 and declared single-byte encodings are left to expat, which reads them through
// XmlParser like any other document.
TEST(XmlScannerTest, DocumentsInOtherEncodingsGoToExpat) {
    // Builds UTF-16 with a byte-order mark by pairing each ASCII byte with a zero byte. The zero
    // comes first for big-endian and second for little-endian.
    const auto utf16 = [](std::string_view ascii, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    };
    const struct {
        std::string Document;
        const char* Events;
    } cases[] = {
        {utf16("<a b=\"1\">x</a>", false), "<|a b=1>\"x\"</a>"},
        {utf16("<a b=\"1\">x</a>", true), "<|a b=1>\"x\"</a>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>", "<|a>\"caf\xC3\xA9\"</a>"},
    };
    for (const auto& c : cases) {
        for (const size_t pieceSize : {size_t{1}, size_t{1} << 20}) {
            MemoryEntryReader direct(c.Document, pieceSize);
            XmlEventLog ignored;
            std::string bytesRead;
            // A false return means the scanner refused the document without emitting any event.
            // bytesRead, the bytes it took from the reader, must match the start of the document
            // byte for byte.
            EXPECT_FALSE(XmlScanner::Parse(direct, ignored, "document", bytesRead));
            EXPECT_TRUE(ignored.Events.empty());
            EXPECT_EQ(c.Document.substr(0, bytesRead.size()), bytesRead);

            // A fresh reader is used here, so XmlParser::Parse sees the document from its first
            // byte.
            MemoryEntryReader reader(c.Document, pieceSize);
            XmlEventLog log;
            XmlParser::Parse(reader, log, "document", XmlParser::Namespaces::PrefixOnly);
            log.FlushText();
            EXPECT_EQ(c.Events, log.Events);
        }
    }
}

// Text of any length streams through in pieces; a single tag is bounded.
TEST(XmlScannerTest, LongTextStreamsWhileAnEndlessTagIsRefused) {
    // Overrides Characters so that it only counts, which keeps the 40 MiB of text out of the log.
    struct Lengths : XmlEventLog {
        void Characters(std::string_view text) override {
            Total += text.size();
            Longest = std::max(Longest, text.size());
        }
        size_t Total = 0;
        size_t Longest = 0;
    };
    const std::string text(40u << 20, 'x');
    const std::string document = "<a>" + text + "&amp;</a>";
    MemoryEntryReader reader(document, 1 << 16);
    Lengths lengths;
    std::string bytesRead;
    ASSERT_TRUE(XmlScanner::Parse(reader, lengths, "document", bytesRead));
    // The total is the text plus the single & decoded from &amp;.
    EXPECT_EQ(text.size() + 1, lengths.Total);
    // No single Characters call reaches 1 MiB, so text is handed on in pieces rather than gathered
    // whole.
    EXPECT_LT(lengths.Longest, size_t{1} << 20);

    // The attribute value runs 2 MiB past MaxMarkupBytes, so the single tag crosses the bound that
    // the message gives as 16 MB.
    const std::string endless = "<a b=\"" + std::string(XmlScanner::MaxMarkupBytes + (2u << 20), 'x') + "\"/>";
    EXPECT_EQ("The document holds a tag, comment or section longer than 16 MB, which no workbook writes.",
              ParseXmlInMemory(endless, XmlParserKind::Scanner).Error);
}

}  // namespace
