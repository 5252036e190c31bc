// PostScript-based Illustrator files: colours, path building, texts, line ends, blocks and the
// limits, over hand-made files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "readers/postscriptimport/AiImport.h"
#include "support/TestSupport.h"

namespace {

struct Result {
    SImportResult r{};
    int rc = -1;
    Result(const std::string& data, size_t chunk = postscript::kChunkSize) {
        rc = postscript::ImportData(data, &r, chunk);
    }
    ~Result() {
        FreePathGroupRing(&r.groups);
        FreeTextItems(r.texts);
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    // Every group as "index:" then its paths as "L(x,y)(x,y)..." or "B..." in points.
    std::string Paths() const {
        std::string s;
        for (SPathGroup* g : RingRange<SPathGroup>(r.groups)) {
            s += std::to_string(g->index) + ":";
            for (SPath* p : RingRange<SPath>(g->paths)) {
                s += p->kind == PATH_BEZIER ? "B" : "L";
                bool first = true;
                for (SSegment* seg : RingRange<SSegment>(p->segments)) {
                    if (first) s += Pt(seg->x0, seg->y0);
                    first = false;
                    s += Pt(seg->x1, seg->y1);
                }
                s += " ";
            }
            s += "| ";
        }
        return s;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> v;
        for (STextItem* t = r.texts ? r.texts->next : nullptr; t; t = t->next)
            v.push_back(t->text ? t->text : "");
        return v;
    }
    std::string Digest() const {
        std::string s = Paths() + "#" + std::to_string(r.count);
        for (int i = 0; i < r.count; ++i) s += " " + std::to_string(r.colours[i]);
        for (STextItem* t = r.texts ? r.texts->next : nullptr; t; t = t->next)
            s += " T" + std::string(t->text ? t->text : "") + Pt(t->x, t->y) + std::to_string(t->height);
        return s;
    }
    static std::string Pt(double x, double y) {
        // Back to points, rounded, for readable expectations.
        char b[64];
        std::snprintf(b, sizeof b, "(%g,%g)", std::round(x / postscript::kPointMm * 1000) / 1000,
                      std::round(y / postscript::kPointMm * 1000) / 1000);
        return b;
    }
};

std::string Crlf(const std::string& lf) {
    std::string s;
    for (char c : lf) {
        if (c == '\n') s += '\r';
        s += c;
    }
    return s;
}

}  // namespace

TEST(PostscriptImport, Colours) {
    struct Case {
        const char* line;
        int count;
        COLORREF colour;  // the last entry
    } cases[] = {
        {"0 0 0 1 k", 1, 0},
        {"0 0 0 0 k", 1, 0xFFFFFF},
        {"1 0 0 Xa", 1, 0x0000FF},
        {"0 1 0 0 K", 1, RGB(255, 0, 255)},
        {"0.5 g", 1, RGB(127, 127, 127)},
        {"1.5 g", 0, 0},
        {"-0.5 g", 0, 0},
        {"1 0 Xa", 0, 0},
    };
    for (const Case& c : cases) {
        Result r(std::string(c.line) + "\n");
        EXPECT_EQ(r.rc, IMPORT_OK);
        ASSERT_EQ(r.r.count, c.count) << c.line;
        if (c.count) {
            EXPECT_EQ(r.r.colours[c.count - 1], c.colour) << c.line;
        }
    }
    // Colours in order of first appearance; paths under the colour current when they are built;
    // paths before any colour in group 1 with no colour reported.
    Result r("0 0 m\n10 0 l\nS\n1 0 0 Xa\n0 0 1 Xa\n0 0 m\n0 10 l\nS\n1 0 0 Xa\n5 5 m\n6 6 l\nS\n");
    EXPECT_EQ(r.Paths(), "1:L(0,0)(10,0) L(5,5)(6,6) | 2:L(0,0)(0,10) | ");
    Result before("0 0 m\n10 0 l\nS\n");
    EXPECT_EQ(before.Paths(), "1:L(0,0)(10,0) | ");
    EXPECT_EQ(before.r.count, 0);
}

TEST(PostscriptImport, PathBuilding) {
    struct Case {
        const char* file;
        const char* paths;
    } cases[] = {
        // Points to millimetres and back.
        {"0 0 m\n72 0 l\n72 72 l\nS\n", "0:L(0,0)(72,0)(72,72) | "},
        // A move in the middle of a line's numbers: "10 20 l" then "30 40 m".
        {"0 0 m\n10 20 l 30 40 m\n50 60 l\nS\n", "0:L(0,0)(10,20) L(30,40)(50,60) | "},
        // Curves: c, v (first control at the start), y (second control at the end).
        {"0 0 m\n1 1 2 2 3 3 c\nS\n", "0:B(0,0)(1,1)(2,2)(3,3) | "},
        {"0 0 m\n2 2 3 3 v\nS\n", "0:B(0,0)(0,0)(2,2)(3,3) | "},
        {"0 0 m\n1 1 3 3 y\nS\n", "0:B(0,0)(1,1)(3,3)(3,3) | "},
        // Line, curve, line: three paths joined end to start.
        {"0 0 m\n5 0 l\n6 1 7 1 8 0 c\n9 0 l\nS\n", "0:L(0,0)(5,0) B(5,0)(6,1)(7,1)(8,0) L(8,0)(9,0) | "},
        // A repeated point leaves one zero-length segment; a lone move gives nothing.
        {"0 0 m\n5 0 l\n5 0 l\n5 5 l\nS\n1 1 m\nS\n", "0:L(0,0)(5,0)(5,0)(5,5) | "},
        // A paint operator with numbers does nothing; wrong operand counts are ignored.
        {"0 0 m\n5 0 l\n1 S\n5 5 l 7\n5 6 l\nF\n", "0:L(0,0)(5,0)(5,6) | "},
        // A "%" token ends the operands.
        {"0 0 m\n5 %x 0 l\n6 6 l\nS\n", "0:L(0,0)(6,6) | "},
    };
    for (const Case& c : cases) {
        Result r(Crlf(c.file));
        std::string want = c.paths;
        // Groups are numbered from 1.
        if (!want.empty() && want[0] == '0') want[0] = '1';
        EXPECT_EQ(r.Paths(), want) << c.file;
    }
}

TEST(PostscriptImport, Texts) {
    Result r(
        Crlf("/_Helvetica 12 Tf\n1 0 0 1 72 144 Tm\n(\\101\\102\\070) Tx\nU\n(Hello World) Tx\n"
             "(a\\(b\\) \\\\ (nested) \\351 x) Tk\n0 0 1 1 0 0 Tp\nU\n(unfinished) Tx\n"));
    auto t = r.Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], "AB8");
    EXPECT_EQ(t[1], "Hello World\na(b) \\ (nested) \xC3\xA9 x");
    const STextItem* first = r.r.texts->next;
    EXPECT_NEAR(first->x, 25.4, 1e-9);
    EXPECT_NEAR(first->y, -50.8, 1e-9);
    EXPECT_NEAR(first->height, 12 * postscript::kPointMm, 1e-9);
    // Text past 1023 bytes is cut on a character boundary.
    std::string longText = "(";
    for (int i = 0; i < 600; ++i) longText += "\\351";
    Result big(longText + ") Tx\nU\n");
    ASSERT_EQ(big.Texts().size(), 1u);
    EXPECT_EQ(big.Texts()[0].size(), 1022u);
}

