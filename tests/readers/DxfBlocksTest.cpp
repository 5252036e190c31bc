// Blocks and inserts, units, and whole files written by another program.
#include <gtest/gtest.h>

#include <cmath>

#include "DxfTestUtil.h"
#include "interfaces/SharedEnums.h"
#include "readers/cadimport/DxfConvert.h"
#include "readers/cadimport/DxfParser.h"

using namespace dxftest;

namespace {

const std::string kTables =
    "0|TABLE|2|LAYER"
    "|0|LAYER|2|0|62|7|6|CONTINUOUS"
    "|0|LAYER|2|RED|62|1|6|CONTINUOUS"
    "|0|LAYER|2|BLUE|62|5|6|CONTINUOUS"
    "|0|ENDTAB";

// A block named name with base point (bx, by) holding the given entities.
std::string Block(const std::string& name, const std::string& body, double bx = 0, double by = 0) {
    return "0|BLOCK|8|0|2|" + name + "|70|0|10|" + std::to_string(bx) + "|20|" + std::to_string(by) +
           "|30|0|" + body + "|0|ENDBLK|8|0";
}

Result ImportWithBlocks(const std::string& entities, const std::string& blocks,
                        const std::string& header = "", int unit = 0) {
    return ImportText(Drawing(entities, header, kTables, blocks), unit, Kit());
}

std::vector<Seg> AllSegs(const Result& r) {
    std::vector<Seg> v;
    for (const auto& g : r.groups)
        for (const auto& p : g.paths) v.insert(v.end(), p.segs.begin(), p.segs.end());
    return v;
}

}  // namespace

TEST(DxfBlocks, InsertPlacesScalesAndTurnsTheBlock) {
    const std::string blocks =
        Block("Part", "0|LINE|8|0|10|10|20|0|11|20|21|0|0|POINT|8|0|10|11|20|0", 10, 0);
    // Base point (10, 0) onto (100, 100); the block name is found whatever its case.
    Result r = ImportWithBlocks("0|INSERT|8|0|2|PART|10|100|20|100", blocks);
    auto s = AllSegs(r);  // a block's points come before its lines
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[1].x0, 100, 1e-9);
    EXPECT_NEAR(s[1].y0, 100, 1e-9);
    EXPECT_NEAR(s[1].x1, 110, 1e-9);
    // Turned by 90 degrees: the point one unit right of the base lands one unit above.
    Result t = ImportWithBlocks("0|INSERT|8|0|2|Part|10|0|20|0|50|90", blocks);
    s = AllSegs(t);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[0].x0, 0, 1e-9);
    EXPECT_NEAR(s[0].y0, 1, 1e-9);
    // A missing block gives nothing; the same block twice gives two copies.
    EXPECT_EQ(ImportWithBlocks("0|INSERT|8|0|2|NOPE|10|0|20|0", blocks).PathCount(), 0);
    EXPECT_EQ(
        ImportWithBlocks("0|INSERT|8|0|2|Part|10|0|20|0|0|INSERT|8|0|2|Part|10|5|20|0", blocks).PathCount(),
        4);
}

