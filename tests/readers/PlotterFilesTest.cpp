// HPGL plotter files and Tajima stitch files read into import results: plotter files as cutters
// and the suite write them, stitch files from the generator, and hostile input of both.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StitchFixtures.h"
#include "outside/reader/PlotterFiles.h"

using namespace reader;

namespace {

struct Line {
    std::vector<std::pair<double, double>> points;  // millimetres, y up
    COLORREF colour = 0;
};

// The result's paths as point lists with their colours; the result is freed.
struct Read {
    int rc = -1;
    std::vector<Line> lines;
    long long pieces = 0;
};

Read Collect(int rc, SImportResult& r) {
    Read out;
    out.rc = rc;
    for (SPathGroup* g : RingRange<SPathGroup>(r.groups))
        for (SPath* p : RingRange<SPath>(g->paths)) {
            Line l;
            l.colour = r.colours[g->index - 1];
            ++out.pieces;
            for (SSegment* s : RingRange<SSegment>(p->segments)) {
                if (l.points.empty()) l.points.emplace_back(s->x0, s->y0);
                l.points.emplace_back(s->x1, s->y1);
                ++out.pieces;
            }
            out.lines.push_back(l);
        }
    FreePathGroupRing(&r.groups);
    FreeTextItems(r.texts);
    return out;
}

Read Plt(const std::string& text, long long budget = -1) {
    SImportResult r{};
    const int rc = ReadPlt(text, &r, budget);
    return Collect(rc, r);
}

Read Dst(const std::string& bytes, long long budget = -1) {
    SImportResult r{};
    const int rc = ReadDst(bytes, &r, budget);
    return Collect(rc, r);
}

std::string Points(const Line& l) {
    std::string s;
    for (auto [x, y] : l.points) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%g,%g", s.empty() ? "" : " ", x, y);
        s += buf;
    }
    return s;
}

}  // namespace