TEST(PostscriptImport, LineEndsAndChunks) {
    const std::string lf =
        "%!PS-Adobe-3.0\n%%Creator: x\n1 0 0 Xa\n0 0 m\n10 0 l\n10 10 l\nf\n0.5 g\n0 0 m\n1 2 3 4 5 6 c\nS\n"
        "(Hi) Tx\nU\n0 0 m\n20 20 l";
    std::string cr = lf;
    for (char& c : cr)
        if (c == '\n') c = '\r';
    Result a(Crlf(lf)), b(lf), c(cr);
    EXPECT_EQ(a.Paths(), "1:L(0,0)(10,0)(10,10) | 2:B(0,0)(1,2)(3,4)(5,6) L(0,0)(20,20) | ");
    EXPECT_EQ(a.Digest(), b.Digest());
    EXPECT_EQ(a.Digest(), c.Digest());
    // Lines across chunk boundaries stay whole, whatever the chunk size.
    for (size_t chunk : {1u, 2u, 7u, 64u}) {
        Result d(Crlf(lf), chunk);
        EXPECT_EQ(d.Digest(), a.Digest()) << chunk;
    }
    // In a CR LF file a lone "f" is no paint operator, "f" with its CR is.
    Result lone("0 0 1 Xa\r\n0 0 m\r\n10 0 l\r\nf\n1 0 0 Xa\r\nf\r\n");
    EXPECT_EQ(lone.Paths(), "2:L(0,0)(10,0) | ");
    Result withCr("0 0 1 Xa\r\n0 0 m\r\n10 0 l\r\nf\r\n1 0 0 Xa\r\nf\r\n");
    EXPECT_EQ(withCr.Paths(), "1:L(0,0)(10,0) | ");
    // An LF-only "h f Q" run in a CR LF file discards the pending path.
    Result hfq("0 0 m\r\n10 0 l\r\nh\nf\nQ\n20 0 m\r\n30 0 l\r\nS\r\n");
    EXPECT_EQ(hfq.Paths(), "1:L(20,0)(30,0) | ");
    // The line after one holding "endstream" is skipped.
    Result es(Crlf("0 0 m\nx endstream y\n5 5 l\n6 6 l\nS\n"));
    EXPECT_EQ(es.Paths(), "1:L(0,0)(6,6) | ");
}