TEST(DxfBlocks, CirclesAndArcsUnderScalingAndMirroring) {
    const std::string blocks =
        Block("C", "0|CIRCLE|8|0|10|0|20|0|40|1") + "|" + Block("A", "0|ARC|8|0|10|5|20|0|40|1|50|0|51|90");
    // Uniform scale: still a circle, radius times 2.
    Result u = ImportWithBlocks("0|INSERT|8|0|2|C|10|0|20|0|41|2|42|2", blocks);
    ASSERT_EQ(u.PathCount(), 1);
    EXPECT_EQ(u.groups[0].paths[0].kind, PATH_CIRCLE);
    EXPECT_NEAR(u.groups[0].paths[0].segs[0].x1, 2, 1e-9);
    // Scales 2 and 3: an ellipse with half axes 3 (along y) and 2.
    Result e = ImportWithBlocks("0|INSERT|8|0|2|C|10|0|20|0|41|2|42|3", blocks);
    ASSERT_EQ(e.PathCount(), 1);
    const PathInfo& p = e.groups[0].paths[0];
    EXPECT_EQ(p.kind, PATH_ARC);
    EXPECT_NEAR(p.segs[0].x1 - p.segs[0].x0, 6, 1e-9);  // major axis 2 x 3
    EXPECT_NEAR(p.segs[0].y1 - p.segs[0].y0, 4, 1e-9);
    EXPECT_NEAR(std::fmod(p.minZ, 180.0), 90, 1e-9);  // the major axis stands upright
    EXPECT_NEAR(std::fabs(p.segs[0].z1), 360, 1e-9);
    // Mirrored (x scale -1): the arc 0..90 around (5, 0) becomes the arc from 180 back to 90
    // around (-5, 0): the same quarter, seen in the mirror.
    Result m = ImportWithBlocks("0|INSERT|8|0|2|A|10|0|20|0|41|-1", blocks);
    ASSERT_EQ(m.PathCount(), 1);
    const PathInfo& a = m.groups[0].paths[0];
    EXPECT_NEAR(a.segs[0].x0 + 1, -5, 1e-9);
    EXPECT_NEAR(a.segs[0].z0, 180, 1e-9);
    EXPECT_NEAR(a.segs[0].z1, 90, 1e-9);
}

TEST(DxfBlocks, NestedArraysColoursAndCycles) {
    const std::string blocks = Block("LEAF",
                                     "0|LINE|8|0|62|0|10|0|20|0|11|1|21|0|0|LINE|8|0|10|0|20|1|11|1|21|1|0|"
                                     "LINE|8|BLUE|10|0|20|2|11|1|21|2") +
                               "|" + Block("TREE", "0|INSERT|8|0|62|0|2|LEAF|10|10|20|0") + "|" +
                               Block("LOOP", "0|LINE|8|0|10|0|20|0|11|1|21|0|0|INSERT|8|0|2|LOOP|10|1|20|0");
    // Nested: TREE holds LEAF (inserted by block). By-block colour takes the outer insert's
    // colour (3), layer-0 content the insert's layer (RED), content on its own layer keeps it
    // (BLUE).
    Result r = ImportWithBlocks("0|INSERT|8|RED|62|3|2|TREE|10|0|20|0", blocks);
    ASSERT_EQ(r.PathCount(), 3);
    std::vector<COLORREF> colours;
    for (const auto& g : r.groups) colours.push_back(g.rgb);
    EXPECT_EQ(colours, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}));
    EXPECT_NEAR(AllSegs(r)[0].x0, 10, 1e-9);
    // A block that inserts itself is drawn once.
    EXPECT_EQ(ImportWithBlocks("0|INSERT|8|0|2|LOOP|10|0|20|0", blocks).PathCount(), 1);
    // MINSERT: 2 columns x 3 rows.
    Result a = ImportWithBlocks("0|INSERT|8|0|2|LEAF|10|0|20|0|70|2|71|3|44|10|45|20", blocks);
    EXPECT_EQ(a.PathCount(), 18);
    double maxX = 0, maxY = 0;
    for (const Seg& s : AllSegs(a)) maxX = std::max(maxX, s.x1), maxY = std::max(maxY, s.y1);
    EXPECT_NEAR(maxX, 11, 1e-9);
    EXPECT_NEAR(maxY, 42, 1e-9);
}

TEST(DxfBlocks, HugeArraysStopAtTheBudget) {
    // 10^4 x 10^4 cells of a block holding 10^3-cell arrays: stopped by the budget.
    std::string body;
    for (int i = 0; i < 5; ++i) body += (i ? "|" : "") + std::string("0|LINE|8|0|10|0|20|0|11|1|21|0");
    const std::string blocks = Block("B", body) + "|" + Block("M", "0|INSERT|8|0|2|B|70|1000|71|1|44|1");
    cadimport::Drawing d;
    ASSERT_EQ(
        cadimport::ParseDrawing(Drawing("0|INSERT|8|0|2|M|70|10000|71|10000|44|1|45|1", "", "", blocks), d),
        cadimport::LoadStatus::Ok);
    cadimport::BuildLayerOutputs(d);
    cadimport::Converter conv(d, nullptr, 0.8);
    conv.SetInsertBudget(20000);
    STextItem* texts = nullptr;
    conv.Run(&texts);
    SPathGroup* g = conv.TakeGroups();
    int n = 0;
    for (SPathGroup* x : RingRange<SPathGroup>(g)) n += CountPaths(x->paths);
    FreePathGroupRing(&g);
    EXPECT_GT(n, 0);
    EXPECT_LE(n, 20000);
}

