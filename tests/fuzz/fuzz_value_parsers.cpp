// Fuzzes the forgiving text-to-value parsers under cultures with different separators, signs, date
// orders and digits. They must never fail except ParseInt's overflow, and what they return must
// read back: an amount through its plain text, a date through the text of a date cell (and, where
// the culture takes a date cell's date without its text, as that date).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Culture.h"
#include "platform/Error.h"
#include "services/domain/DataParsingService.h"

namespace {

// Invariant, comma and space group separators, Indian grouping, day-first, year-first, Arabic
// digits and right-to-left marks, AM/PM before the time.
const char* const Cultures[] = {"C", "en_US", "en_IN", "de_DE", "fr_FR", "ja_JP", "ar_EG", "ko_KR", "de_CH"};
constexpr size_t CultureCount = sizeof Cultures / sizeof Cultures[0];

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s (culture %s, text \"%s\")\n", what, Culture::Current().Name().c_str(), text.c_str());
    std::abort();
}

}  // namespace

// First byte: the culture; the rest: the text (an empty input stands for an absent text).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Culture::SetCurrent(Cultures[data[0] % CultureCount]);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const DataParsingService parser;

    try {
        parser.ParseInt(text);
    } catch (const OverflowException&) {
    }

    if (auto amount = parser.ParseDecimal(text)) {
        auto again = Decimal::ParseInvariant(amount->ToPlainString());
        if (!again || *again != *amount || again->Scale() != amount->Scale())
            Fail("an amount does not read back from its plain text", text);
    }

    if (auto date = parser.ParseDate(text)) {
        // A date cell holds a serial date, so its year is 100 or later.
        if (date->Year() >= 100) {
            auto cell = parser.ParseDate(Culture::Current().FormatDateTime(*date));
            if (!cell || *cell != date->Date()) Fail("a date does not read back from its cell text", text);
        }
        if (parser.ParseDate(date->ToIsoDate()) != date->Date()) Fail("a date does not read back from yyyy-MM-dd", text);
        // Where the culture takes a date cell's date without its text, the two must agree.
        if (Culture::Current().ReadsBackDateTimeTexts() &&
            parser.ParseDate(CellDate{*date, std::nullopt}) != parser.ParseDate(Culture::Current().FormatDateTime(*date)))
            Fail("a date cell's own date differs from the date its text reads as", text);
    }
    parser.NormalizeKey(text);
    return 0;
}
