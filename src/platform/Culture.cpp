#include "platform/Culture.h"

#include <unicode/calendar.h>
#include <unicode/coll.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>

#include "platform/CultureDateParser.h"
#include "platform/Text.h"

#ifdef _WIN32
#include "platform/WindowsLocaleName.h"
#include "platform/WindowsRegionSettings.h"
#endif

namespace {

constexpr const char* InvariantName = "en_US_POSIX";
// Milliseconds from 0001-01-01 to 1970-01-01, the epoch of ICU's dates.
constexpr int64_t UnixEpochMilliseconds = 62135596800000;
// The ICU patterns of Culture::DatePattern, in its order.
constexpr const char* ExactPatterns[] = {"yyyy-MM-dd"};
constexpr size_t DatePatternCount = std::size(ExactPatterns);

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

icu::UnicodeString FromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Widens a two-letter year field ("yy") to four letters; quoted literals are left alone. A bare
// "y" is widened too: it shows the year unpadded, so year 24 would read back as 2024.
std::string WidenTwoDigitYear(const std::string& pattern) {
    std::string widened;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\'') quoted = !quoted;
        if (quoted || c != 'y') {
            widened.push_back(c);
            ++i;
            continue;
        }
        size_t run = pattern.find_first_not_of('y', i);
        run = (run == std::string::npos ? pattern.size() : run) - i;
        widened.append(run <= 2 ? 4 : run, 'y');
        i += run;
    }
    return widened;
}

std::string PatternOf(icu::DateFormat* format) {
    icu::UnicodeString pattern;
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format)) simple->toPattern(pattern);
    delete format;
    return Text::ReplaceNoBreakSpaces(ToUtf8(pattern));
}

// A proleptic Gregorian calendar on UTC: the dates here have no time zone and no Julian past.
std::unique_ptr<icu::Calendar> MakeCalendar(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), locale, status);
    calendar->setGregorianChange(-1e300, status);
    return calendar;
}

// The culture's own calendar on UTC; one that ICU bases on the Gregorian one (Buddhist, Japanese)
// has no Julian past either, so its years stay those of the proleptic Gregorian dates.
std::unique_ptr<icu::Calendar> MakeCultureCalendar(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
    if (U_FAILURE(status)) return nullptr;
    if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar.get()))
        gregorian->setGregorianChange(-1e300, status);
    return calendar;
}

// An exact pattern in the culture's calendar, with ASCII digits; none when the calendar is the
// Gregorian one (or ICU has none to give).
std::unique_ptr<icu::SimpleDateFormat> MakeExactFormat(const char* pattern, const icu::Locale& locale) {
    std::unique_ptr<icu::Calendar> calendar = MakeCultureCalendar(locale);
    if (!calendar || std::string_view(calendar->getType()) == "gregorian") return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale latinDigits(locale);
    latinDigits.setKeywordValue("numbers", "latn", status);
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern), latinDigits, status);
    if (U_FAILURE(status)) return nullptr;
    format->adoptCalendar(calendar.release());
    return format;
}

std::unique_ptr<icu::SimpleDateFormat> MakeDateFormat(const std::string& pattern, const icu::Locale& locale,
                                                      bool strict) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(FromUtf8(pattern), locale, status);
    if (U_FAILURE(status)) return nullptr;
    format->adoptCalendar(MakeCalendar(locale).release());
    if (strict) format->setLenient(false);
    return format;
}

// Groups integer digits from the right by `sizes` (the last size repeats, a 0 ends the grouping;
// none means no grouping).
std::string Group(const std::string& digits, const std::vector<int>& sizes, const std::string& separator) {
    if (sizes.empty()) return digits;
    std::vector<size_t> cuts;  // positions from the right where a separator goes
    size_t position = 0;
    for (size_t i = 0;; ++i) {
        const int size = sizes[std::min(i, sizes.size() - 1)];
        if (size <= 0) break;
        position += static_cast<size_t>(size);
        if (position >= digits.size()) break;
        cuts.push_back(position);
    }
    std::string grouped;
    grouped.reserve(digits.size() + cuts.size() * separator.size());
    for (size_t i = 0; i < digits.size(); ++i) {
        size_t fromRight = digits.size() - i;
        if (i > 0 && std::find(cuts.begin(), cuts.end(), fromRight) != cuts.end()) grouped += separator;
        grouped.push_back(digits[i]);
    }
    return grouped;
}

}  // namespace

