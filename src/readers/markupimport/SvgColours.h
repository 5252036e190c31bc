// The CSS colour keywords.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace markup {

// 0xRRGGBB of a colour keyword given in lower case; nullopt for any other word.
std::optional<uint32_t> NamedColourRgb(std::string_view lowerName);

}  // namespace markup
