// TEXT and MTEXT drawn as strokes with an SHX big font: the text is walked character by
// character on its GBK bytes, each glyph looked up (double-byte characters in the big font,
// single-byte ones in the shape font) and interpreted into strokes at the pen, which then
// advances along the text direction.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "DxfModel.h"
#include "Geometry.h"
#include "ShxRead.h"

namespace cadimport {

// The big fonts drawn as strokes, by their font kind.
inline constexpr const char* kShxBigFonts[] = {"GBCBIG.SHX", "KHZ.SHX", "HT.SHX", "FS.SHX", "HZTXT.SHX"};

// The font kind of a style's big-font file name (without regard to case), or -1.
int ShxFontKind(std::string_view bigFont);

// One text line-up: where the first glyph stands and how the text runs.
struct ShxRun {
    int kind = 0;
    double height = 1;
    double width = 1;  // width factor
    double angle = 0;  // radians, counter-clockwise
    Pt start;          // the pen before the first glyph: the top of the first character cell
    bool mtext = false;
    double refWidth = 0;  // MTEXT: the reference width lines wrap at (0: no wrapping)
};

// The UTF-8 text as GBK bytes; a character GBK has no bytes for is left out.
std::string ToGbk(std::string_view utf8);

// Walks the GBK text and appends the strokes of its glyphs to reader.strokes. Returns how far the
// pen went along the last line, the last glyph's advance included.
double DrawShxRun(CShxRead& reader, const ShxRun& run, std::string_view gbk);

// Where a TEXT stands: the point of its base line that its justification refers to, and which
// end of the text lies there (0 left, 1 centre, 2 right). Every justification but the plain one
// (72 = 0 with 73 = 0), aligned (72 = 3) and fit (72 = 5) is placed by the second alignment point
// (group 11), as DXF defines it; a middle (73 = 2, or 72 = 4) or top (73 = 3) alignment point
// lies half or a whole height above the base line, a bottom one (73 = 1) on it. A TEXT without
// a second point stands on its first.
struct TextBase {
    Pt at;
    int align = 0;
};
TextBase TextBaseOf(const TextEntity& text);

// A TEXT (its string with the special codes decoded, its width factor resolved to w; placed as
// TextBaseOf says, its advance measured in the font) and an
// MTEXT (its string stripped of formatting codes: a line feed starts a new line) drawn with the
// font kind; the strokes are in reader.strokes.
void DrawShxText(CShxRead& reader, int kind, const std::string& decoded, const TextEntity& text, double w);
void DrawShxMText(CShxRead& reader, int kind, const MTextEntity& text, const std::string& plain, double w);

}  // namespace cadimport
