#include "platform/CsvReader.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>

#include "platform/Error.h"
#include "platform/PathCalls.h"

namespace {

// Bytes read from the file per step; the decoded buffer holds about as much.
constexpr std::size_t ChunkBytes = 64 * 1024;

struct ByteOrderMark {
    std::string_view Bytes;
    const char* Encoding;
};

// Longer marks first: the UTF-32 LE mark begins with the UTF-16 LE one.
constexpr std::array<ByteOrderMark, 5> ByteOrderMarks{{
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
    {std::string_view("\xEF\xBB\xBF", 3), "UTF-8"},
    {std::string_view("\xFE\xFF", 2), "UTF-16BE"},
    {std::string_view("\xFF\xFE", 2), "UTF-16LE"},
}};

UConverter* OpenConverter(const char* encoding) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(encoding, &status);
    if (U_FAILURE(status)) {
        throw IOException(std::string("The text converter for ") + encoding + " is not available: " +
                          u_errorName(status));
    }
    return converter;
}

// The length of the longest prefix of UTF-8 `text` that holds at most `units` UTF-16 code units.
std::size_t PrefixOfUtf16Units(std::string_view text, std::size_t units) {
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte
        const std::size_t width = byte >= 0xF0 ? 2 : 1;  // a supplementary character is a surrogate pair
        if (counted + width > units) return i;
        counted += width;
    }
    return text.size();
}

}  // namespace

// Turns the file's bytes into UTF-8 chunk by chunk through ICU, in the encoding its byte-order
// mark selects. Invalid sequences become U+FFFD (ICU's substitution for Unicode encodings).
class CsvReader::Decoder {
public:
    explicit Decoder(std::istream& input) : input_(input), chunk_(ChunkBytes) {}
    ~Decoder() {
        if (source_ != nullptr) ucnv_close(source_);
        if (target_ != nullptr) ucnv_close(target_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Appends the text of the next chunk to `out`; false once the whole file has been decoded.
    bool DecodeNext(std::string& out) {
        if (finished_) return false;
        input_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
        if (input_.bad()) throw IOException("The CSV file could not be read.");
        const char* begin = chunk_.data();
        const char* end = begin + input_.gcount();
        if (source_ == nullptr) begin += OpenForMark(std::string_view(begin, end - begin));
        finished_ = begin == end && input_.eof();
        Convert(begin, end, finished_, out);
        return true;
    }

private:
    // Chooses the encoding from the first bytes; returns the length of the mark to skip.
    std::size_t OpenForMark(std::string_view start) {
        const char* encoding = "UTF-8";
        std::size_t markLength = 0;
        for (const ByteOrderMark& mark : ByteOrderMarks) {
            if (start.starts_with(mark.Bytes)) {
                encoding = mark.Encoding;
                markLength = mark.Bytes.size();
                break;
            }
        }
        source_ = OpenConverter(encoding);
        target_ = OpenConverter("UTF-8");
        return markLength;
    }

    void Convert(const char* begin, const char* end, bool flush, std::string& out) {
        for (;;) {
            const std::size_t used = out.size();
            // Room for the worst case (every byte an invalid one, three bytes of U+FFFD each).
            out.resize(used + 3 * static_cast<std::size_t>(end - begin) + 64);
            char* target = out.data() + used;
            UErrorCode status = U_ZERO_ERROR;
            ucnv_convertEx(target_, source_, &target, out.data() + out.size(), &begin, end, pivot_.data(),
                           &pivotSource_, &pivotTarget_, pivot_.data() + pivot_.size(), reset_, flush, &status);
            reset_ = false;
            out.resize(static_cast<std::size_t>(target - out.data()));
            if (status == U_BUFFER_OVERFLOW_ERROR) continue;
            if (U_FAILURE(status)) {
                throw InvalidDataException(std::string("The CSV file could not be decoded: ") + u_errorName(status));
            }
            return;
        }
    }

    std::istream& input_;
    std::vector<char> chunk_;
    UConverter* source_ = nullptr;
    UConverter* target_ = nullptr;
    std::array<UChar, 1024> pivot_{};
    UChar* pivotSource_ = pivot_.data();
    UChar* pivotTarget_ = pivot_.data();
    bool reset_ = true;
    bool finished_ = false;
};

namespace {

std::unique_ptr<std::istream> OpenFile(const std::filesystem::path& path) {
    // On Windows the stream opens the long-path name with _wfopen, which hands it to CreateFileW.
    auto file = std::make_unique<std::ifstream>(PathCalls::SystemPath(path), std::ios::binary);
    if (!file->is_open()) {
        throw IOException("Could not open the file '" + path.string() + "': " + std::strerror(errno));
    }
    return file;
}

}  // namespace

CsvReader::CsvReader(const std::filesystem::path& path) : ownedInput_(OpenFile(path)) { Start(*ownedInput_); }

CsvReader::CsvReader(std::istream& input) { Start(input); }

CsvReader::~CsvReader() = default;

void CsvReader::Start(std::istream& input) {
    decoder_ = std::make_unique<Decoder>(input);
    while (PrefixOfUtf16Units(buffer_, DelimiterSampleLength) == buffer_.size() && decoder_->DecodeNext(buffer_)) {
    }
    delimiter_ = DetectDelimiter(std::string_view(buffer_).substr(0, PrefixOfUtf16Units(buffer_, DelimiterSampleLength)));
    stops_.fill(false);
    stops_[static_cast<unsigned char>(delimiter_)] = true;
    stops_['\r'] = true;
    stops_['\n'] = true;
}

char CsvReader::DetectDelimiter(std::string_view sample) {
    std::string unquoted;
    bool inQuotes = false;
    for (char c : sample) {
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            unquoted += c;
        }
    }

    std::vector<std::string_view> lines;
    std::string_view rest = unquoted;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
        if (end > 0) lines.push_back(rest.substr(0, end));
        std::size_t next = end;
        if (next < rest.size()) next += rest.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        rest.remove_prefix(next);
    }
    if (lines.size() > 1) lines.pop_back();  // the block may end in the middle of this line
    if (lines.empty()) return ',';