TEST(DxfUnits, DeclaredUnitsWinOverTheCallersUnit) {
    struct Case {
        const char* header;
        int unit;
        double factor;
    } cases[] = {
        {"9|$INSUNITS|70|4", IMPORT_UNIT_INCH, 1},     // millimetres
        {"9|$INSUNITS|70|1", IMPORT_UNIT_CM, 25.4},    // inches
        {"9|$INSUNITS|70|5", IMPORT_UNIT_MM, 10},      // centimetres
        {"9|$INSUNITS|70|6", IMPORT_UNIT_MM, 1000},    // metres
        {"9|$INSUNITS|70|2", IMPORT_UNIT_MM, 304.8},   // feet
        {"9|$INSUNITS|70|14", IMPORT_UNIT_MM, 100},    // decimetres
        {"9|$INSUNITS|70|0", IMPORT_UNIT_INCH, 25.4},  // unitless: the caller's unit
        {"9|$INSUNITS|70|10", IMPORT_UNIT_CM, 10},     // yards are not taken: the caller's unit
        // Variables after an early end of the header section still count.
        {"9|$ACADVER|1|AC1015|0|ENDSEC|9|$INSUNITS|70|4", IMPORT_UNIT_INCH, 1},
        {"", IMPORT_UNIT_CM, 10},
        {"", 7, 1},
    };
    for (const Case& c : cases) {
        Result r = ImportWithBlocks("0|LINE|8|0|10|1|20|2|11|3|21|4|0|TEXT|8|0|10|1|20|1|40|2.5|41|0.8|1|T",
                                    "", c.header, c.unit);
        ASSERT_EQ(r.PathCount(), 1) << c.header;
        const PathInfo& p = r.groups[0].paths[0];
        EXPECT_NEAR(p.segs[0].x0, 1 * c.factor, 1e-9) << c.header;
        EXPECT_NEAR(p.segs[0].y1, 4 * c.factor, 1e-9) << c.header;
        // Bounds are scaled with the segments.
        EXPECT_NEAR(p.minX, 1 * c.factor, 1e-9) << c.header;
        EXPECT_NEAR(p.maxY, 4 * c.factor, 1e-9) << c.header;
        ASSERT_EQ(r.texts.size(), 1u);
        EXPECT_NEAR(r.texts[0].height, 2.5 * c.factor, 1e-9);
        EXPECT_NEAR(r.texts[0].y, -1 * c.factor, 1e-9);
        EXPECT_EQ(r.texts[0].widthFactor, 1.0);  // a ratio: never scaled
    }
    // Curves are cut into pieces of about 0.8 mm whatever the drawing unit: a dashed circle of
    // one inch radius.
    const std::string lt = "0|TABLE|2|LTYPE|0|LTYPE|2|DOTS|73|2|40|0.2|49|0.1|49|-0.1|0|ENDTAB";
    Result c = ImportText(Drawing("0|CIRCLE|8|0|6|NOSUCH|10|0|20|0|40|1", "9|$INSUNITS|70|1", lt));
    ASSERT_EQ(c.PathCount(), 1);
    EXPECT_GT(c.groups[0].paths[0].segs.size(), 150u);  // 2 pi 25.4 / 0.8 = 199
}