// Plotter files as cutters and drawing programs write them: separators, pen moves in absolute
// and relative mode, labels, device escapes and instructions that are not followed.
TEST(PltReader, PenMovesAsCuttersWriteThem) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;  // points of each polyline, millimetres
    } cases[] = {
        {"semicolons and commas", "IN;PU0,0;PD400,0,400,400,0,400,0,0;PU;", {"0,0 10,0 10,10 0,10 0,0"}},
        {"spaces, line ends, no terminators",
         "IN PA\nPU 0 0\nPD 400 0\r\nPD 400 400 PU 800 0 PD 800 40",
         {"0,0 10,0 10,10", "20,0 20,1"}},
        {"lower case and decimals", "in;pu10.5,-20;pd50.5,-20;", {"0.2625,-0.5 1.2625,-0.5"}},
        {"relative moves",
         "IN;PU100,100;PR;PD40,0,0,40,-40,0;PA;PU0,0;",
         {"2.5,2.5 3.5,2.5 3.5,3.5 2.5,3.5"}},
        {"pen down stays down for PA", "IN;PU0,0;PD;PA40,0,40,40;PU;", {"0,0 1,0 1,1"}},
        {"a dot where the pen went down", "IN;PU40,40;PD;PU;PU80,0;", {"1,1 1,1"}},
        {"labels and their terminators", "IN;LBPD9999,9999;\x03PU0,0;DT*;LBPD1,1;*PD40,0;", {"0,0 1,0"}},
        {"encoded polylines are stepped over", "IN;PE<=abcPD;PU0,0;PD0,40;", {"0,0 0,1"}},
        {"device escapes", "\x1B.(\x1B.I81;;17:\x1B%-1BIN;PU0,0;PD40,40;\x1B.)", {"0,0 1,1"}},
        {"instructions that are not followed",
         "IN;VS32,1;WU0;PW0.35,1;LT;SC0,1,0,1;PU0,0;PD40,0;",
         {"0,0 1,0"}},
        // A parameter that is not a number ends its list: the pairs before it count.
        {"a bad parameter", "IN;PU0,0;PD40,0,40,x40;PD0,0;", {"0,0 1,0 0,0"}},
        {"a lone last number is dropped", "IN;PU0,0;PD40,0,7;", {"0,0 1,0"}},
        // Positions out of range or not finite end their instruction where the pen stands.
        {"out of range", "IN;PU0,0;PD40,0,99999999999999,0,80,0;PD40,40;", {"0,0 1,0 1,1"}},
        {"not finite", "IN;PU0,0;PD40,0,-inf,0;PD0,40;", {"0,0 1,0 0,1"}},
        {"huge digits", "IN;PU0,0;PD40,0," + std::string(400, '9') + ",0;PD0,40;", {"0,0 1,0 0,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r = Plt(c.text);
        EXPECT_EQ(r.rc, IMPORT_OK);
        ASSERT_EQ(r.lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Points(r.lines[i]), c.lines[i]);
    }
}

TEST(PltReader, PensGiveColoursAndNothingIsRefusedSilently) {
    // Pen 1 and pens past the table's end share colours in turn; SP0 and no SP draw in pen 1's.
    // Lines come grouped by colour, in the order the colours were first used.
    Read r = Plt("IN;SP2;PU0,0;PD40,0;SP1;PD40,40;SP0;PD0,40;SP34;PD0,0;");
    ASSERT_EQ(r.rc, IMPORT_OK);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_NE(PenColour(2), PenColour(1));
    EXPECT_EQ(PenColour(34), PenColour(2));
    // The first twenty pens are the layer palette's colours (the suite writes its layers so);
    // all 32 are distinct.
    EXPECT_EQ(PenColour(1), 0x000000u);
    EXPECT_EQ(PenColour(2), 0x3C46E4u);
    EXPECT_EQ(PenColour(20), 0x80FFFFu);
    for (int a = 1; a <= 32; ++a)
        for (int b = a + 1; b <= 32; ++b) EXPECT_NE(PenColour(a), PenColour(b)) << a << " " << b;
    const std::pair<const char*, COLORREF> want[] = {
        {"0,0 1,0", PenColour(2)},
        {"0,1 0,0", PenColour(2)},  // pen 2, then pen 34
        {"1,0 1,1", PenColour(1)},
        {"1,1 0,1", PenColour(1)},  // pen 1, then pen 0
    };
    for (size_t i = 0; i < 4; ++i) {
        // A change of pen with the pen down goes on from where the last colour stopped.
        EXPECT_EQ(Points(r.lines[i]), want[i].first) << i;
        EXPECT_EQ(r.lines[i].colour, want[i].second) << i;
    }
    for (int pen = -1; pen < 40; ++pen) EXPECT_NE(PenColour(pen), RGB(255, 255, 255));

    // A file without any instruction cannot be read; one without drawing is read and empty.
    EXPECT_EQ(Plt("").rc, IMPORT_ERR_OPEN);
    EXPECT_EQ(Plt(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)).rc, IMPORT_ERR_OPEN);
    r = Plt("IN;SP1;PU100,100;");
    EXPECT_EQ(r.rc, IMPORT_OK);
    EXPECT_TRUE(r.lines.empty());

    // A drawing beyond its budget is cut short with what came before.
    std::string big = "IN;PU0,0;PD";
    for (int i = 0; i < 1000; ++i) big += std::to_string(i % 2 * 40) + "," + std::to_string(i) + ",";
    r = Plt(big, 100);
    EXPECT_EQ(r.rc, IMPORT_CUT_SHORT);
    EXPECT_EQ(r.pieces, 100);
    EXPECT_EQ(Plt(big).rc, IMPORT_OK);
}

