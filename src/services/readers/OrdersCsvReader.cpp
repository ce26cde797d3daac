// The orders export reader of FileReaderService: six columns found by header aliases.
#include <array>
#include <exception>

#include "platform/Console.h"
#include "platform/CsvReader.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/FreshList.h"
#include "platform/Text.h"
#include "services/readers/FileReaderService.h"
#include "services/readers/HeaderAliases.h"
#include "services/domain/SubOrderKeys.h"

namespace {

using Aliases = std::vector<std::string_view>;

// Accepted header spellings of each column, in the order they are tried.
const Aliases SubOrderNoAliases{"Sub Order No", "SubOrderNo", "sub order no", "sub order"};
// Matching is ASCII case-blind, so an alias differing from an earlier one only in case never
// selects a different column.
const Aliases OrderDateAliases{"Order Date", "OrderDate", "order date"};
const Aliases SkuAliases{"SKU", "Sku", "sku", "supplier sku"};
// Tried in this order, an exact "Size" header wins over an "Age/Size" one; a lone "Age/Size"
// header still matches exactly through the third alias.
const Aliases SizeAliases{"Size", "size", "Age/Size"};
const Aliases ReasonForCreditEntryAliases{"Reason for Credit Entry", "ReasonForCreditEntry", "Reason for Credit"};
const Aliases QuantityAliases{"Quantity", "Qty", "quantity"};

// The column the aliases select among the trimmed headers (HeaderAliases::ByAliasOrder).
std::optional<std::size_t> FindColumn(const std::vector<std::string>& headers, const Aliases& aliases) {
    std::vector<std::string> trimmed;
    trimmed.reserve(headers.size());
    // ReadOrdersCsv passes headers already trimmed, for which this changes nothing; TryGetField
    // callers may pass raw ones.
    for (const std::string& header : headers) trimmed.push_back(Text::Trim(header));
    return HeaderAliases::ByAliasOrder(std::vector<std::string_view>(trimmed.begin(), trimmed.end()), aliases);
}

std::optional<std::string> FieldAt(const std::vector<std::string>& fields, std::optional<std::size_t> column) {
    // A line with fewer fields than the header yields no value instead of reading past its end:
    // column 5 of a 4-field line is absent.
    if (!column || *column >= fields.size()) return std::nullopt;
    return fields[*column];
}

}  // namespace

std::optional<std::string> FileReaderService::TryGetField(const std::vector<std::string>& fields,
                                                          const std::vector<std::string>& headers,
                                                          const std::vector<std::string_view>& aliases) {
    // The column is resolved on every call, whereas ReadOrdersCsv resolves each column once before
    // its loop.
    return FieldAt(fields, FindColumn(headers, aliases));
}

std::vector<CsvOrderRow> FileReaderService::ReadOrdersCsv(const std::string& path, TextStore& texts) const {
    CsvReader csv{FileSystem::PathFromUtf8(path)};
    // A file without even a header record fails the whole read, unlike a bad data line, which is
    // only skipped.
    if (!csv.Read()) throw InvalidDataException("No header record was found.");

    std::vector<std::string> headers;
    headers.reserve(csv.Fields().size());
    for (const std::string& field : csv.Fields()) headers.push_back(Text::Trim(field));
    // The columns are the same for every line; resolve them once.
    const auto subOrderNo = FindColumn(headers, SubOrderNoAliases);
    const auto orderDate = FindColumn(headers, OrderDateAliases);
    const auto sku = FindColumn(headers, SkuAliases);
    const auto size = FindColumn(headers, SizeAliases);
    const auto reasonForCreditEntry = FindColumn(headers, ReasonForCreditEntryAliases);
    const auto quantity = FindColumn(headers, QuantityAliases);

    TextStore::FileTexts kept(texts);
    // Sub-order numbers differ from line to line; the other texts repeat.
    const auto keep = [&](const std::vector<std::string>& fields, std::optional<std::size_t> column, bool repeats) {
        // This is the same short-line rule as FieldAt, giving an empty TextRef for a missing
        // column or field.
        if (!column || *column >= fields.size()) return TextRef();
        return repeats ? kept.KeepRepeated(fields[*column]) : kept.Keep(fields[*column]);
    };
    std::vector<CsvOrderRow> rows;
    while (csv.Read()) {
        // The progress line counts every line, including those that then fail to parse.
        Console::Current().Progress().RowDone();
        const std::vector<std::string>& fields = csv.Fields();
        try {
            CsvOrderRow row;
            row.OrderDate = parser_.ParseDate(FieldAt(fields, orderDate));
            row.Quantity = parser_.ParseInt(FieldAt(fields, quantity));
            // Kept only once the row has parsed, so a skipped row stores nothing.
            row.SubOrderNo = keep(fields, subOrderNo, false);
            // The key is derived from the kept sub-order number, so it must follow that
            // assignment.
            row.SubOrderKey = SubOrderKeys::KeyOf(row.SubOrderNo, kept);
            row.SKU = keep(fields, sku, true);
            row.Size = keep(fields, size, true);
            row.ReasonForCreditEntry = keep(fields, reasonForCreditEntry, true);
            AppendToLargeList(rows, std::move(row));
        } catch (const std::exception& error) {
            // The warning does not identify the line; reading continues with the next record.
            Console::Current().WriteLine(std::string("Warning: could not parse a CSV row: ") + error.what());
        }
    }
    // The count covers parsed lines only; skipped ones appear only as warnings.
    Console::Current().WriteLine("Read " + std::to_string(rows.size()) + " rows from CSV.");
    return rows;
}
