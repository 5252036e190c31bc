// DXF texts in SHX big fonts drawn as strokes: the font files, the glyph lookups, the text walk
// and the import, with fonts made by the generator beside this file.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "ShxFontGen.h"
#include "platform/Files.h"
#include "readers/cadimport/DxfConvert.h"
#include "readers/cadimport/ShxRead.h"
#include "readers/cadimport/ShxText.h"
#include "support/TestSupport.h"

using namespace cadimport;
using namespace shxtest;

namespace {

ShxFontFile Font(const std::vector<uint8_t>& bytes) {
    ShxFontFile f;
    f.path = "test.shx";
    f.loaded = f.readable = true;
    f.bytes = bytes;
    return f;
}

// The first point of every stroke, in order.
std::vector<Pt> Starts(const CShxRead& r) {
    std::vector<Pt> v;
    for (const auto& s : r.strokes) v.push_back(s.front());
    return v;
}

std::vector<Pt> Walk(const std::string& text, ShxRun run, const std::vector<uint8_t>& shape,
                     const std::vector<uint8_t>& big = BigFont({})) {
    ShxFontFile b = Font(big), s = Font(shape);
    CShxRead r(&b, &s);
    DrawShxRun(r, run, text);
    return Starts(r);
}

ShxRun Run10(int kind = 0) {
    ShxRun run;
    run.kind = kind;
    run.height = 10;
    run.width = 1;
    return run;
}

}  // namespace

TEST(ShxFont, BigFontIndex) {
    vltest::MessageBoxRecorder boxes;
    std::vector<uint8_t> long767(767, 0), long768(768, 0);
    struct Case {
        const char* what;
        std::vector<BigGlyph> glyphs;
        std::string key;
        int result;
    } cases[] = {
        {"length 767 is used", {{0xB0A1, long767}}, "\xB0\xA1", 767},
        {"length 768 is skipped", {{0xB0A1, long768}}, "\xB0\xA1", SHX_NOT_FOUND},
        {"a skipped entry lets a later one of the code be found",
         {{0xB0A1, long768}, {0xB0A1, {1, 2, 3}}},
         "\xB0\xA1",
         3},
        {"the key is first byte * 256 + second", {{0xA1B0, {1}}, {0xB0A1, {1, 2}}}, "\xB0\xA1", 2},
        {"a zero length is skipped", {{0xB0A1, {1}, 0}}, "\xB0\xA1", SHX_NOT_FOUND},
        {"an offset outside the file", {{0xB0A1, {1, 2}, -1, 100000}}, "\xB0\xA1", SHX_NOT_FOUND},
        {"a length past the file's end", {{0xB0A1, {1, 2}, 700}}, "\xB0\xA1", SHX_NOT_FOUND},
    };
    for (const Case& c : cases) {
        ShxFontFile big = Font(BigFont(c.glyphs)), shape = Font(ShapeFontOf("A"));
        CShxRead r(&big, &shape);
        EXPECT_EQ(r.LoadBigFontGlyph(c.key), c.result) << c.what;
    }
    // Wrong files: reported once each, whatever the number of characters.
    std::vector<uint8_t> notShx(40, 'x'), notBig = BigFont({{0xB0A1, {1}}}, 7);
    ShxFontFile bad = Font(notShx), wrongType = Font(notBig), missing;
    ShxFontFile shape = Font(ShapeFontOf("A"));
    for (int i = 0; i < 3; ++i) {
        CShxRead a(&bad, &shape), b(&wrongType, &shape), c(&missing, &shape);
        EXPECT_EQ(a.LoadBigFontGlyph("\xB0\xA1"), SHX_NOT_SHX);
        EXPECT_EQ(b.LoadBigFontGlyph("\xB0\xA1"), SHX_NOT_BIG);
        EXPECT_EQ(c.LoadBigFontGlyph("\xB0\xA1"), SHX_NO_FILE);
    }
    const std::vector<std::string> expected = {"非SHX文件或文件错误！", "非SHX大字体文件！",
                                               "SHX文件没有发现！"};
    EXPECT_EQ(boxes.texts, expected);
}