// The run "h", "f", "Q" marks a clipping path: whatever the line ends, its path is discarded
// unpainted, while an "h", "f" without the "Q" paints as any "f" does.
TEST(PostscriptImport, ClippingRunIsDiscardedWhateverTheLineEnds) {
    const std::string clip = "0 0 m\n10 0 l\nh\nf\nQ\n20 0 m\n30 0 l\nS\n";
    const std::string painted = "0 0 m\n10 0 l\nh\nf\n20 0 m\n30 0 l\nS\n";
    for (const char* end : {"\n", "\r\n", "\r"}) {
        auto ends = [&](const std::string& lf) {
            std::string s;
            for (char c : lf) c == '\n' ? s += end : s += c;
            return s;
        };
        Result a(ends(clip)), b(ends(painted)), last(ends("0 0 m\n10 0 l\nh\nf\n"));
        EXPECT_EQ(a.Paths(), "1:L(20,0)(30,0) | ") << int(end[0]) << int(end[1]);
        EXPECT_EQ(b.Paths(), "1:L(0,0)(10,0) L(20,0)(30,0) | ") << int(end[0]) << int(end[1]);
        EXPECT_EQ(last.Paths(), "1:L(0,0)(10,0) | ") << int(end[0]) << int(end[1]);
    }
}

// A number that is not finite or lies beyond reach makes its operator line a bad one, which is
// not carried out; the lines around it are. A string may hold anything.
TEST(PostscriptImport, HugeOrNonFiniteNumbersRefuseTheirLine) {
    auto file = [](const std::string& line) {
        return Crlf("1 0 0 Xa\n0 0 m\n10 0 l\n/_H 12 Tf\n1 0 0 1 72 144 Tm\n" + line +
                    "\n20 0 l\nS\n(A) Tx\nU\n");
    };
    Result ref(file("%"));
    ASSERT_EQ(ref.Paths(), "1:L(0,0)(10,0)(20,0) | ");
    for (const char* bad :
         {"1e39 5 l", "5 inf l", "nan nan l", "99999999999999999999 5 l", "-2e9 0 l", "1 2 3 4 5 6e99 c",
          "inf g", "0 0 nan Xa", "0 0 0 -inf k", "1e39 Tf", "3000000000 Tf", "nan Tf", "/_H -1e300 Tf",
          "1 0 0 1 1e39 144 Tm", "1 0 0 1 72 inf Tp"}) {
        Result r(file(bad));
        EXPECT_EQ(r.Digest(), ref.Digest()) << bad;
    }
    // Numbers within reach are read whole, exponent and all.
    Result near(file("1e2 5e-1 l\n2.5e1 Tf"));
    EXPECT_EQ(near.Paths(), "1:L(0,0)(10,0)(100,0.5)(20,0) | ");
    ASSERT_NE(near.r.texts->next, nullptr);
    EXPECT_NEAR(near.r.texts->next->height, 25 * postscript::kPointMm, 1e-9);
    Result text(Crlf("(inf 1e39 nan) Tx\nU\n"));
    EXPECT_EQ(text.Texts(), std::vector<std::string>{"inf 1e39 nan"});
}

TEST(PostscriptImport, BlocksGiveNothing) {
    const std::string good = Crlf("1 0 0 Xa\n0 0 m\n10 0 l\nS\n");
    Result ref(good);
    // A file cut inside a symbol, then a good file: the second imports whole.
    Result cut(Crlf("%%BeginSymbol\n0 0 m\n5 5 l"));
    Result after(good);
    EXPECT_EQ(after.Digest(), ref.Digest());
    // Symbols, brush patterns, pattern layers, pattern tiles and the swatch palette.
    for (const char* block : {"%%BeginSymbol\n0 1 0 Xa\n0 0 m\n3 3 l\nS\n%%EndSymbol\n",
                              "%AI3_BeginPattern: (p)\n0 1 0 Xa\n0 0 m\n3 3 l\nf\n%AI3_EndPattern\n",
                              "%AI5_BeginPalette\n0 1 0 Xa\n0 0 1 0 k\n%AI5_EndPalette\n",
                              "%AI5_BeginBrushPattern\n0 1 0 Xa\n0 0 m\n3 3 l\nS\n%AI5_EndBrushPattern\n",
                              "%AI5_BeginPatternLayer\n0 1 0 Xa\n0 0 m\n3 3 l\nS\n%AI5_EndPatternLayer\n"}) {
        Result r(Crlf(block) + good);
        EXPECT_EQ(r.Digest(), ref.Digest()) << block;
    }
}

