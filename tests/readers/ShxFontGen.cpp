/*
 * Builds small SHX font images byte by byte for the reader tests: a big font whose 8-byte index
 * entries point past the index to the glyph definitions, and a shape font whose records carry
 * their number, length and bytes inline. Multi-byte fields are written low byte first.
 */
#include "ShxFontGen.h"

namespace shxtest {

namespace {

// Low byte first: 0x1234 is written as 34 then 12, and bits above 16 are dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void Header(std::vector<uint8_t>& b, const char* text) {
    std::string h = text;
    // Pads the signature with zeros, or cuts it, to the fixed 25-byte header.
    h.resize(25, '\0');
    b.insert(b.end(), h.begin(), h.end());
}

}  // namespace

std::vector<uint8_t> BigFont(const std::vector<BigGlyph>& glyphs, uint16_t type) {
    std::vector<uint8_t> b;
    Header(b, "AutoCAD-86 bigfont 1.0\r\n\x1a");
    Put16(b, type);
    Put16(b, static_cast<uint32_t>(glyphs.size()));
    Put16(b, 1);  // one escape range
    Put16(b, 0xA1);
    Put16(b, 0xFE);
    // Definitions start after the index: 25 header bytes plus five 16-bit fields make 35, so with
    // two glyphs the first is at 35 + 16 = 51.
    size_t data = b.size() + 8 * glyphs.size();
    for (const BigGlyph& g : glyphs) {
        Put16(b, g.code);
        // An overridden length or offset changes only the index; data still advances by the real
        // size.
        Put16(b, static_cast<uint32_t>(g.length >= 0 ? g.length : static_cast<int>(g.bytes.size())));
        Put32(b, static_cast<uint32_t>(g.offset >= 0 ? g.offset : static_cast<int64_t>(data)));
        data += g.bytes.size();
    }
    for (const BigGlyph& g : glyphs) b.insert(b.end(), g.bytes.begin(), g.bytes.end());
    return b;
}

std::vector<uint8_t> ShapeFont(const std::vector<ShapeGlyph>& glyphs) {
    std::vector<uint8_t> b;
    Header(b, "AutoCAD-86 shapes 1.0\r\n\x1a");
    Put16(b, static_cast<uint32_t>(glyphs.size()));
    Put16(b, 0);
    Put16(b, 46);  // the font-information record: its length and 46 bytes
    b.resize(b.size() + 46, 0);
    for (const ShapeGlyph& g : glyphs) {
        Put16(b, g.number);
        Put16(b, static_cast<uint32_t>(g.bytes.size()));
        b.insert(b.end(), g.bytes.begin(), g.bytes.end());
    }
    return b;
}

std::vector<uint8_t> BigStroke(int kind, int units) {
    const auto u = static_cast<uint8_t>(units);
    if (kind == 0) return {0, 0, 0, 8, u, 0, 2};  // name, two bytes, then: draw (u, 0), pen up
    return {0, 8, u, 0, 2};                       // the other kinds: from their first byte on
}

std::vector<uint8_t> ShapeStroke(int units) {
    return {0, 1, 8, static_cast<uint8_t>(units), 0, 2, 0};
}

std::vector<uint8_t> ShapeFontOf(const std::string& chars, int units) {
    std::vector<ShapeGlyph> g;
    // Each character, read unsigned, becomes its shape number.
    for (unsigned char c : chars) g.push_back({c, ShapeStroke(units)});
    return ShapeFont(g);
}

std::string AsString(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

}  // namespace shxtest