// The date texts of a sheet or report repeat a few values thousands of times, and formatting one
// through ICU costs more than the rest of its row: recent results by value.
struct Culture::RecentTexts {
    // The text kept for `milliseconds`, made by `format` when it is not kept.
    template <typename Format>
    const std::string& Get(int64_t milliseconds, Format&& format) {
        // Fibonacci hashing spreads whole days and times of day alike over the slots.
        const size_t slot = static_cast<size_t>((static_cast<uint64_t>(milliseconds) * 0x9E3779B97F4A7C15ull) >> 58);
        Entry& entry = Entries[slot];
        if (!entry.Filled || entry.Milliseconds != milliseconds) {
            entry.Text = format();
            entry.Milliseconds = milliseconds;
            entry.Filled = true;
        }
        return entry.Text;
    }

private:
    struct Entry {
        bool Filled = false;
        int64_t Milliseconds = 0;
        std::string Text;
    };
    std::array<Entry, 64> Entries;
};

struct Culture::DateFormats {
    DateFormats();
    // A copy with clones of the prototype's formatters and no recent texts.
    explicit DateFormats(const DateFormats& prototype);
    ~DateFormats();

    // Short date + " " + long time, for date cells.
    std::unique_ptr<icu::SimpleDateFormat> CellFormat;
    // The culture's own forms, parsed strictly: short date alone, with long time, with short time.
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> StrictFormats;
    // The exact patterns in the culture's calendar, by DatePattern; none for a Gregorian culture,
    // whose dates DateTime writes itself.
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> ExactFormats;

    RecentTexts RecentCellTexts;
    std::array<RecentTexts, DatePatternCount> RecentExactTexts;
};

struct Culture::Impl {
    std::string Name;
    bool Invariant = false;
    icu::Locale Locale;

    NumberSymbols Symbols;
    std::vector<int> GroupSizes{3};
    // How negative numbers are written around the digits.
    std::string NegativePrefix = "-", NegativeSuffix;
    std::string NaNSymbol = "NaN", InfinitySymbol = "Infinity";
    std::unique_ptr<icu::NumberFormat> CurrencyFormat;  // none for the invariant culture

    std::string ShortDate = "MM/dd/yyyy", LongTime = "HH:mm:ss", ShortTime = "HH:mm";
    std::string DateSeparator = "/", TimeSeparator = ":", AM = "AM", PM = "PM";
    std::unique_ptr<CultureDateParser> DateParser;
    // Whether dates written with exact patterns count Gregorian years (then DateTime writes them).
    bool GregorianCalendar = true;
    // The date formats, as DateFormats builds them.
    DateFormats Formats;
    std::unique_ptr<icu::Collator> Collator;
    // ICU's currency formatter keeps working state; one call at a time.
    mutable std::mutex CurrencyMutex;
    // Whether date-time texts read back, decided on first use (ReadsBackDateTimeTexts).
    mutable std::once_flag ReadBackDecided;
    mutable bool ReadsBack = false;

    // The calling thread's own copy of the date formats. ICU's formatters keep working state, and
    // sheets are read on several threads with a date in nearly every row: a copy per thread spares
    // them a lock per cell. The copies are clones of the same formatters, so they write the same text.
    DateFormats& ThreadDateFormats() const;
};

Culture::DateFormats::DateFormats() = default;
Culture::DateFormats::~DateFormats() = default;

Culture::DateFormats::DateFormats(const DateFormats& prototype) {
    if (prototype.CellFormat) CellFormat.reset(prototype.CellFormat->clone());
    for (const auto& format : prototype.StrictFormats) StrictFormats.emplace_back(format->clone());
    for (const auto& format : prototype.ExactFormats) ExactFormats.emplace_back(format->clone());
}

