// Small SHX fonts for the tests, laid out byte by byte: a big font (index of double-byte codes)
// and a shape font (numbered records), each with the glyphs a test asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shxtest {

struct BigGlyph {
    uint16_t code;               // first byte * 256 + second
    std::vector<uint8_t> bytes;  // the whole definition (name and shape bytes)
    int length = -1;             // the index's length field (-1: the definition's size)
    int64_t offset = -1;         // the index's offset field (-1: where the bytes are put)
};

struct ShapeGlyph {
    uint16_t number;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> BigFont(const std::vector<BigGlyph>& glyphs, uint16_t type = 8);
std::vector<uint8_t> ShapeFont(const std::vector<ShapeGlyph>& glyphs);

// Glyphs of one horizontal stroke from the pen: for a big font of the given kind (its unit and
// first byte) `units` font units long, and for the shape font (unit 6).
std::vector<uint8_t> BigStroke(int kind, int units);
std::vector<uint8_t> ShapeStroke(int units);

// A shape font with the stroke glyph for each of the characters.
std::vector<uint8_t> ShapeFontOf(const std::string& chars, int units = 6);

std::string AsString(const std::vector<uint8_t>& b);

}  // namespace shxtest