TEST(ShxFont, ShapeFontRecords) {
    vltest::MessageBoxRecorder boxes;
    std::vector<ShapeGlyph> many;
    for (int i = 0; i < 178; ++i) many.push_back({static_cast<uint16_t>(i + 300), {0, 2}});
    many[176].number = 'A';  // the 177th record
    many[177].number = 'B';  // the 178th
    ShxFontFile big = Font(BigFont({})), shape = Font(ShapeFont(many));
    CShxRead r(&big, &shape);
    EXPECT_EQ(r.LoadShapeGlyph("A"), 2);
    EXPECT_EQ(r.LoadShapeGlyph("B"), 0);
    // A record larger than the glyph buffer is skipped; the records after it are still found.
    ShxFontFile over = Font(ShapeFont({{'A', std::vector<uint8_t>(5000, 1)}, {'B', {0, 2, 0}}}));
    CShxRead o(&big, &over);
    EXPECT_EQ(o.LoadShapeGlyph("A"), 0);
    EXPECT_EQ(o.LoadShapeGlyph("B"), 3);
    // A font that is not there: one message for the whole text.
    ShxFontFile none;
    CShxRead m(&big, &none);
    EXPECT_TRUE(Walk("AAA", Run10(), {}).empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.LoadShapeGlyph("A"), SHX_NO_FILE);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"SHX文件没有发现！"});
}

TEST(ShxFont, CutAndChangedFontsAreSafe) {
    vltest::MessageBoxRecorder boxes;
    const std::vector<uint8_t> big =
        BigFont({{0xB0A1, BigStroke(0, 48)}, {0xB0A2, {0, 0, 0, 9, 20, 20, 100, 12, 1, 1, 0, 2}}});
    const std::vector<uint8_t> shape = ShapeFontOf("AB");
    const std::string text =
        "A\xB0\xA1"
        "B\xB0\xA2";
    for (size_t n = 0; n <= big.size(); ++n)
        Walk(text, Run10(), shape, std::vector<uint8_t>(big.begin(), big.begin() + n));
    for (size_t n = 0; n <= shape.size(); ++n)
        Walk(text, Run10(), std::vector<uint8_t>(shape.begin(), shape.begin() + n), big);
    std::mt19937 rng(29);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> b = big, s = shape;
        auto& f = round % 2 ? b : s;
        for (int k = 0; k < 4; ++k) f[rng() % f.size()] = static_cast<uint8_t>(rng());
        for (int kind = 0; kind < 5; ++kind) Walk(text, Run10(kind), s, b);
    }
    // Every code of every interpreter on a glyph of random bytes stays within its bytes.
    for (int round = 0; round < 500; ++round) {
        std::vector<uint8_t> glyph(1 + rng() % 40);
        for (auto& x : glyph) x = static_cast<uint8_t>(rng() % 20);
        for (int kind = 0; kind < 5; ++kind)
            Walk("A\xB0\xA1", Run10(kind), ShapeFont({{'A', glyph}}), BigFont({{0xB0A1, glyph}}));
    }
}

TEST(ShxFont, TextWalk) {
    const std::vector<uint8_t> shape = ShapeFontOf("ABi1.|W?");
    struct Case {
        const char* text;
        double second;  // x of the second glyph's first point, the first's at 0
    } cases[] = {
        {"AB", 10.0785},     // 0.00785 h + w h
        {"ii", 3.4105},      // less 0.6668 h w
        {"1A", 6.7445},      // less 0.3334 h w
        {"|A", 3.3335},      // less 0.6745 h w
        {"WA", 13.4315},     // plus 0.3353 h w
        {".A", 3.4075},      // punctuation: less 0.5008 and 0.1663 h w
        {"A?", 10.0035},     // a punctuation mark shrinks the advance before it by 0.0075 h w
        {"A\\\\B", 20.157},  // the first backslash of two is skipped, the second is a character
        {"A &B", 20.102},    // a space before "&" is skipped; "&" shrinks, then widens the advance
    };
    for (const Case& c : cases) {
        std::vector<Pt> s = Walk(c.text, Run10(), shape);
        ASSERT_GE(s.size(), 2u) << c.text;
        EXPECT_NEAR(s[0].x, 0, 1e-9) << c.text;
        EXPECT_NEAR(s[1].x - s[0].x, c.second, 1e-9) << c.text;
        EXPECT_NEAR(s[0].y, -10, 1e-9) << c.text;  // one height below the cell's top
    }
    // A double-byte glyph of GBCBIG advances w h - 0.27095 h; one that is missing draws nothing
    // and leaves the advance as it was.
    const std::vector<uint8_t> big = BigFont({{0xB0A1, BigStroke(0, 48)}});
    std::vector<Pt> s = Walk(
        "\xB0\xA1\xB0\xA1"
        "A",
        Run10(), shape, big);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NEAR(s[1].x, 7.2905, 1e-9);
    EXPECT_NEAR(s[2].x, 2 * 7.2905, 1e-9);
    s = Walk(
        "\xB0\xA1\xB0\xA2"
        "A",
        Run10(), shape, big);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[1].x, 2 * 7.2905, 1e-9);
    // The other kinds' advances.
    const double advances[] = {7.2905, 10.15605, 10.12467, 10, 11.3335};
    for (int kind = 0; kind < 5; ++kind) {
        s = Walk(
            "\xB0\xA1"
            "A",
            Run10(kind), shape, BigFont({{0xB0A1, BigStroke(kind, 10)}}));
        ASSERT_EQ(s.size(), 2u) << kind;
        EXPECT_NEAR(s[1].x, advances[kind], 1e-9) << kind;
    }
    // The glyph's size: a 6-unit shape stroke is w h long.
    ShxRun narrow = Run10();
    narrow.width = 0.5;
    ShxFontFile b = Font(big), sh = Font(shape);
    CShxRead r(&b, &sh);
    DrawShxRun(r, narrow, "A");
    ASSERT_EQ(r.strokes.size(), 1u);
    EXPECT_NEAR(r.strokes[0].back().x - r.strokes[0].front().x, 5, 1e-9);
}

