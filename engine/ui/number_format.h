#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// Digits grouped by three with commas: 1234567 -> "1,234,567", -1234 -> "-1,234".
std::string FormatThousands(int64_t value);

}  // namespace engine
