/*
 * Turns SVG colour and paint values into numbers with red in the low byte, as Colorref lays them
 * out. It reads hex forms, rgb()/rgba() functions, currentColor and the CSS keywords, which are
 * found by binary search. ParsePaint wraps ParseColour, adds none, transparent and url()
 * references, and tags each result with a kind.
 */
#include "SvgColours.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "SvgSyntax.h"

namespace markup {
namespace {

// A keyword and its colour as written in CSS, with red in the high byte; NamedColourRgb returns it
// in that order.
struct NamedColour {
    const char* name;
    uint32_t rgb;  // 0xRRGGBB
};

// The CSS colour keywords, sorted by name.
constexpr NamedColour kNames[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

}  // namespace

std::optional<uint32_t> NamedColourRgb(std::string_view lowerName) {
    // kNames must stay sorted by byte order for lower_bound to find every entry. The name is
    // compared as given, so callers lower it first.
    auto it = std::lower_bound(std::begin(kNames), std::end(kNames), lowerName,
                               [](const NamedColour& c, std::string_view n) { return c.name < n; });
    // Only an exact match counts: "blu" lands on "blue" and fails this check.
    if (it == std::end(kNames) || it->name != lowerName) return std::nullopt;
    return it->rgb;
}

namespace detail {
namespace {

// Swaps the red and blue bytes. For example, 0xff8000 gives 0x0080ff.
uint32_t Colorref(uint32_t rgb) {
    return ((rgb >> 16) & 0xff) | (rgb & 0xff00) | ((rgb & 0xff) << 16);
}

}  // namespace

// A malformed hex or rgb() value gives 0, and an unknown word gives 0x808080.
uint32_t ParseColour(std::string_view v, uint32_t current) {
    v = Trim(v);
    if (!v.empty() && v[0] == '#') {
        std::string_view h = v.substr(1);
        // Only the leading run of hex digits counts, so "#abcxyz" is read as the three-digit form.
        size_t n = 0;
        while (n < h.size() && std::isxdigit(static_cast<unsigned char>(h[n]))) ++n;
        h = h.substr(0, n);
        auto hex = [](char c) -> uint32_t {
            // Setting the lowercase bit maps 'A'-'F' like 'a'-'f'. Only characters isxdigit
            // accepted reach this.
            return c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
        };
        // Each short digit is doubled by multiplying by 17. For example, "#f80" gives red 0xff,
        // green 0x88 and blue 0x00, stored as 0x0088ff.
        if (h.size() == 3) return (hex(h[0]) * 17) | ((hex(h[1]) * 17) << 8) | ((hex(h[2]) * 17) << 16);
        if (h.size() == 6)
            return (hex(h[0]) * 16 + hex(h[1])) | ((hex(h[2]) * 16 + hex(h[3])) << 8) |
                   ((hex(h[4]) * 16 + hex(h[5])) << 16);
        // Any other digit count, none included, gives 0.
        return 0;
    }
    const std::string low = Lower(v);
    // rgb and rgba are read alike: only three components are scanned, so a fourth argument is
    // ignored.
    if (low.rfind("rgb(", 0) == 0 || low.rfind("rgba(", 0) == 0) {
        // Scanning starts after the first '(' of the lowered copy, which lives to the end of the
        // function.
        Scanner sc(std::string_view(low).substr(low.find('(') + 1));
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            sc.SkipSeparators();
            double x = 0;
            // A missing or malformed component makes the whole colour 0.
            if (!sc.Number(x) || sc.bad) return 0;
            bool pct = false;
            // Blanks and any '%' after the number are skipped, and a '%' makes it a percentage of
            // 255. For example, 50% gives 127.5, which rounds to 128.
            while (!sc.AtEnd() && (IsSpace(*sc.p) || *sc.p == '%')) {
                if (*sc.p == '%') pct = true;
                ++sc.p;
            }
            if (pct) x = x * 255 / 100;
            // Values are clamped before rounding, so 300 gives 255 and -5 gives 0.
            const int c = static_cast<int>(std::lround(std::clamp(x, 0.0, 255.0)));
            // Component i goes to byte i with red lowest, matching the hex forms.
            out |= static_cast<uint32_t>(c) << (8 * i);
        }
        return out;
    }
    // currentcolor yields whatever colour the caller passes as current.
    if (low == "currentcolor") return current;
    if (auto rgb = NamedColourRgb(low)) return Colorref(*rgb);
    return 0x808080;
}

Paint ParsePaint(std::string_view v, uint32_t current) {
    v = Trim(v);
    Paint p;
    // For none and transparent, kind keeps Paint's default and no colour is parsed.
    if (v == "none" || v == "transparent") return p;
    if (v.rfind("url(", 0) == 0) {
        // The id is taken after leading blanks, quotes and '#', up to the first ')', quote, space
        // or tab. For example, url('#grad1') gives grad1.
        std::string_view id = v.substr(4);
        while (!id.empty() && (IsSpace(id.front()) || id.front() == '\'' || id.front() == '"'))
            id.remove_prefix(1);
        if (!id.empty() && id.front() == '#') id.remove_prefix(1);
        const size_t end = id.find_first_of(")'\" \t");
        p.kind = 2;
        p.url = std::string(id.substr(0, end));
        return p;
    }
    // Kind 3 marks currentColor in any casing, since both this test and ParseColour lower the
    // value; any other colour is kind 1.
    p.kind = Lower(v) == "currentcolor" ? 3 : 1;
    p.rgb = ParseColour(v, current);
    return p;
}

}  // namespace detail

}  // namespace markup