TEST(ShxFont, DirectionLinesAndBraces) {
    const std::vector<uint8_t> shape = ShapeFontOf("AB");
    // Rotation 90: successive glyphs go up.
    TextEntity t;
    t.text = "AB";
    t.height = 10;
    t.rotation = 90;
    t.p = {100, 50, 0};
    ShxFontFile b = Font(BigFont({})), s = Font(shape);
    CShxRead up(&b, &s);
    DrawShxText(up, 0, t.text, t, 1);
    std::vector<Pt> st = Starts(up);
    ASSERT_EQ(st.size(), 2u);
    EXPECT_NEAR(st[0].x, 100, 1e-9);  // on the insertion point
    EXPECT_NEAR(st[0].y, 50, 1e-9);
    EXPECT_NEAR(st[1].x, 100, 1e-9);
    EXPECT_NEAR(st[1].y, 60.0785, 1e-9);
    // An MTEXT paragraph starts the next line 1.66667 h below the first line's start.
    MTextEntity m;
    m.height = 10;
    m.p = {0, 0, 0};
    CShxRead para(&b, &s);
    DrawShxMText(para, 0, m, "AB\nA", 1);
    st = Starts(para);
    ASSERT_EQ(st.size(), 3u);
    EXPECT_NEAR(st[2].x, st[0].x, 1e-9);
    EXPECT_NEAR(st[0].y - st[2].y, 16.6667, 1e-9);
    // A TEXT starting with a brace loses its first five and its last character; short ones all.
    for (auto [text, strokes] :
         std::vector<std::pair<std::string, size_t>>{{"{\\fx;AB}", 2}, {"{\\fx;}", 0}, {"{AB", 0}}) {
        CShxRead br(&b, &s);
        t.text = text;
        t.rotation = 0;
        DrawShxText(br, 0, t.text, t, 1);
        EXPECT_EQ(br.strokes.size(), strokes) << text;
    }
}

// Strokes of a justified TEXT stand as its text item does (TextBaseOf): from the second point
// on the base line for a top-left text, and back by half or all of the text's advance for a
// centred or right-aligned one.
TEST(ShxFont, JustifiedTextStrokesStandOnTheItemsBasePoint) {
    const std::vector<uint8_t> shape = ShapeFontOf("AB");
    ShxFontFile b = Font(BigFont({})), s = Font(shape);
    TextEntity t;
    t.text = "AB";
    t.height = 10;
    t.p = {1, 2, 0};
    t.p2 = {100, 50, 0};
    t.hasP2 = true;
    double advance = 0;
    {
        CShxRead r(&b, &s);
        advance = DrawShxRun(r, Run10(), "AB");
        EXPECT_NEAR(advance, 2 * (0.0785 + 10), 0.5);  // two glyphs of width factor 1
    }
    struct Case {
        int h, v;
        double x, y;  // the first stroke's start
    } cases[] = {
        {0, 0, 1, 2},                   // plain: the first point
        {0, 3, 100, 40},                // top left: a height below the second point
        {0, 2, 100, 45},                // middle left
        {1, 0, 100 - advance / 2, 50},  // centre
        {2, 1, 100 - advance, 50},      // right, bottom
        {5, 3, 1, 2},                   // fit: from the first point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + "/" + std::to_string(c.v));
        t.hJust = c.h;
        t.vJust = c.v;
        CShxRead r(&b, &s);
        DrawShxText(r, 0, t.text, t, 1);
        const std::vector<Pt> st = Starts(r);
        ASSERT_EQ(st.size(), 2u);
        EXPECT_NEAR(st[0].x, c.x, 1e-9);
        EXPECT_NEAR(st[0].y, c.y, 1e-9);
        EXPECT_NEAR(TextBaseOf(t).at.y, c.y, 1e-9);
    }
}

