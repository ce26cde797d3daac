#pragma once
// The Office Open XML namespaces (transitional) that the workbook parts are written in and read by.
#include <string_view>

namespace Xlsx::Ooxml {

inline constexpr std::string_view SpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view RelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view PackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view ContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";

}  // namespace Xlsx::Ooxml