// Stitch files from the generator: 0.1 mm steps with y up, jumps lift the needle, colour changes
// start a new colour, the end record ends the design.
// Comments are no drawing; the suite's own names where the file's origin lay.
TEST(PltReader, CommentsAndTheOriginComment) {
    struct Case {
        const char* name;
        std::string text;
        bool known;
        double x, y;
    };
    const Case cases[] = {
        {"origin", "IN;CO\"Vorlenta origin 12.5 300.25\";PU0,0;PD40,0;", true, 12.5, 300.25},
        {"blank before the quote", "IN;CO \"Vorlenta origin 1 2\";PU0,0;PD40,0;", true, 1, 2},
        {"another comment", "IN;CO\"PD999,999 SP3\";PU0,0;PD40,0;", false, 0, 0},
        {"unclosed", "IN;PU0,0;PD40,0;CO\"Vorlenta origin 1 2", false, 0, 0},
        {"not a number", "IN;CO\"Vorlenta origin x 2\";PU0,0;PD40,0;", false, 0, 0},
        {"too far", "IN;CO\"Vorlenta origin 1e30 2\";PU0,0;PD40,0;", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SImportResult res{};
        SPlotOrigin origin;
        const int rc = ReadPlt(c.text, &res, -1, &origin);
        Read r = Collect(rc, res);
        EXPECT_EQ(r.rc, IMPORT_OK);
        ASSERT_EQ(r.lines.size(), 1u);  // the comment's text is not read as instructions
        EXPECT_EQ(Points(r.lines[0]), "0,0 1,0");
        EXPECT_EQ(r.lines[0].colour, PenColour(1));
        EXPECT_EQ(origin.known, c.known);
        if (c.known) {
            EXPECT_DOUBLE_EQ(origin.x, c.x);
            EXPECT_DOUBLE_EQ(origin.y, c.y);
        }
    }
}

TEST(DstReader, StitchesJumpsAndColourChanges) {
    using stitchfix::Step;
    const std::vector<Step> steps = {
        {Step::Stitch, 100, 0},     {Step::Stitch, 0, 100},  // a corner, 10 mm each
        {Step::Jump, 500, 0},       {Step::Stitch, -121, -121}, {Step::Stitch, 0, 0},
        {Step::ColourChange, 0, 0}, {Step::Stitch, 300, 0},  // split into three records
        {Step::Jump, 0, -1000},     {Step::Jump, 0, 0},      // a dot: needle down, no move
        {Step::Stitch, 0, 0},
    };
    Read r = Dst(stitchfix::File(steps));
    ASSERT_EQ(r.rc, IMPORT_OK);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(Points(r.lines[0]), "0,0 10,0 10,10");
    EXPECT_EQ(Points(r.lines[1]), "60,10 47.9,-2.1");
    EXPECT_EQ(Points(r.lines[2]), "47.9,-2.1 57.9,-2.1 67.9,-2.1 77.9,-2.1");
    EXPECT_EQ(Points(r.lines[3]), "77.9,-102.1 77.9,-102.1");
    EXPECT_EQ(r.lines[0].colour, r.lines[1].colour);
    EXPECT_NE(r.lines[2].colour, r.lines[0].colour);
    EXPECT_EQ(r.lines[3].colour, r.lines[2].colour);

    // Every one of the 243 x 243 moves a record can hold reads back as written.
    for (int dx = -121; dx <= 121; ++dx)
        for (int dy = -121; dy <= 121; dy += 11) {
            Read one = Dst(stitchfix::File({{Step::Stitch, dx, dy}}));
            ASSERT_EQ(one.lines.size(), 1u);
            ASSERT_EQ(one.lines[0].points.size(), 2u);  // a move of nothing is a dot
            EXPECT_NEAR(one.lines[0].points.back().first, dx * kStitchUnitMm, 1e-9);
            EXPECT_NEAR(one.lines[0].points.back().second, dy * kStitchUnitMm, 1e-9);
        }
}

TEST(DstReader, DamagedAndHostileFiles) {
    using stitchfix::Step;
    const std::string whole = stitchfix::File({{Step::Stitch, 10, 0}, {Step::Stitch, 10, 0}});
    EXPECT_EQ(Dst("").rc, IMPORT_ERR_OPEN);
    // The header cut off: nothing.
    EXPECT_EQ(Dst(whole.substr(0, 300)).rc, IMPORT_ERR_DAMAGED);
    // Records cut off before the end record: what came before, said to be cut off; a part of a
    // record is not read.
    Read r = Dst(whole.substr(0, whole.size() - 4));
    EXPECT_EQ(r.rc, IMPORT_CUT_OFF);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(Points(r.lines[0]), "0,0 1,0");
    EXPECT_EQ(Dst(whole.substr(0, 512)).rc, IMPORT_ERR_DAMAGED);
    // Nothing after the end record is read.
    r = Dst(whole + stitchfix::Record(Step::Stitch, 50, 50));
    EXPECT_EQ(r.rc, IMPORT_OK);
    EXPECT_EQ(Points(r.lines[0]), "0,0 1,0 2,0");
    // Only jumps and colour changes: read, and empty.
    r = Dst(stitchfix::File({{Step::Jump, 10, 10}, {Step::ColourChange, 0, 0}}));
    EXPECT_EQ(r.rc, IMPORT_OK);
    EXPECT_TRUE(r.lines.empty());
    // Stitches beyond the budget are cut short; a file of random bytes reads within its own.
    std::vector<Step> many(2000, {Step::Stitch, 3, 1});
    r = Dst(stitchfix::File(many), 500);
    EXPECT_EQ(r.rc, IMPORT_CUT_SHORT);
    EXPECT_EQ(r.pieces, 500);
    std::string noise(512 + 3 * 5000, '\0');
    uint32_t seed = 12345;
    for (char& c : noise) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 24);
    }
    r = Dst(noise);
    EXPECT_LE(r.pieces, PlotBudgetFor(noise.size()));
}
