#pragma once
// The size of a worksheet in Office Open XML (XFD1048576), which both reading and writing hold to.
#include <cstdint>

namespace Xlsx {

constexpr uint32_t MaxRows = 1048576;
constexpr uint32_t MaxColumns = 16384;

}  // namespace Xlsx