    constexpr std::array<char, 4> Candidates{',', ';', '|', '\t'};
    char best = 0;
    std::size_t bestTotal = 0;
    for (char candidate : Candidates) {
        std::size_t total = 0;
        bool onEveryLine = true;
        for (std::string_view line : lines) {
            const auto count = static_cast<std::size_t>(std::count(line.begin(), line.end(), candidate));
            onEveryLine = onEveryLine && count > 0;
            total += count;
        }
        if (!onEveryLine) continue;
        // A comma on every one of several lines wins over a more frequent candidate.
        if (candidate == ',' && lines.size() >= 2) return ',';
        if (best == 0 || total > bestTotal) {
            best = candidate;
            bestTotal = total;
        }
    }
    return best == 0 ? ',' : best;
}

bool CsvReader::Refill() {
    buffer_.clear();
    position_ = 0;
    while (buffer_.empty()) {
        if (!decoder_->DecodeNext(buffer_)) return false;
    }
    return true;
}

int CsvReader::Peek() {
    if (position_ == buffer_.size() && !Refill()) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
}

std::string& CsvReader::StartField() {
    if (fieldCount_ == MaxRecordFields) throw TooManyFields();
    // The delimiter or line end that closes the field.
    recordBytes_ += 1;
    if (recordBytes_ > MaxRecordBytes) throw RecordTooLarge();
    if (fieldCount_ == fields_.size()) fields_.emplace_back();
    std::string& field = fields_[fieldCount_++];
    field.clear();
    return field;
}

void CsvReader::Append(std::string& field, std::string_view text) {
    recordBytes_ += text.size();
    if (recordBytes_ > MaxRecordBytes) throw RecordTooLarge();
    field.append(text);
}

InvalidDataException CsvReader::RecordTooLarge() {
    return InvalidDataException("The CSV file holds a record larger than " + std::to_string(MaxRecordBytes >> 20) +
                                " MB, which is not read; the file may be damaged (for example by a quote that is "
                                "never closed).");
}

InvalidDataException CsvReader::TooManyFields() {
    return InvalidDataException("The CSV file holds a record of more than " + std::to_string(MaxRecordFields) +
                                " fields, which is not read; the file may be damaged.");
}

bool CsvReader::ReadQuoted(std::string& field) {
    for (;;) {
        if (Peek() < 0) return false;
        const std::size_t quote = buffer_.find('"', position_);
        if (quote == std::string::npos) {
            Append(field, std::string_view(buffer_).substr(position_));
            position_ = buffer_.size();
            continue;
        }
        Append(field, std::string_view(buffer_).substr(position_, quote - position_));
        position_ = quote + 1;
        if (Peek() != '"') return true;
        Append(field, "\"");
        ++position_;
    }
}

bool CsvReader::ReadUnquoted(std::string& field) {
    for (;;) {
        if (Peek() < 0) return false;
        std::size_t stop = position_;
        while (stop < buffer_.size() && !stops_[static_cast<unsigned char>(buffer_[stop])]) ++stop;
        Append(field, std::string_view(buffer_).substr(position_, stop - position_));
        position_ = stop;
        if (stop < buffer_.size()) return true;
    }
}

bool CsvReader::Read() {
    fieldCount_ = 0;
    recordBytes_ = 0;
    for (;;) {  // completely empty lines are skipped
        const int next = Peek();
        if (next < 0) return false;
        if (next != '\r' && next != '\n') break;
        ++position_;
    }
    for (;;) {
        std::string& field = StartField();
        bool more = false;
        if (Peek() == '"') {
            ++position_;
            // Text after the closing quote, if any, stays part of the field.
            more = ReadQuoted(field) && ReadUnquoted(field);
        } else {
            more = ReadUnquoted(field);
        }
        if (!more) break;
        const char stop = buffer_[position_++];
        if (stop == delimiter_) continue;
        if (stop == '\r' && Peek() == '\n') ++position_;
        break;
    }
    fields_.resize(fieldCount_);
    return true;
}