TEST(ShxFont, GbkBytesOfUtf8Text) {
    EXPECT_EQ(ToGbk("A\xE5\x95\x8A"
                    "B"),
              "A\xB0\xA1"
              "B");  // U+554A is B0 A1
    EXPECT_EQ(ToGbk("\xF0\x9F\x98\x80"
                    "x"),
              "x");                    // no GBK bytes: left out
    EXPECT_EQ(ToGbk("\xE5\x95"), "");  // a cut-off character
    EXPECT_EQ(ShxFontKind("gbcbig.shx"), 0);
    EXPECT_EQ(ShxFontKind("HzTxt.Shx"), 4);
    EXPECT_EQ(ShxFontKind("txt.shx"), -1);
}

// ---- in the import ----

namespace {

struct FontFolder {
    vltest::ProgramFolder folder{{}};
    vltest::MessageBoxRecorder boxes;
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        vl::EnsureFolderTree(folder / "Template");
        vl::WriteFileAtomic(folder / ("Template/" + name), AsString(bytes));
    }
    FontFolder() {
        Put("GBCBIG.SHX", BigFont({{0xB0A1, BigStroke(0, 48)}}));
        Put("txt.shx", ShapeFontOf("AB"));
    }
};

// The length of every path (strokes are straight here) and its start.
struct Stroke {
    COLORREF rgb;
    double x0, y0, length;
};

std::vector<Stroke> Strokes(const dxftest::Result& r) {
    std::vector<Stroke> v;
    for (const auto& g : r.groups)
        for (const auto& p : g.paths) {
            double len = 0;
            for (const auto& s : p.segs) len += std::hypot(s.x1 - s.x0, s.y1 - s.y0);
            v.push_back({g.rgb, p.segs.front().x0, p.segs.front().y0, len});
        }
    return v;
}

std::string Styles(const std::string& rows) {
    return "0|TABLE|2|STYLE|" + rows + "|0|ENDTAB";
}

const std::string kBigStyle = "0|STYLE|2|STANDARD|70|0|40|0|41|0.8|3|txt|4|gbcbig.shx";
const std::string kPlainStyle = "0|STYLE|2|PLAIN|70|0|40|0|41|1|3|arial.ttf";

}  // namespace

TEST(ShxImport, BigFontTextsBecomeStrokesInTheirColour) {
    FontFolder f;
    // The style's "gbcbig.shx" is the folder's GBCBIG.SHX; the style name is matched without case.
    dxftest::Result r = dxftest::ImportText(dxftest::Drawing(
        "0|TEXT|8|0|62|1|10|5|20|7|40|10|41|1|7|standard|1|A\xE5\x95\x8A", "", Styles(kBigStyle)));
    ASSERT_EQ(r.rc, IMPORT_OK);
    EXPECT_TRUE(r.texts.empty());
    std::vector<Stroke> s = Strokes(r);
    ASSERT_EQ(s.size(), 2u);
    for (const Stroke& k : s) EXPECT_EQ(k.rgb, RGB(255, 0, 0));
    EXPECT_NEAR(s[0].x0, 5, 1e-9);  // the letter on the insertion point, one unit w h long
    EXPECT_NEAR(s[0].y0, 7, 1e-9);
    EXPECT_NEAR(s[0].length, 10, 1e-9);
    EXPECT_NEAR(s[1].x0, 5 + 10.0785, 1e-9);  // the big-font glyph after it, 48 of 96 units
    EXPECT_NEAR(s[1].length, 5, 1e-9);
    EXPECT_TRUE(f.boxes.texts.empty());

    // Width factor 0 takes the style's 0.8; inside a block the strokes follow the insert.
    r = dxftest::ImportText(dxftest::Drawing(
        "0|TEXT|8|0|10|0|20|0|40|10|41|0|7|STANDARD|1|A|"
        "0|INSERT|8|0|2|T|10|100|20|0|41|2|42|2",
        "", Styles(kBigStyle),
        "0|BLOCK|8|0|2|T|70|0|10|0|20|0|0|TEXT|8|0|10|0|20|0|40|10|41|1|7|STANDARD|1|A|0|ENDBLK"));
    s = Strokes(r);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[0].length, 8, 1e-9);
    EXPECT_NEAR(s[1].x0, 100, 1e-9);
    EXPECT_NEAR(s[1].length, 20, 1e-9);
}