TEST(PostscriptImport, ManyColoursJoinTheNearest) {
    std::string file;
    std::vector<COLORREF> colour;
    for (int i = 0; i < 40; ++i) {
        const int r = (i * 37) % 256, g = (i * 91) % 256, b = (i * 13) % 256;
        colour.push_back(RGB(r, g, b));
        char line[128];
        auto v = [](int c) { return std::min(1.0, (c + 0.25) / 255); };
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f Xa\n%d 0 m\n%d 10 l\nS\n", v(r), v(g), v(b), i, i);
        file += line;
    }
    Result r(Crlf(file));
    ASSERT_EQ(r.r.count, kImportColorCount);
    int paths = 0;
    auto dist = [](COLORREF a, COLORREF b) {
        const int dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b),
                  db = GetBValue(a) - GetBValue(b);
        return dr * dr + dg * dg + db * db;
    };
    for (SPathGroup* g : RingRange<SPathGroup>(r.r.groups)) {
        ASSERT_GE(g->index, 1);
        ASSERT_LE(g->index, kImportColorCount);
        const COLORREF got = r.r.colours[g->index - 1];
        for (SPath* p : RingRange<SPath>(g->paths)) {
            ++paths;
            const int i = static_cast<int>(std::lround(p->segments->x0 / postscript::kPointMm));
            ASSERT_LT(i, 40);
            if (i < kImportColorCount) {
                EXPECT_EQ(got, colour[i]);
            } else {
                for (int k = 0; k < kImportColorCount; ++k)
                    EXPECT_LE(dist(got, colour[i]), dist(colour[k], colour[i]));
            }
        }
    }
    EXPECT_EQ(paths, 40);
}

TEST(PostscriptImport, FilesAndFailures) {
    vltest::TempDir dir;
    SImportResult r{};
    EXPECT_EQ(postscript::ImportFile(dir / "none.ai", &r), IMPORT_ERR_OPEN);
    EXPECT_EQ(r.groups, nullptr);
    EXPECT_EQ(r.texts, nullptr);
    EXPECT_EQ(postscript::ImportFile(dir.Write("pdf.ai", "%PDF-1.5\n%\xe2\xe3\n1 0 obj\n"), &r),
              IMPORT_ERR_PDF_BASED);
    EXPECT_EQ(r.texts, nullptr);
    // A file read in small chunks equals the same bytes in memory.
    const std::string body = Crlf("1 0 0 Xa\n0 0 m\n10 0 l\n10 10 l\nS\n(Hi) Tx\nU\n");
    Result mem(body);
    SImportResult f{};
    ASSERT_EQ(postscript::ImportFile(dir.Write("a.ai", body), &f, 5), IMPORT_OK);
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(CountPathGroups(f.groups), 1);
    FreePathGroupRing(&f.groups);
    FreeTextItems(f.texts);
    // More than 1000 numbers on a line: the rest are dropped.
    std::string many;
    for (int i = 0; i < 1500; ++i) many += "1 ";
    Result m(many + "Xa\n0 0 m\n1 1 l\nS\n");
    EXPECT_EQ(m.r.count, 0);
}

TEST(PostscriptImportRobustness, PrefixesAndChangedBytes) {
    const std::string full = Crlf(
        "%!PS-Adobe-3.0\n%%BeginSymbol\n1 g\n%%EndSymbol\n0 0 0 1 k\n1 0 0 Xa\n0 0 m\n10 20 l 30 40 m\n"
        "1 2 3 4 5 6 c\n7 8 9 10 v\n11 12 13 14 y\n15 16 L\nf\nh\nf\nQ\n/_Helvetica 12 Tf\n1 0 0 1 5 6 Tm\n"
        "(a\\(b\\)\\101 (n)) Tx\nU\nx endstream\n5 5 m\n%AI3_BeginPattern\n1 1 m\n%AI3_EndPattern\nS\n");
    // Every prefix reads the same in chunks of three bytes as in one piece.
    for (size_t n = 0; n <= full.size(); ++n) {
        const std::string prefix = full.substr(0, n);
        EXPECT_EQ(Result(prefix, 3).Digest(), Result(prefix).Digest()) << "first " << n << " bytes";
    }
    const char repl[] = {'\r', '\n', '(', ')', '\\', '%', ' ', '9', '-', '.', 'm', 'c', '\0', '\xff'};
    for (size_t i = 0; i < full.size(); ++i) {
        std::string s = full;
        s[i] = repl[i % sizeof repl];
        Result r(s);
    }
    // One huge line without an end.
    Result huge(std::string(20u << 20, '1') + " g", 1 << 20);
    EXPECT_EQ(huge.rc, IMPORT_OK);
    EXPECT_EQ(huge.r.count, 0);
    EXPECT_EQ(huge.r.groups, nullptr);
    EXPECT_TRUE(huge.Texts().empty());
}
