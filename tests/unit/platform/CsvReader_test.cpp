#include "platform/CsvReader.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Error.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

Records ReadAll(const std::string& bytes) {
    std::istringstream input(bytes);
    CsvReader reader(input);
    Records records;
    while (reader.Read()) records.push_back(reader.Fields());
    return records;
}

// `utf8` re-encoded by ICU, so that the test does not depend on the reader's own decoding.
std::string Encode(const std::string& utf8, const char* encoding) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out(utf8.size() * 4 + 16, '\0');
    const int32_t length = ucnv_convert(encoding, "UTF-8", out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                                        static_cast<int32_t>(utf8.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

TEST(CsvReader, ByteOrderMarkSelectsTheEncodingAndIsNotText) {
    const std::string text = "Größe,SKU\r\n\"a😀\",é\n";
    const Records expected{{"Größe", "SKU"}, {"a😀", "é"}};
    const struct {
        const char* Encoding;
        std::string Mark;
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF"},
        {"UTF-16LE", std::string("\xFF\xFE", 2)},
        {"UTF-16BE", std::string("\xFE\xFF", 2)},
        {"UTF-32LE", std::string("\xFF\xFE\x00\x00", 4)},
        {"UTF-32BE", std::string("\x00\x00\xFE\xFF", 4)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadAll(c.Mark + Encode(text, c.Encoding)), expected) << c.Encoding;
    }
    EXPECT_EQ(ReadAll(text), expected) << "no mark: UTF-8";
}

TEST(CsvReader, InvalidBytesBecomeReplacementCharacters) {
    // A stray continuation byte, an invalid lead byte, and a sequence cut off by the end of the file.
    EXPECT_EQ(ReadAll("a\x80" "b,\xFF\nc,\xE2\x82"), (Records{{"a\uFFFD" "b", "\uFFFD"}, {"c", "\uFFFD"}}));
    // An unpaired surrogate in UTF-16.
    EXPECT_EQ(ReadAll(std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8)), (Records{{"a\uFFFD" "b"}}));
}

TEST(CsvReader, CharactersSplitAcrossReadChunksDecodeIntact) {
    // Multi-byte characters at every offset, across many internal chunk boundaries.
    std::string line;
    for (int i = 0; i < 30000; ++i) line += i % 3 == 0 ? "é" : i % 3 == 1 ? "😀" : "x";
    const std::string text = line + "," + line + "\n";
    const Records expected{{line, line}};
    EXPECT_EQ(ReadAll(text), expected);
    EXPECT_EQ(ReadAll(std::string("\xFF\xFE", 2) + Encode(text, "UTF-16LE")), expected);
    EXPECT_EQ(ReadAll(std::string("\x00\x00\xFE\xFF", 4) + Encode(text, "UTF-32BE")), expected);
}

TEST(CsvReader, LineEndsInAnyMixAndEmptyLinesSkipped) {
    EXPECT_EQ(ReadAll("\r\n\n\ra,b\r\nc,d\re,f\n\n\r\n\rg,h\r\n\r\n"),
              (Records{{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}));
    // Spaces only or delimiters only is a line with data; the last line needs no line end.
    EXPECT_EQ(ReadAll("a,b\n \n,,\nlast"), (Records{{"a", "b"}, {" "}, {"", "", ""}, {"last"}}));
    EXPECT_TRUE(ReadAll("").empty());
    EXPECT_TRUE(ReadAll("\r\n\n\r").empty());
    EXPECT_TRUE(ReadAll("\xEF\xBB\xBF").empty());
}

TEST(CsvReader, QuotedFieldsHoldDelimitersLineBreaksAndDoubledQuotes) {
    EXPECT_EQ(ReadAll("\"x,y\",\"line1\r\nline2\rline3\",\"say \"\"hi\"\"\",\"\", z \n\"\"\"\"\n"),
              (Records{{"x,y", "line1\r\nline2\rline3", "say \"hi\"", "", " z "}, {"\""}}));
    // Fields are not trimmed, and a trailing delimiter gives an empty last field.
    EXPECT_EQ(ReadAll(" a , b ,\n"), (Records{{" a ", " b ", ""}}));
}

TEST(CsvReader, MalformedQuotingReadsOn) {
    EXPECT_EQ(ReadAll("ab\"cd,\"ef\"gh,\"x\" ,next\nnew,line\n\"unclosed,\nrest"),
              (Records{{"ab\"cd", "efgh", "x ", "next"}, {"new", "line"}, {"unclosed,\nrest"}}));
}

TEST(CsvReader, ShortAndLongLinesKeepTheirFieldCount) {
    const Records records = ReadAll("a,b,c\n1\n1,2,3,4,5\n1,2\n");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1], (std::vector<std::string>{"1"}));
    EXPECT_EQ(records[2].size(), 5u);
    EXPECT_EQ(records[3], (std::vector<std::string>{"1", "2"}));
}