TEST(ShxImport, WhichTextsTryTheBigFont) {
    FontFolder f;
    const std::string styles = Styles(kBigStyle + "|" + kPlainStyle);
    struct Case {
        const char* what;
        std::string entities;
        size_t texts, strokes;
    } cases[] = {
        {"a TEXT without a big font stops the later TEXTs trying",
         "0|TEXT|8|0|10|0|20|0|40|10|7|PLAIN|1|A|0|TEXT|8|0|10|0|20|20|40|10|7|STANDARD|1|A", 2, 0},
        {"a TEXT drawn first leaves the switch on",
         "0|TEXT|8|0|10|0|20|0|40|10|7|STANDARD|1|A|0|TEXT|8|0|10|0|20|20|40|10|7|STANDARD|1|B", 0, 2},
        {"a TEXT without glyphs goes on as a text and the next still tries",
         "0|TEXT|8|0|10|0|20|0|40|10|7|STANDARD|1|zz|0|TEXT|8|0|10|0|20|20|40|10|7|STANDARD|1|B", 1, 1},
        {"every MTEXT makes its own attempt",
         "0|MTEXT|8|0|10|0|20|0|40|10|7|PLAIN|1|A|0|MTEXT|8|0|10|0|20|20|40|10|7|STANDARD|1|A\\PB", 1, 2},
        {"MTEXT codes are stripped, not drawn", "0|MTEXT|8|0|10|0|20|0|40|10|7|STANDARD|1|{\\fArial;A}", 0,
         1},
        {"an unknown style", "0|TEXT|8|0|10|0|20|0|40|10|7|NONE|1|A", 1, 0},
    };
    for (const Case& c : cases) {
        dxftest::Result r = dxftest::ImportText(dxftest::Drawing(c.entities, "", styles));
        ASSERT_EQ(r.rc, IMPORT_OK) << c.what;
        EXPECT_EQ(r.texts.size(), c.texts) << c.what;
        EXPECT_EQ(Strokes(r).size(), c.strokes) << c.what;
    }
}

TEST(ShxImport, FontsMissingOrBroken) {
    const std::string dxf = dxftest::Drawing(
        "0|TEXT|8|0|10|0|20|0|40|10|7|STANDARD|1|AAB\xE5\x95\x8A|"
        "0|TEXT|8|0|10|0|20|9|40|10|7|STANDARD|1|BA",
        "", Styles(kBigStyle));
    {
        // No shape font: one message for the import; the big-font glyph is still drawn.
        FontFolder f;
        vl::DeleteFile(f.folder / "Template/txt.shx");
        dxftest::Result r = dxftest::ImportText(dxf);
        EXPECT_EQ(f.boxes.texts, std::vector<std::string>{"SHX文件没有发现！"});
        EXPECT_EQ(Strokes(r).size(), 1u);
        EXPECT_EQ(r.texts.size(), 1u);  // the second text has nothing to draw
    }
    {
        // No big font file: the texts are texts.
        FontFolder f;
        vl::DeleteFile(f.folder / "Template/GBCBIG.SHX");
        dxftest::Result r = dxftest::ImportText(dxf);
        EXPECT_EQ(r.texts.size(), 2u);
        EXPECT_TRUE(f.boxes.texts.empty());
    }
    {
        // Damaged fonts: every prefix and changed bytes import without harm.
        FontFolder f;
        const std::vector<uint8_t> big = BigFont({{0xB0A1, {0, 0, 0, 9, 20, 20, 100, 8, 5, 5, 2}}});
        std::mt19937 rng(2029);
        for (size_t n = 0; n <= big.size(); n += 3) {
            f.Put("GBCBIG.SHX", std::vector<uint8_t>(big.begin(), big.begin() + n));
            EXPECT_EQ(dxftest::ImportText(dxf).rc, IMPORT_OK);
        }
        for (int round = 0; round < 60; ++round) {
            std::vector<uint8_t> b = big;
            for (int k = 0; k < 3; ++k) b[rng() % b.size()] = static_cast<uint8_t>(rng());
            f.Put("GBCBIG.SHX", b);
            EXPECT_EQ(dxftest::ImportText(dxf).rc, IMPORT_OK);
        }
        EXPECT_LE(f.boxes.texts.size(), 61u + big.size() / 3 + 1);  // at most one per import
    }
}

