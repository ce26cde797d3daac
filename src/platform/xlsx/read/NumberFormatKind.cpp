/*
 * Classifies number formats in two stages. StripLiterals removes text that cannot stand for a date
 * or time part, and DateTimeTokens splits the rest into runs of y, m, d, h and s and into
 * bracketed elapsed sections, which ClassifyNumberFormatCode weighs. Any date token makes the
 * format a date, even next to time tokens; only time tokens make it a duration.
 */
#include "platform/xlsx/read/NumberFormatKind.h"

#include <string>
#include <vector>

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares against a lowercase prefix; false when the prefix would run past the end of the text.
bool StartsWithCaseBlind(std::string_view text, size_t at, std::string_view prefix) {
    if (at + prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[at + i]) != prefix[i]) return false;
    }
    return true;
}

// A bracketed section [hh], [mm], [ss] (one letter repeated) starting at `at`: its letter, or 0.
char ElapsedLetterAt(std::string_view code, size_t at, size_t& end) {
    // Needs at least a letter and a closing bracket after the bracket. Mixed letters such as [hm]
    // give 0 because the run stops before the closing bracket. Example: [hh] at 0 sets end to 4.
    if (code[at] != '[' || at + 2 >= code.size()) return 0;
    const char letter = Lower(code[at + 1]);
    if (letter != 'h' && letter != 'm' && letter != 's') return 0;
    size_t i = at + 1;
    while (i < code.size() && Lower(code[i]) == letter) ++i;
    if (i >= code.size() || code[i] != ']') return 0;
    end = i + 1;
    return letter;
}

// Whether the bracketed section starting at `at` holds only h, m and s letters ([h], [mm], [hms]).
bool IsElapsedSection(std::string_view code, size_t at, size_t close) {
    if (close == at + 1) return false;
    for (size_t i = at + 1; i < close; ++i) {
        const char c = Lower(code[i]);
        if (c != 'h' && c != 'm' && c != 's') return false;
    }
    return true;
}

// The code without what cannot hold a date or time letter.
std::string StripLiterals(std::string_view code) {
    std::string kept;
    size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        // An unclosed quote is kept as a character and the scan goes on.
        if (c == '"') {
            const size_t close = code.find('"', i + 1);
            if (close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        } else if (c == '\\' || c == '_' || c == '*') {
            // Skips the marker and the character it escapes or pads with, so in _m the m is not
            // taken as minutes.
            i += 2;
            continue;
        } else if (c == '[') {
            const size_t close = code.find(']', i + 1);
            // Elapsed sections stay for DateTimeTokens; any other bracketed section, such as a
            // color or a condition, is dropped whole.
            if (close != std::string_view::npos && !IsElapsedSection(code, i, close)) {
                i = close + 1;
                continue;
            }
        } else if (StartsWithCaseBlind(code, i, "am/pm")) {
            i += 5;
            continue;
        } else if (StartsWithCaseBlind(code, i, "a/p")) {
            i += 3;
            continue;
        } else if (StartsWithCaseBlind(code, i, "general")) {
            i += 7;
            continue;
        }
        kept.push_back(c);
        ++i;
    }
    return kept;
}

struct Token {
    bool Elapsed;
    char Letter;
    size_t Length;
};

std::vector<Token> DateTimeTokens(std::string_view code) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < code.size()) {
        size_t end = 0;
        if (const char letter = ElapsedLetterAt(code, i, end)) {
            // Length counts the letters only: [hh] gives 2.
            tokens.push_back({true, letter, end - i - 2});
            i = end;
            continue;
        }
        const char letter = Lower(code[i]);
        // A run of one letter is one token, so yyyy-mm-dd gives y 4, m 2, d 2.
        if (letter == 'y' || letter == 'm' || letter == 'd' || letter == 'h' || letter == 's') {
            size_t run = i;
            while (run < code.size() && Lower(code[run]) == letter) ++run;
            tokens.push_back({false, letter, run - i});
            i = run;
            continue;
        }
        ++i;
    }
    return tokens;
}

}  // namespace

NumberFormatKind ClassifyBuiltInNumberFormat(int id) {
    if ((id >= 14 && id <= 17) || id == 22) return NumberFormatKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return NumberFormatKind::Duration;
    return NumberFormatKind::Number;
}

NumberFormatKind ClassifyNumberFormatCode(std::string_view code) {
    const std::vector<Token> tokens = DateTimeTokens(StripLiterals(code));
    bool hasDate = false;
    bool hasTime = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.Elapsed || token.Letter == 'h' || token.Letter == 's') {
            hasTime = true;
        } else if (token.Letter == 'y' || token.Letter == 'd') {
            hasDate = true;
        } else if (token.Length >= 3) {
            hasDate = true;  // mmm, mmmm: month names
        } else {
            // A one- or two-letter m means minutes next to an hour or a second, else a month: in
            // hh:mm and mm:ss it is a time, in mm/yy a date.
            const bool afterHour = i > 0 && tokens[i - 1].Letter == 'h';
            const bool beforeSecond = i + 1 < tokens.size() && tokens[i + 1].Letter == 's';
            (afterHour || beforeSecond ? hasTime : hasDate) = true;
        }
    }
    // Example: [h]:mm gives a duration (the elapsed h, then an m after an h), yyyy-mm-dd hh:mm a
    // date, and 0.00 a number, since it yields no tokens.
    if (hasDate) return NumberFormatKind::Date;
    if (hasTime) return NumberFormatKind::Duration;
    return NumberFormatKind::Number;
}
