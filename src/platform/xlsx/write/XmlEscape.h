#pragma once
// Escaping of UTF-8 text for the XML of workbook parts. Characters XML 1.0 cannot hold (controls
// other than tab and line feed, U+FFFE, U+FFFF) and carriage returns are written as _xHHHH_, the
// escape spreadsheet applications decode; an underscore that would otherwise read as the start of
// such an escape is written as _x005F_. Byte sequences that are not UTF-8 become U+FFFD.
#include <string>
#include <string_view>

namespace Xlsx::XmlEscape {

// Appends `text` as element content.
void AppendText(std::string& out, std::string_view text);
// Appends `text` as the value of a double-quoted attribute (tab and line feed as character
// references, which attribute normalisation would otherwise turn into spaces).
void AppendAttribute(std::string& out, std::string_view text);
// Whether the text must be marked xml:space="preserve" (white space at either end).
bool NeedsPreserve(std::string_view text);

}  // namespace Xlsx::XmlEscape
