#pragma once
// Reads the CSV dialect of the marketplace's orders exports, one record at a time.
//
// Encoding: UTF-8 unless a byte-order mark selects UTF-16 or UTF-32 (either byte order); bytes
// that are not valid in the encoding read as U+FFFD. Records end at CR, LF or CR LF in any mix;
// completely empty lines are skipped. Fields follow RFC 4180 quoting (doubled quotes, delimiters
// and line breaks inside quotes); broken quoting is read on without complaint. The delimiter is
// detected once, on the first 4,096 characters. Fields are returned as UTF-8, untrimmed.
//
// Memory stays bounded by the current record: the file is decoded in fixed-size chunks, and a
// record larger than MaxRecordBytes (typically a damaged file with an unclosed quote) or of more
// than MaxRecordFields fields is an error.
#include <array>
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"

class CsvReader {
public:
    // The largest record read (its field texts and delimiters): 64 MiB.
    static constexpr std::size_t MaxRecordBytes = std::size_t{64} << 20;
    // The most fields a record may have. Each takes a string's room in memory however short its
    // text: this keeps a record of empty fields to about 128 MiB.
    static constexpr std::size_t MaxRecordFields = std::size_t{1} << 22;
    // The number of characters (UTF-16 code units) the delimiter is detected on.
    static constexpr std::size_t DelimiterSampleLength = 4096;

    // Opens the file for reading. Raises IOException when it cannot be opened.
    explicit CsvReader(const std::filesystem::path& path);
    // Reads from a stream the caller keeps alive while the reader is in use.
    explicit CsvReader(std::istream& input);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Advances to the next record that is not an empty line; false at the end of the file.
    // Raises InvalidDataException for a record larger than MaxRecordBytes or of more than
    // MaxRecordFields fields, and IOException when the file cannot be read.
    bool Read();
    // The fields of the current record.
    const std::vector<std::string>& Fields() const { return fields_; }
    // The field delimiter detected for this file.
    char Delimiter() const { return delimiter_; }

    // The delimiter the dialect chooses for a sample of text: the comma, semicolon, vertical bar
    // or tab found on every line outside quotes (the last, possibly cut-off, line ignored).
    static char DetectDelimiter(std::string_view sample);

private:
    class Decoder;

    void Start(std::istream& input);
    // Refills the decoded buffer once everything in it has been consumed; false at end of file.
    bool Refill();
    // The next decoded byte without consuming it, or -1 at the end of the file.
    int Peek();
    // The field the record is filling now; reuses storage from earlier records.
    std::string& StartField();
    void Append(std::string& field, std::string_view text);
    static InvalidDataException RecordTooLarge();
    static InvalidDataException TooManyFields();
    // Reads the rest of a quoted field up to its closing quote; false at the end of the file.
    bool ReadQuoted(std::string& field);
    // Reads unquoted text up to a delimiter or line end; false at the end of the file.
    bool ReadUnquoted(std::string& field);

    std::unique_ptr<std::istream> ownedInput_;
    std::unique_ptr<Decoder> decoder_;
    std::string buffer_;
    std::size_t position_ = 0;
    char delimiter_ = ',';
    std::vector<std::string> fields_;
    std::size_t fieldCount_ = 0;
    std::size_t recordBytes_ = 0;
    // The bytes that end a stretch of unquoted text: the delimiter, CR and LF.
    std::array<bool, 256> stops_{};
};
