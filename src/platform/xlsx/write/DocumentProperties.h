#pragma once
// The document properties parts: the core properties (docProps/core.xml: who wrote the workbook
// and when) and the extended ones (docProps/app.xml: the application that wrote it).
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace Xlsx {

// The creator and application the properties name.
inline constexpr std::string_view ApplicationName = "VendaroCalculator";

// The core properties part: the creator, and `createdUtc` as the time of creation and of the last
// change; without a time, neither.
std::string CorePropertiesXml(const std::optional<DateTime>& createdUtc);
// The extended properties part.
std::string ExtendedPropertiesXml();

}  // namespace Xlsx