// A glyph's last stroke is kept however the glyph ends: its pen going up, its definition simply
// running out with the pen down, or an end byte; and in every kind of font.
TEST(ShxFont, TheLastStrokeOfAGlyphIsKept) {
    struct Case {
        const char* what;
        int kind;  // -1: the shape font
        std::vector<uint8_t> glyph;
        size_t strokes;
        double lastLength;  // in font units of 10 high
    } cases[] = {
        {"big font, pen up at the end", 0, {0, 0, 0, 8, 48, 0, 2}, 1, 48},
        {"big font, pen down at the end", 0, {0, 0, 0, 8, 48, 0}, 1, 48},
        {"big font, an end byte after", 0, {0, 0, 0, 8, 48, 0, 0}, 1, 48},
        {"big font, second stroke with the pen down", 0, {0, 0, 0, 8, 48, 0, 2, 8, 0, 10, 8, 0, 24}, 2, 24},
        {"vector font, pen down at the end", 1, {0, 8, 32, 0}, 1, 32},
        {"fs font, pen down at the end", 3, {0, 8, 50, 0}, 1, 50},
        {"shape font, pen down at the end", -1, {0, 1, 8, 6, 0}, 1, 6},
        {"shape font, second stroke with the pen down", -1, {0, 1, 8, 6, 0, 2, 1, 8, 0, 3}, 2, 3},
    };
    const double units[] = {96, 64, 64, 100, 15};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool big = c.kind >= 0;
        ShxFontFile b = Font(
                        BigFont(big ? std::vector<BigGlyph>{{0xB0A1, c.glyph}} : std::vector<BigGlyph>{})),
                    s = Font(
                        ShapeFont(big ? std::vector<ShapeGlyph>{} : std::vector<ShapeGlyph>{{'A', c.glyph}}));
        CShxRead r(&b, &s);
        DrawShxRun(r, Run10(big ? c.kind : 0), big ? "\xB0\xA1" : "A");
        ASSERT_EQ(r.strokes.size(), c.strokes);
        const std::vector<Pt>& last = r.strokes.back();
        const double unit = big ? units[c.kind] : 6;
        EXPECT_NEAR(std::hypot(last.back().x - last.front().x, last.back().y - last.front().y),
                    c.lastLength * 10 / unit, 1e-9);
    }
}

// The strokes of a long text draw on a budget of points: the reader keeps no more than it holds
// and says it ran out, and an import whose big-font text outgrows its output budget is cut short
// with what fitted.
TEST(ShxImport, LongTextsStopAtTheOutputBudget) {
    // A glyph of one arc: 17 points.
    const std::vector<uint8_t> arc = {0, 0, 0, 10, 40, 0, 60, 2};
    ShxFontFile b = Font(BigFont({{0xB0A1, arc}})), s = Font(ShapeFontOf(""));
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "\xB0\xA1";
    CShxRead r(&b, &s);
    r.SetPointBudget(1000);
    DrawShxRun(r, Run10(), text);
    EXPECT_TRUE(r.Exhausted());
    size_t points = 0;
    for (const auto& stroke : r.strokes) points += stroke.size();
    EXPECT_LE(points, 1000u);
    EXPECT_GT(points, 1000u - 17u);

    FontFolder f;
    f.Put("GBCBIG.SHX", BigFont({{0xB0A1, arc}}));
    std::string mtext;
    for (int i = 0; i < 30000; ++i) mtext += "\xE5\x95\x8A";  // the same character in UTF-8
    const std::string dxf =
        dxftest::Drawing("0|MTEXT|8|0|10|0|20|0|40|10|7|STANDARD|1|" + mtext, "", Styles(kBigStyle));
    // A budget the test sets, below what the drawing's own (2^25 points and up) holds.
    constexpr long long kBudget = 1 << 18;
    dxftest::Result imported = dxftest::ImportText(dxf, 0, nullptr, kBudget);
    EXPECT_EQ(imported.rc, IMPORT_CUT_SHORT);
    size_t segments = 0;
    for (const auto& g : imported.groups)
        for (const auto& p : g.paths) segments += p.segs.size();
    EXPECT_GT(segments, 0u);
    EXPECT_LE(segments, static_cast<size_t>(kBudget));
}
