// Colours and paints: the CSS colour keywords, colour values and paint values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace markup {

// 0xRRGGBB of a colour keyword given in lower case; nullopt for any other word.
std::optional<uint32_t> NamedColourRgb(std::string_view lowerName);

namespace detail {

// A paint value. kind: 0 none, 1 colour (rgb as COLORREF), 2 url reference, 3 the current colour.
struct Paint {
    int kind = 0;
    uint32_t rgb = 0;
    std::string url;
};

// COLORREF of a colour value: "#rgb", "#rrggbb", "rgb()" and "rgba()" (numbers or percentages),
// keywords; the current colour for currentColor; grey for unknown words, black for broken hex.
uint32_t ParseColour(std::string_view v, uint32_t current);
// "none" and "transparent", "url(#id)", a colour, currentColor.
Paint ParsePaint(std::string_view v, uint32_t current);

}  // namespace detail

}  // namespace markup