Culture::DateFormats& Culture::Impl::ThreadDateFormats() const {
    // Cultures live as long as the program, so their addresses name them for good; a thread rarely
    // uses more than one, so the last one asked for is kept at hand.
    thread_local const Impl* lastCulture = nullptr;
    thread_local DateFormats* lastFormats = nullptr;
    if (lastCulture == this) return *lastFormats;
    thread_local std::map<const Impl*, std::unique_ptr<DateFormats>> formatsOfCulture;
    std::unique_ptr<DateFormats>& formats = formatsOfCulture[this];
    if (!formats) formats = std::make_unique<DateFormats>(Formats);
    lastCulture = this;
    lastFormats = formats.get();
    return *formats;
}

namespace {

void LoadNumberConventions(Culture::Impl& impl) {
    UErrorCode status = U_ZERO_ERROR;
    // Numbers are written and read with ASCII digits everywhere, so the symbols are those that go
    // with them (Arabic cultures pair native digits with other separators).
    icu::Locale locale(impl.Locale);
    locale.setKeywordValue("numbers", "latn", status);
    std::unique_ptr<icu::NumberFormat> number(icu::NumberFormat::createInstance(locale, status));
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(number.get());
    if (U_FAILURE(status) || !decimal) return;
    const icu::DecimalFormatSymbols* symbols = decimal->getDecimalFormatSymbols();
    auto symbol = [&](icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
        return ToUtf8(symbols->getSymbol(which));
    };
    impl.Symbols.DecimalSeparator = symbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    impl.Symbols.GroupSeparator = symbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
    impl.Symbols.PositiveSign = symbol(icu::DecimalFormatSymbols::kPlusSignSymbol);
    impl.Symbols.NegativeSign = symbol(icu::DecimalFormatSymbols::kMinusSignSymbol);
    impl.Symbols.CurrencySymbol = symbol(icu::DecimalFormatSymbols::kCurrencySymbol);
    impl.NaNSymbol = symbol(icu::DecimalFormatSymbols::kNaNSymbol);
    impl.InfinitySymbol = symbol(icu::DecimalFormatSymbols::kInfinitySymbol);

    icu::UnicodeString prefix, suffix;
    impl.NegativePrefix = ToUtf8(decimal->getNegativePrefix(prefix));
    impl.NegativeSuffix = ToUtf8(decimal->getNegativeSuffix(suffix));
    const std::string& minus = impl.Symbols.NegativeSign;
    impl.Symbols.SpaceAfterNegativeSign =
        impl.NegativePrefix.size() > minus.size() && impl.NegativePrefix.compare(0, minus.size(), minus) == 0 &&
        Text::IsBlank(std::string_view(impl.NegativePrefix).substr(minus.size()));

    int primary = decimal->getGroupingSize(), secondary = decimal->getSecondaryGroupingSize();
    impl.GroupSizes.clear();
    if (decimal->isGroupingUsed() && primary > 0) {
        impl.GroupSizes.push_back(primary);
        if (secondary > 0 && secondary != primary) impl.GroupSizes.push_back(secondary);
    }

    impl.CurrencyFormat.reset(icu::NumberFormat::createCurrencyInstance(locale, status));
    if (U_FAILURE(status)) impl.CurrencyFormat.reset();
    if (impl.CurrencyFormat) impl.CurrencyFormat->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
}

// Whether the pattern has a field of each of the groups of letters, outside quoted literals.
bool HasFields(std::string_view pattern, std::initializer_list<std::string_view> fieldGroups) {
    return std::all_of(fieldGroups.begin(), fieldGroups.end(), [&](std::string_view letters) {
        bool quoted = false;
        for (const char c : pattern) {
            if (c == '\'') quoted = !quoted;
            if (!quoted && letters.find(c) != std::string_view::npos) return true;
        }
        return false;
    });
}

// The user's pattern when it has the fields that make its texts whole, ICU's otherwise.
std::string PatternOrOverride(std::string pattern, const std::optional<std::string>& override,
                              std::initializer_list<std::string_view> fieldGroups) {
    if (!override || !HasFields(*override, fieldGroups)) return pattern;
    return Text::ReplaceNoBreakSpaces(*override);
}

void LoadDateConventions(Culture::Impl& impl, const Culture::Overrides& overrides) {
    impl.ShortDate = WidenTwoDigitYear(PatternOrOverride(
        PatternOf(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, impl.Locale)), overrides.ShortDatePattern,
        {"d", "ML", "y"}));
    impl.LongTime = PatternOrOverride(PatternOf(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, impl.Locale)),
                                      overrides.LongTimePattern, {"Hhk", "m"});
    impl.ShortTime = PatternOrOverride(PatternOf(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, impl.Locale)),
                                       overrides.ShortTimePattern, {"Hhk", "m"});

    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(impl.Locale, status);
    if (U_FAILURE(status)) return;
    int32_t count = 0;
    const icu::UnicodeString* amPm = symbols.getAmPmStrings(count);
    if (count >= 2) {
        impl.AM = Text::ReplaceNoBreakSpaces(ToUtf8(amPm[0]));
        impl.PM = Text::ReplaceNoBreakSpaces(ToUtf8(amPm[1]));
    }
    icu::UnicodeString timeSeparator;
    symbols.getTimeSeparatorString(timeSeparator);
    if (!timeSeparator.isEmpty()) impl.TimeSeparator = ToUtf8(timeSeparator);
    std::string dateSeparator = CultureDateParser::SeparatorOf(impl.ShortDate);
    if (!dateSeparator.empty()) impl.DateSeparator = dateSeparator;
}

