#pragma once
// What every written part's XML shares: the declaration it opens with, and attributes whose values
// are escaped as XML requires.
#include <string>
#include <string_view>

namespace Xlsx::XmlWriter {

// The declaration each part begins with, as spreadsheet applications write it.
inline constexpr std::string_view Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Appends ` name="value"`, the value escaped for an attribute.
void AppendAttribute(std::string& xml, std::string_view name, std::string_view value);

}  // namespace Xlsx::XmlWriter
