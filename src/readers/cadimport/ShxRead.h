// Compiled SHX fonts of DXF texts: the Chinese big fonts (double-byte characters) and the shape
// font beside them (single-byte characters), read once per import from the folder the user
// copies them into, and their glyph lookups. Every read is checked against the file's end.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Geometry.h"

namespace cadimport {

constexpr size_t kShxGlyphBuffer = 4096;  // the longest glyph definition taken
constexpr int kShxMaxBigGlyph = 767;      // big-font index entries longer than this are skipped
constexpr int kShxShapeRecords = 177;     // shape-font records searched

// Results of the lookups below that are no glyph.
enum EShxLookup : int {
    SHX_NOT_FOUND = -1,  // big font: not in the index (a shape font gives 0)
    SHX_NO_FILE = -2,    // the font file cannot be read
    SHX_NOT_SHX = -3,    // it does not start with "AutoCAD-86"
    SHX_NOT_BIG = -4,    // a big font whose type word is not 8
};

// One font file of an import: read on first use, reported at most once.
struct ShxFontFile {
    std::string path;  // empty: no such file
    bool loaded = false;
    bool readable = false;
    bool reported = false;
    std::vector<uint8_t> bytes;
    // Where each glyph's definition lies (offset, length), gathered on the first lookup so a long
    // text does not scan the file for every character.
    struct Index {
        bool built = false;
        int status = 0;  // 0, or the EShxLookup value every lookup gives
        std::unordered_map<uint32_t, std::pair<size_t, size_t>> glyphs;
    };
    Index bigIndex, shapeIndex;
};

// The font files of one import, found in one folder by name without regard to case.
class ShxFontSet {
public:
    explicit ShxFontSet(std::string folder);  // folder ends with '/'
    // The path of the folder's file of that name (matched without regard to case), or "".
    std::string Find(std::string_view name);
    // The font file of that path, read on the first call; "" gives a font that cannot be read.
    ShxFontFile* Load(const std::string& path);

private:
    std::string folder_;
    bool listed_ = false;
    std::vector<std::string> names_;
    std::map<std::string, std::unique_ptr<ShxFontFile>> files_;
};

// The glyph reader of one text: the two fonts, the definition of the glyph last looked up and
// the strokes drawn so far (drawing units).
class CShxRead {
public:
    CShxRead(ShxFontFile* bigFont, ShxFontFile* shapeFont) : big_(bigFont), shape_(shapeFont) {}

    // The double-byte character s (key: first byte * 256 + second): the definition length, or an
    // EShxLookup value. A file that cannot be read shows its message once per import.
    int LoadBigFontGlyph(std::string_view s);
    // The single-byte character s[0]: the definition length, 0 when it is not among the first
    // kShxShapeRecords records, or an EShxLookup value.
    int LoadShapeGlyph(std::string_view s);
    // The definition bytes of the glyph last found.
    const uint8_t* Glyph() const { return glyph_.data(); }
    int GlyphLength() const { return glyphLength_; }

    // Points the strokes may hold in all (no bound unless set): the text draws on its import's
    // output budget.
    void SetPointBudget(long long points) { pointsLeft_ = points; }
    // Keeps a finished stroke, or, when the budget has no room for it, drops it and marks the
    // reader exhausted: no further stroke is kept.
    void AddStroke(std::vector<Pt> stroke);
    bool Exhausted() const { return exhausted_; }

    std::vector<std::vector<Pt>> strokes;

private:
    int Fail(ShxFontFile* font, int code, bool big);

    ShxFontFile* big_;
    ShxFontFile* shape_;
    std::vector<uint8_t> glyph_ = std::vector<uint8_t>(kShxGlyphBuffer);
    int glyphLength_ = 0;
    long long pointsLeft_ = std::numeric_limits<long long>::max();
    bool exhausted_ = false;
};

}  // namespace cadimport
