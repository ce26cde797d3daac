/*
 * Prints the summary table to the console and formats its cells. PrintTable writes a header, one
 * line per group and a grand total line between dashed separators. TableLine pads each cell to the
 * column at the same position in Columns, so each call passes five cells in column order.
 * ShortenStatus cuts a status to two words, and FormatMoney prefixes the current culture's
 * two-decimal number.
 */
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Culture.h"
#include "platform/Text.h"
#include "services/report/OutputService.h"

namespace {

enum class Align { Left, Right };

struct Column {
    const char* Header;
    size_t Width;
    Align Alignment;
};

constexpr Column Columns[] = {
    {"Live Order Status", 25, Align::Left},  {"Total Orders", 15, Align::Right},
    {"Total Settlement", 20, Align::Right},  {"Total Product Cost", 20, Align::Right},
    {"Profit", 20, Align::Right},
};

// Characters as the console shows them: code points, not UTF-8 bytes.
size_t DisplayLength(std::string_view text) {
    size_t length = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", written in two
    // bytes, counts as 1.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++length;
    return length;
}

// Pads to the width; a longer value is kept whole and shifts the rest of the line.
std::string Pad(const std::string& value, const Column& column) {
    const size_t length = DisplayLength(value);
    // Example: "Delivered" in the 25-wide left column gets 16 spaces after it.
    if (length >= column.Width) return value;
    const std::string padding(column.Width - length, ' ');
    return column.Alignment == Align::Left ? value + padding : padding + value;
}

std::string TableLine(const std::vector<std::string>& cells) {
    std::string line = "| ";
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += " | ";
        line += Pad(cells[i], Columns[i]);
    }
    return line + " |";
}

}  // namespace

void OutputService::PrintTable(const std::vector<SummaryGroup>& groups, const Decimal& totalSettlement,
                               const Decimal& totalProductCost, const Decimal& totalProfit) const {
    Console& console = Console::Current();
    // 116 is the five widths (100) plus "| ", four " | " and " |" (2 + 12 + 2).
    const std::string separator(116, '-');
    std::vector<std::string> header;
    for (const Column& column : Columns) header.emplace_back(column.Header);

    console.WriteLine(separator);
    console.WriteLine(TableLine(header));
    console.WriteLine(separator);
    int64_t totalOrders = 0;
    for (const SummaryGroup& group : groups) {
        totalOrders += group.Count;
        console.WriteLine(TableLine({ShortenStatus(group.Status.value_or("")), std::to_string(group.Count),
                                     FormatMoney(group.TotalFinalSettlement), FormatMoney(group.TotalProductCost),
                                     FormatMoney(group.TotalProfit)}));
    }
    console.WriteLine(separator);
    console.WriteLine(TableLine({"Grand Total", std::to_string(totalOrders), FormatMoney(totalSettlement),
                                 FormatMoney(totalProductCost), FormatMoney(totalProfit)}));
    console.WriteLine(separator);
}

std::string OutputService::ShortenStatus(const std::string& status) const {
    // A blank status comes back unchanged, without trimming.
    if (Text::IsBlank(std::string_view(status))) return status;
    const std::string trimmed = Text::Trim(status);
    std::vector<std::string_view> words;
    std::string_view rest = trimmed;
    while (!rest.empty()) {
        const size_t space = rest.find(' ');
        std::string_view word = rest.substr(0, space);
        // Runs of spaces yield empty words, which are skipped.
        if (!word.empty()) words.push_back(word);
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    // Example: "Payment Pending From Buyer" becomes "Payment Pending..."; two words or fewer come
    // back trimmed.
    if (words.size() <= 2) return trimmed;
    return std::string(words[0]) + " " + std::string(words[1]) + "...";
}

std::string OutputService::FormatMoney(const Decimal& amount) const {
    return "Rs. " + Culture::Current().FormatNumber(amount, 2);
}