// The user's number symbols and grouping over ICU's, all or none: a decimal separator that is
// empty, holds a digit or equals the group separator would let an amount read as another.
void ApplyNumberOverrides(Culture::Impl& impl, const Culture::Overrides& overrides) {
    const std::string& decimal = overrides.DecimalSeparator.value_or(impl.Symbols.DecimalSeparator);
    const std::string& group = overrides.GroupSeparator.value_or(impl.Symbols.GroupSeparator);
    auto hasDigit = [](const std::string& symbol) {
        return std::any_of(symbol.begin(), symbol.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (decimal.empty() || decimal == group || hasDigit(decimal) || hasDigit(group)) return;
    impl.Symbols.DecimalSeparator = decimal;
    impl.Symbols.GroupSeparator = group;
    if (overrides.GroupSizes) impl.GroupSizes = *overrides.GroupSizes;
}

// Whether every number field of the pattern is written in the ASCII digits 0 to 9.
bool WritesAsciiDigits(const icu::SimpleDateFormat& format) {
    for (const char16_t field : {u'd', u'M', u'y', u'H', u'h', u'm', u's'}) {
        const auto* number = dynamic_cast<const icu::DecimalFormat*>(format.getNumberFormatForField(field));
        if (number == nullptr) return false;
        const icu::DecimalFormatSymbols* symbols = number->getDecimalFormatSymbols();
        for (int32_t digit = 0; digit <= 9; ++digit)
            if (symbols->getConstDigitSymbol(digit) != icu::UnicodeString(static_cast<char16_t>(u'0' + digit)))
                return false;
    }
    return true;
}

// Whether the formatter counts in the Gregorian calendar from 0001-01-01 on, as DateTime does.
bool CountsInProlepticGregorian(const icu::SimpleDateFormat& format) {
    const auto* calendar = dynamic_cast<const icu::GregorianCalendar*>(format.getCalendar());
    return calendar != nullptr && calendar->getGregorianChange() <= -static_cast<double>(UnixEpochMilliseconds);
}

// Dates and times that try the places where a reading could go astray: one- and two-digit days
// and months, short and long-past years, leap days, midnight, noon and the ends of both halves of
// the day, fractions of a second. Times cycle through the dates, so each meets many of them.
std::vector<DateTime> SampleDateTimes() {
    static constexpr int Years[] = {1, 9, 10, 99, 100, 999, 1000, 1582, 1899, 1900, 1904,
                                    1969, 1970, 2000, 2024, 2049, 2050, 9999};
    static constexpr int Days[] = {1, 9, 10, 12, 13, 28, 29, 31};
    static constexpr int Times[][4] = {{0, 0, 0, 0},    {0, 59, 59, 999}, {1, 0, 0, 1},     {9, 9, 9, 500},
                                       {11, 59, 59, 999}, {12, 0, 0, 0},  {12, 30, 30, 499}, {13, 0, 0, 0},
                                       {21, 5, 7, 1},   {23, 59, 59, 999}};
    std::vector<DateTime> samples;
    size_t next = 0;
    for (const int year : Years)
        for (int month = 1; month <= 12; ++month)
            for (const int day : Days) {
                const auto* time = Times[next++ % std::size(Times)];
                if (auto sample = DateTime::FromParts(year, month, day, time[0], time[1], time[2], time[3]))
                    samples.push_back(*sample);
            }
    return samples;
}

std::unique_ptr<Culture::Impl> BuildImpl(const std::string& name, const Culture::Overrides& overrides) {
    auto impl = std::make_unique<Culture::Impl>();
    impl->Invariant = name == InvariantName;
    impl->Name = name;
    impl->Locale = icu::Locale(name.c_str());
    if (!impl->Invariant) {
        LoadNumberConventions(*impl);
        ApplyNumberOverrides(*impl, overrides);
        LoadDateConventions(*impl, overrides);
    }
    impl->DateParser = std::make_unique<CultureDateParser>(CultureDateParser::Conventions{
        CultureDateParser::OrderOf(impl->ShortDate), impl->DateSeparator, impl->TimeSeparator,
        impl->Symbols.DecimalSeparator, impl->AM, impl->PM});

    impl->Formats.CellFormat = MakeDateFormat(impl->ShortDate + " " + impl->LongTime, impl->Locale, false);
    for (const std::string& time : {std::string(), " " + impl->LongTime, " " + impl->ShortTime})
        if (auto format = MakeDateFormat(impl->ShortDate + time, impl->Locale, true))
            impl->Formats.StrictFormats.push_back(std::move(format));
    if (!impl->Invariant) {
        std::vector<std::unique_ptr<icu::SimpleDateFormat>>& exact = impl->Formats.ExactFormats;
        for (const char* pattern : ExactPatterns)
            if (auto format = MakeExactFormat(pattern, impl->Locale)) exact.push_back(std::move(format));
        if (exact.size() != DatePatternCount) exact.clear();
        impl->GregorianCalendar = exact.empty();
    }

    UErrorCode status = U_ZERO_ERROR;
    impl->Collator.reset(icu::Collator::createInstance(impl->Invariant ? icu::Locale::getRoot() : impl->Locale, status));
    if (U_FAILURE(status)) impl->Collator.reset();
    return impl;
}

// The ICU name of the culture a locale name stands for; C, POSIX and nothing are invariant.
std::string CanonicalName(const std::string& localeName) {
    std::string base = localeName.substr(0, localeName.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX" || base == InvariantName) return InvariantName;
    icu::Locale locale = icu::Locale::createCanonical(localeName.c_str());
    if (locale.isBogus() || std::string(locale.getLanguage()).empty()) return InvariantName;
    std::string name = locale.getBaseName();
    return name == InvariantName || name == "root" ? InvariantName : name;
}

// The locale name the variables give: the first non-empty of LC_ALL, LC_MESSAGES and LANG, as
// ICU's default locale reads them, except that an empty variable counts as unset, as POSIX says
// (ICU would let an empty LC_ALL hide LANG and fall back to the root locale). None when none is
// set: then Linux has the invariant culture, and Windows the user's Windows locale, as Windows
// keeps the user's choice in its Region settings and the variables are set only by shells such
// as MSYS's.
std::optional<std::string> LocaleVariable() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return std::nullopt;
}

std::atomic<const Culture*> CurrentCulture{nullptr};

}  // namespace

Culture::Culture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Culture::~Culture() = default;

const Culture& Culture::Get(const std::string& localeName, const Overrides& overrides) {
    static std::mutex registryMutex;
    static std::map<std::pair<std::string, Overrides>, std::unique_ptr<Culture>> registry;
    std::string name = CanonicalName(localeName);
    // The invariant culture is the same everywhere; overrides never change it.
    const Overrides& taken = name == InvariantName ? Overrides{} : overrides;
    std::lock_guard lock(registryMutex);
    auto& culture = registry[{name, taken}];
    if (!culture) culture.reset(new Culture(BuildImpl(name, taken)));
    return *culture;
}

const Culture& Culture::Current() {
    const Culture* culture = CurrentCulture.load(std::memory_order_acquire);
    if (!culture) {
        // A locale variable names the culture with its own conventions alone. Without one, Windows
        // gives the user's locale and the formats the user changed in its Region settings.
#ifdef _WIN32
        const std::optional<std::string> variable = LocaleVariable();
        culture = variable ? &Get(*variable, {}) : &Get(WindowsUserLocaleName(), WindowsRegionOverrides());
#else
        culture = &Get(LocaleVariable().value_or(""), {});
#endif
        const Culture* expected = nullptr;
        if (!CurrentCulture.compare_exchange_strong(expected, culture)) culture = expected;
    }
    return *culture;
}

const Culture& Culture::Invariant() {
    // Asked for every amount read; the registry never drops a culture, so one look-up will do.
    static const Culture& invariant = Get(InvariantName, {});
    return invariant;
}

void Culture::SetCurrent(const std::string& localeName) {
    CurrentCulture.store(&Get(localeName, {}), std::memory_order_release);
}

void Culture::SetCurrent(const std::string& localeName, const Overrides& overrides) {
    CurrentCulture.store(&Get(localeName, overrides), std::memory_order_release);
}

const std::string& Culture::Name() const { return impl_->Name; }
bool Culture::IsInvariant() const { return impl_->Invariant; }
const std::string& Culture::DecimalSeparator() const { return impl_->Symbols.DecimalSeparator; }
const std::string& Culture::GroupSeparator() const { return impl_->Symbols.GroupSeparator; }
const std::vector<int>& Culture::GroupSizes() const { return impl_->GroupSizes; }
const std::string& Culture::PositiveSign() const { return impl_->Symbols.PositiveSign; }
const std::string& Culture::NegativeSign() const { return impl_->Symbols.NegativeSign; }
const std::string& Culture::CurrencySymbol() const { return impl_->Symbols.CurrencySymbol; }
const NumberSymbols& Culture::Symbols() const { return impl_->Symbols; }
const std::string& Culture::ShortDatePattern() const { return impl_->ShortDate; }
const std::string& Culture::LongTimePattern() const { return impl_->LongTime; }
const std::string& Culture::ShortTimePattern() const { return impl_->ShortTime; }
const std::string& Culture::TimeSeparator() const { return impl_->TimeSeparator; }
const std::string& Culture::DateSeparator() const { return impl_->DateSeparator; }
const std::string& Culture::AMDesignator() const { return impl_->AM; }
const std::string& Culture::PMDesignator() const { return impl_->PM; }

std::string Culture::FormatNumber(const Decimal& value, int decimals) const {
    Decimal rounded = value.RoundHalfAwayFromZero(decimals);
    std::string fraction = rounded.FractionDigits();
    fraction.resize(static_cast<size_t>(decimals), '0');
    std::string text = Group(rounded.IntegerDigits(), impl_->GroupSizes, impl_->Symbols.GroupSeparator);
    if (decimals > 0) text += impl_->Symbols.DecimalSeparator + fraction;
    return rounded.IsNegative() ? impl_->NegativePrefix + text + impl_->NegativeSuffix : text;
}

std::string Culture::FormatCurrency(const Decimal& value) const {
    if (!impl_->CurrencyFormat) {
        std::string number = FormatNumber(value.IsNegative() ? -value : value, 2);
        bool negative = value.RoundHalfAwayFromZero(2).IsNegative();
        std::string text = impl_->Symbols.CurrencySymbol + number;
        return negative ? "(" + text + ")" : text;
    }
    std::string plain = value.ToPlainString();
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    std::lock_guard lock(impl_->CurrencyMutex);
    impl_->CurrencyFormat->format(icu::StringPiece(plain), text, nullptr, status);
    return ToUtf8(text);
}

std::string Culture::FormatDateTime(const DateTime& value) const {
    DateFormats& formats = impl_->ThreadDateFormats();
    const int64_t milliseconds = value.TotalMilliseconds();
    return formats.RecentCellTexts.Get(milliseconds, [&] {
        icu::UnicodeString text;
        formats.CellFormat->format(static_cast<UDate>(milliseconds - UnixEpochMilliseconds), text);
        return Text::ReplaceNoBreakSpaces(ToUtf8(text));
    });
}

std::string Culture::FormatDate(const DateTime& value, DatePattern pattern) const {
    if (impl_->GregorianCalendar) {
        switch (pattern) {
            case DatePattern::YearMonthDay: return value.ToIsoDate();
        }
    }
    const auto index = static_cast<size_t>(pattern);
    DateFormats& formats = impl_->ThreadDateFormats();
    const int64_t milliseconds = value.TotalMilliseconds();
    return formats.RecentExactTexts[index].Get(milliseconds, [&] {
        icu::UnicodeString text;
        formats.ExactFormats[index]->format(static_cast<UDate>(milliseconds - UnixEpochMilliseconds), text);
        return ToUtf8(text);
    });
}

std::string Culture::FormatDouble(double value) const {
    if (std::isnan(value)) return impl_->NaNSymbol;
    if (std::isinf(value)) return value < 0 ? "-" + impl_->InfinitySymbol : impl_->InfinitySymbol;
    if (value == 0) return "0";
    // The shortest digits that read back as the same double, as d.ddde±x.
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific).ptr;
    std::string_view scientific(buffer, static_cast<size_t>(end - buffer));
    size_t e = scientific.find('e');
    std::string digits(scientific.substr(0, e));
    if (digits.size() > 1) digits.erase(1, 1);  // the '.'
    int exponent = 0;
    std::string_view exponentText = scientific.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    const std::string& point = impl_->Symbols.DecimalSeparator;
    std::string text = value < 0 ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) text += point + digits.substr(1);
        std::string power = std::to_string(std::abs(exponent));
        text += std::string(exponent < 0 ? "E-" : "E+") + (power.size() < 2 ? "0" : "") + power;
    } else if (exponent >= 0) {
        size_t whole = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            text += digits + std::string(whole - digits.size(), '0');
        } else {
            text += digits.substr(0, whole) + point + digits.substr(whole);
        }
    } else {
        text += "0" + point + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return text;
}