TEST(DxfFiles, R12File) {
    Result r = ImportPath(VL_SOURCE_DIR "/tests/readers/fixtures/r12.dxf", IMPORT_UNIT_MM, Kit());
    ASSERT_EQ(r.rc, IMPORT_OK);
    ASSERT_EQ(r.groups.size(), 2u);
    EXPECT_EQ(r.groups[0].rgb, RGB(255, 0, 0));
    EXPECT_EQ(r.groups[1].rgb, RGB(0, 0, 255));
    // CUT: line, polyline (half circle and straight run, one figure), circle, two squares of 4
    // lines.
    EXPECT_EQ(r.groups[0].paths.size(), 11u);
    int arcs = 0, circles = 0, curves = 0;
    double minX = 1e9, maxX = -1e9, maxY = -1e9;
    for (const auto& p : r.groups[0].paths) {
        arcs += p.kind == PATH_ARC;
        circles += p.kind == PATH_CIRCLE;
        curves += p.kind == PATH_BEZIER;
        for (const auto& s : p.segs)
            minX = std::min(minX, s.x0), maxX = std::max(maxX, s.x1), maxY = std::max(maxY, s.y1);
    }
    EXPECT_EQ(arcs, 0);
    EXPECT_EQ(curves, 1);  // the polyline with its bulge
    EXPECT_EQ(circles, 1);
    EXPECT_NEAR(minX, 0, 1e-9);
    EXPECT_NEAR(maxX, 300, 1e-9);  // second square: turned and scaled by 2 at x 300 -> 280..300
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].text, "R12 text");
    // Without declared units the caller's unit applies.
    Result cm = ImportPath(VL_SOURCE_DIR "/tests/readers/fixtures/r12.dxf", IMPORT_UNIT_CM, Kit());
    EXPECT_NEAR(cm.texts.at(0).height, 25, 1e-9);
}

TEST(DxfFiles, Ac1027File) {
    Result r = ImportPath(VL_SOURCE_DIR "/tests/readers/fixtures/ac1027.dxf", IMPORT_UNIT_MM, Kit());
    ASSERT_EQ(r.rc, IMPORT_OK);
    ASSERT_EQ(r.groups.size(), 2u);
    EXPECT_EQ(r.groups[0].rgb, RGB(0, 255, 0));
    EXPECT_EQ(r.groups[1].rgb, RGB(255, 0, 255));
    // The closed polyline with its bulge (one closed figure), spline, ellipse, and the nested
    // block's line (layer 0 content on the insert's layer CUT).
    int kinds[5] = {};
    for (const auto& p : r.groups[0].paths) kinds[p.kind]++;
    EXPECT_EQ(kinds[PATH_LINE], 1);
    EXPECT_EQ(kinds[PATH_ARC], 1);
    EXPECT_EQ(kinds[PATH_BEZIER], 2);
    const auto& polyline = r.groups[0].paths[0].segs;
    ASSERT_FALSE(polyline.empty());
    EXPECT_EQ(polyline.front().x0, polyline.back().x1);
    EXPECT_EQ(polyline.front().y0, polyline.back().y1);
    // The by-block circle of the inner block takes the outer insert's colour; inches to mm.
    ASSERT_EQ(r.groups[1].paths.size(), 1u);
    const Seg& c = r.groups[1].paths[0].segs[0];
    EXPECT_NEAR((c.x0 + c.x1) / 2, 21 * 25.4, 1e-9);
    EXPECT_NEAR(c.x1 - c.x0, 25.4, 1e-9);
    // The MTEXT's two lines, hanging from its top-left point (1, 1), 5/3 of the height apart.
    ASSERT_EQ(r.texts.size(), 2u);
    const char* lines[] = {"First", "Second \xE4\xB8\xAD\xE6\x96\x87"};
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(r.texts[k].text, lines[k]);
        EXPECT_EQ(r.texts[k].style, "Arial");
        EXPECT_NEAR(r.texts[k].height, 0.25 * 25.4, 1e-9);
        EXPECT_NEAR(r.texts[k].x, 25.4, 1e-9);
        EXPECT_NEAR(r.texts[k].y, -(1 - 0.25 - k * 0.25 * 5 / 3) * 25.4, 1e-9);
    }
}