TEST(CsvReader, DetectsTheDelimiter) {
    const struct {
        const char* Sample;
        char Expected;
    } cases[] = {
        {"a;b;c\n1;2;3\n4;5;6\n", ';'},
        // A comma outside quotes on every line wins over more semicolons.
        {"a;b,x;c\n1;2,5;3\n4;5,5;6\n", ','},
        // Semicolons inside quotes do not count.
        {"\"x;y\";\"p;q\",b\n\"1;2;3\",c\n3,4\n", ','},
        // Header and one data line: the data line is dropped, and one line gives the comma no preference.
        {"a,b;c;d\n1,2\n", ';'},
        {"a,b;c\n1,2\n", ','},
        // Not on every line: does not qualify.
        {"a;b\n1,2\n3,4\n5,6\n", ','},
        {"a\tb\tc|d\n1\t2\t3|4\nx", '\t'},
        {"a|b|c\n1|2|3\n4|5|6\n", '|'},
        // Equal totals: semicolon before vertical bar before tab.
        {"a;b|c\n1|2;3\nx", ';'},
        // A single line without line end is not dropped.
        {"a;b;c", ';'},
        // A quoted passage spans line breaks; empty lines do not count.
        {"\"a\nb\";c;d\n\n\n1;2;3\nx", ';'},
        {"abc\ndef\n", ','},
        {"", ','},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvReader::DetectDelimiter(c.Sample), c.Expected) << c.Sample;
    }
}

TEST(CsvReader, DelimiterComesFromTheFirst4096Characters) {
    std::string text;
    while (text.size() < 4096 + 200) text += "a;b\r\n";
    for (int i = 0; i < 100; ++i) text += "1,2\r\n";
    std::istringstream input(text);
    CsvReader reader(input);
    EXPECT_EQ(reader.Delimiter(), ';');
    const Records records = ReadAll(text);
    EXPECT_EQ(records.front(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(records.back(), (std::vector<std::string>{"1,2"}));

    // Characters, not bytes: UTF-16 of the same text holds the same sample.
    std::istringstream utf16(std::string("\xFF\xFE", 2) + Encode(text, "UTF-16LE"));
    EXPECT_EQ(CsvReader(utf16).Delimiter(), ';');
}

TEST(CsvReader, DetectedDelimiterSplitsTheRecords) {
    EXPECT_EQ(ReadAll("a;\"b;c\";d\n1;2;3\n4;5,5;6\n"), (Records{{"a", "b;c", "d"}, {"1", "2", "3"}, {"4", "5,5", "6"}}));
}

TEST(CsvReader, MultiMegabyteFields) {
    std::string big;
    for (int i = 0; i < 400000; ++i) big += "0123456789\"\r\n,;";  // 6 MB
    std::string quoted;
    for (char c : big) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    std::string plain(8 << 20, 'x');
    const Records records = ReadAll("h1,h2\n\"" + quoted + "\"," + plain + "\nend,\n");
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(records[1].size(), 2u);
    EXPECT_TRUE(records[1][0] == big);
    EXPECT_TRUE(records[1][1] == plain);
    EXPECT_EQ(records[2], (std::vector<std::string>{"end", ""}));
}

TEST(CsvReader, RecordBeyondTheBoundIsAnError) {
    // An unclosed quote near the start of a large file, and a flood of empty fields.
    const std::string unclosed = "a,b\n\"" + std::string(CsvReader::MaxRecordBytes + 10, 'x');
    const std::string delimiters = "a,b\n" + std::string(CsvReader::MaxRecordFields, ',');
    for (const auto& [text, message] : {std::pair{&unclosed, "larger than 64 MB"}, std::pair{&delimiters, "more than 4194304 fields"}}) {
        std::istringstream input(*text);
        CsvReader reader(input);
        ASSERT_TRUE(reader.Read());
        try {
            reader.Read();
            FAIL() << "no error";
        } catch (const InvalidDataException& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(CsvReader, ARecordOfManyEmptyFieldsIsReadWithinTheBounds) {
    // 2.2 MB of delimiters: far below the bound in bytes, though its fields take 70 MB in memory.
    const std::size_t fields = 2200000;
    const Records records = ReadAll("a,b\n" + std::string(fields - 1, ',') + "\nend\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].size(), fields);
    EXPECT_EQ(records[2], std::vector<std::string>{"end"});
}

TEST(CsvReader, MissingFileIsAnIOError) {
    EXPECT_THROW(CsvReader("/nonexistent/folder/orders.csv"), IOException);
}

}  // namespace