std::optional<DateTime> Culture::ParseDateTime(std::string_view text) const {
    std::string prepared = Text::ReplaceNoBreakSpaces(Text::Trim(text));
    if (auto parsed = impl_->DateParser->Parse(prepared)) return parsed;

    icu::UnicodeString unicode = FromUtf8(prepared);
    for (const auto& format : impl_->ThreadDateFormats().StrictFormats) {
        icu::Calendar* calendar = const_cast<icu::Calendar*>(format->getCalendar());
        calendar->clear();
        icu::ParsePosition position(0);
        format->parse(unicode, *calendar, position);
        if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) continue;
        UErrorCode status = U_ZERO_ERROR;
        auto field = [&](UCalendarDateFields which) { return calendar->get(which, status); };
        auto result = DateTime::FromParts(field(UCAL_EXTENDED_YEAR), field(UCAL_MONTH) + 1, field(UCAL_DATE),
                                          field(UCAL_HOUR_OF_DAY), field(UCAL_MINUTE), field(UCAL_SECOND),
                                          field(UCAL_MILLISECOND));
        if (U_SUCCESS(status) && result) return result;
    }
    return std::nullopt;
}

bool Culture::ReadsBackDateTimeTexts() const {
    std::call_once(impl_->ReadBackDecided, [&] {
        const icu::SimpleDateFormat* format = impl_->Formats.CellFormat.get();
        if (format == nullptr || !CountsInProlepticGregorian(*format) || !WritesAsciiDigits(*format) ||
            !impl_->DateParser->ReadsBackEveryText(impl_->ShortDate, impl_->LongTime))
            return;
        for (const DateTime& sample : SampleDateTimes()) {
            const DateTime wholeSeconds = DateTime::FromTotalMilliseconds(sample.TotalMilliseconds() -
                                                                           sample.Millisecond());
            if (ParseDateTime(FormatDateTime(sample)) != wholeSeconds) return;
        }
        impl_->ReadsBack = true;
    });
    return impl_->ReadsBack;
}

int Culture::Compare(std::string_view a, std::string_view b) const {
    if (!impl_->Collator) return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result = impl_->Collator->compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return static_cast<int>(result);
}

std::string Culture::ToLower(std::string_view text) const {
    if (impl_->Invariant) return Text::ToLowerInvariant(text);
    return ToUtf8(FromUtf8(text).toLower(impl_->Locale));
}
