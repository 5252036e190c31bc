// The DXF reader: groups, entities, colours, line types, texts and the import result.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "DxfTestUtil.h"
#include "common/PluginLoader.h"
#include "interfaces/SharedEnums.h"
#include "platform/Strings.h"
#include "platform/WorkMeter.h"
#include "readers/cadimport/DxfConvert.h"
#include "readers/cadimport/DxfParser.h"
#include "readers/cadimport/MText.h"
#include "readers/cadimport/TextDecode.h"
#include "support/AllocMeter.h"
#include "support/TestSupport.h"

using namespace dxftest;

namespace {

const std::string kLayers =
    "0|TABLE|2|LAYER|70|3"
    "|0|LAYER|2|0|70|0|62|7|6|CONTINUOUS"
    "|0|LAYER|2|RED|70|0|62|1|6|CONTINUOUS"
    "|0|LAYER|2|OFF|70|0|62|-3|6|CONTINUOUS"
    "|0|LAYER|2|DASHED|70|0|62|5|6|DASH"
    "|0|ENDTAB"
    "|0|TABLE|2|LTYPE|70|2"
    "|0|LTYPE|2|CONTINUOUS|70|0|3|Solid|72|65|73|0|40|0.0"
    "|0|LTYPE|2|DASH|70|0|3|__ __|72|65|73|2|40|15.0|49|10.0|74|0|49|-5.0|74|0"
    "|0|ENDTAB"
    "|0|TABLE|2|STYLE|70|1"
    "|0|STYLE|2|Standard|70|0|40|0|41|1|3|simplex.shx|4|"
    "|0|ENDTAB";

Result Import(const std::string& entities, const std::string& header = "") {
    return ImportText(Drawing(entities, header, kLayers), 0, Kit());
}

PathInfo OnlyPath(const Result& r) {
    EXPECT_EQ(r.PathCount(), 1);
    return r.groups.empty() || r.groups[0].paths.empty() ? PathInfo{-1, 0, 0, 0, 0, 0, {Seg{}}}
                                                         : r.groups[0].paths[0];
}

}  // namespace

TEST(DxfGroups, ReadsCodesAndTrimmedValues) {
    cadimport::Group g;
    cadimport::GroupReader r("  10\r\n  LAYER \r\n-5\nx\n");
    ASSERT_TRUE(r.Next(g));
    EXPECT_EQ(g.code, 10);
    EXPECT_EQ(g.value, "LAYER");
    ASSERT_TRUE(r.Next(g));
    EXPECT_EQ(g.code, -5);
    EXPECT_FALSE(r.Next(g));

    // Carriage returns alone end no line; a value line without a line feed is no group.
    cadimport::GroupReader cr("0\rLINE\r");
    EXPECT_FALSE(cr.Next(g));
    cadimport::GroupReader cut("0\nLINE");
    EXPECT_FALSE(cut.Next(g));

    EXPECT_DOUBLE_EQ(cadimport::ToDouble("  2.5e1 "), 25);
    EXPECT_DOUBLE_EQ(cadimport::ToDouble("+3"), 3);
    EXPECT_EQ(cadimport::ToDouble("nan"), 0);
    EXPECT_EQ(cadimport::ToDouble("1e999"), 0);
    EXPECT_EQ(cadimport::ToDouble("abc"), 0);
    EXPECT_EQ(cadimport::ToInt("12abc"), 12);
    EXPECT_EQ(cadimport::ToInt("99999999999"), 2147483647);
}

// Records keep the file's order however many of a kind a layer holds, and a count group that
// says more or fewer than follow (or nonsense) changes nothing read.
TEST(DxfGroups, RecordsInFileOrderWhateverTheCounts) {
    struct Case {
        int texts;
        const char* vertexCount;  // group 90 of every polyline
        int vertices;
    };
    const Case cases[] = {{0, "6", 6},  {1, "3", 3},    {4, "1000000", 2},
                          {5, "1", 40}, {300, "-7", 5}, {5000, "abc", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts);
        std::string dxf = "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; i < c.texts; ++i) {
            dxf += "0\nTEXT\n8\nA\n10\n" + std::to_string(i) + "\n40\n1\n1\nT" + std::to_string(i) + "\n";
            dxf += "0\nLWPOLYLINE\n8\nA\n90\n" + std::string(c.vertexCount) + "\n";
            for (int k = 0; k < c.vertices; ++k)
                dxf += "10\n" + std::to_string(i) + "\n20\n" + std::to_string(k) + "\n";
        }
        dxf += "0\nENDSEC\n0\nEOF\n";
        cadimport::Drawing d;
        ASSERT_EQ(cadimport::ParseDrawing(dxf, d), cadimport::LoadStatus::Ok);
        const int a = c.texts ? static_cast<int>(d.layerByName.at("A")) : -1;
        if (a < 0) continue;
        const cadimport::Container& box = d.layerContent[a];
        ASSERT_EQ(box.texts.size(), static_cast<size_t>(c.texts));
        ASSERT_EQ(box.lwpolylines.size(), static_cast<size_t>(c.texts));
        int i = 0;
        for (const cadimport::TextEntity& t : box.texts) {
            EXPECT_EQ(t.text, "T" + std::to_string(i));
            EXPECT_EQ(t.p.x, i++);
        }
        i = 0;
        for (const cadimport::PolylineEntity& p : box.lwpolylines) {
            ASSERT_EQ(p.v.size(), static_cast<size_t>(c.vertices));
            for (int k = 0; k < c.vertices; ++k) {
                EXPECT_EQ(p.v[k].x, i);
                EXPECT_EQ(p.v[k].y, k);
            }
            ++i;
        }
        cadimport::Container moved = std::move(d.layerContent[a]);
        EXPECT_EQ(moved.texts.size(), static_cast<size_t>(c.texts));
        EXPECT_TRUE(d.layerContent[a].texts.empty());
        d.layerContent[a] = std::move(moved);
        EXPECT_EQ(d.layerContent[a].Count(), 2u * c.texts);
    }
}

TEST(DxfEntities, EachKindGivesItsPaths) {
    // LINE on layer 0 (colour 7).
    {
        Result r = Import("0|LINE|8|0|10|1|20|2|11|4|21|6");
        const PathInfo p = OnlyPath(r);
        EXPECT_EQ(p.kind, PATH_LINE);
        ASSERT_EQ(p.segs.size(), 1u);
        EXPECT_EQ(p.segs[0].x0, 1);
        EXPECT_EQ(p.segs[0].y1, 6);
        EXPECT_EQ(p.minX, 1);
        EXPECT_EQ(p.maxY, 6);
        EXPECT_EQ(r.groups[0].rgb, RGB(0, 0, 0));
    }
    // XLINE: ten direction lengths from its point.
    {
        const PathInfo p = OnlyPath(Import("0|XLINE|8|0|10|1|20|2|11|0.6|21|0.8"));
        ASSERT_EQ(p.segs.size(), 1u);
        EXPECT_NEAR(p.segs[0].x1, 7, 1e-12);
        EXPECT_NEAR(p.segs[0].y1, 10, 1e-12);
    }
    // POINT: a segment of no length.
    {
        const PathInfo p = OnlyPath(Import("0|POINT|8|0|10|3|20|4"));
        ASSERT_EQ(p.segs.size(), 1u);
        EXPECT_EQ(p.segs[0].x0, p.segs[0].x1);
        EXPECT_EQ(p.segs[0].x0, 3);
    }
    // CIRCLE with a solid line type: one circle path spanning its box.
    {
        const PathInfo p = OnlyPath(Import("0|CIRCLE|8|0|10|5|20|5|40|2"));
        EXPECT_EQ(p.kind, PATH_CIRCLE);
        ASSERT_EQ(p.segs.size(), 1u);
        EXPECT_EQ(p.segs[0].x0, 3);
        EXPECT_EQ(p.segs[0].y1, 7);
    }
    // ARC 0..90, counter-clockwise: page start 360, sweep -90.
    {
        const PathInfo p = OnlyPath(Import("0|ARC|8|0|10|0|20|0|40|10|50|0|51|90"));
        EXPECT_EQ(p.kind, PATH_ARC);
        EXPECT_NEAR(p.segs[0].z0, 360, 1e-9);
        EXPECT_NEAR(p.segs[0].z1, -90, 1e-9);
    }
    // An ARC seen from below (extrusion -Z) runs clockwise around the mirrored centre.
    {
        const PathInfo p = OnlyPath(Import("0|ARC|8|0|10|5|20|0|40|1|230|-1|50|0|51|90"));
        EXPECT_NEAR(p.segs[0].x0 + 1, -5, 1e-12);
        EXPECT_NEAR(p.segs[0].z0, 180, 1e-9);
        EXPECT_NEAR(p.segs[0].z1, 90, 1e-9);
    }
    // ARC whose start equals its end: nothing.
    EXPECT_EQ(Import("0|ARC|8|0|10|0|20|0|40|1|50|30|51|30").PathCount(), 0);
    // ELLIPSE, full: rotation 360, box (c - a, c - b)..(c + a, c + b), start 360, sweep -360.
    {
        const PathInfo p =
            OnlyPath(Import("0|ELLIPSE|8|0|10|1|20|1|11|10|21|0|40|0.5|41|0|42|6.283185307179586"));
        EXPECT_EQ(p.kind, PATH_ARC);
        EXPECT_NEAR(p.minZ, 360, 1e-9);
        EXPECT_NEAR(p.segs[0].x0, -9, 1e-12);
        EXPECT_NEAR(p.segs[0].y0, -4, 1e-12);
        EXPECT_NEAR(p.segs[0].y1, 6, 1e-12);
        EXPECT_NEAR(p.segs[0].z0, 360, 1e-9);
        EXPECT_NEAR(p.segs[0].z1, -360, 1e-9);
    }
    // Closed LWPOLYLINE of four vertices: four segments back to the start.
    {
        const PathInfo p =
            OnlyPath(Import("0|LWPOLYLINE|8|0|90|4|70|1|10|0|20|0|10|10|20|0|10|10|20|10|10|0|20|10"));
        ASSERT_EQ(p.segs.size(), 4u);
        EXPECT_EQ(p.segs[3].x1, 0);
        EXPECT_EQ(p.segs[3].y1, 0);
    }
    // A bulge of 1 from (0,0) to (10,0): a half circle around (5,0), below the chord
    // (counter-clockwise from the start), as four cubics of 45 degrees.
    {
        const PathInfo p = OnlyPath(Import("0|LWPOLYLINE|8|0|90|2|70|0|10|0|20|0|42|1|10|10|20|0"));
        EXPECT_EQ(p.kind, PATH_BEZIER);
        ASSERT_EQ(p.segs.size(), 12u);
        EXPECT_EQ(p.segs[0].x0, 0);
        EXPECT_EQ(p.segs[0].y0, 0);
        EXPECT_NEAR(p.segs[5].x1, 5, 1e-9);  // the curve's middle
        EXPECT_NEAR(p.segs[5].y1, -5, 1e-9);
        EXPECT_EQ(p.segs[11].x1, 10);
        EXPECT_EQ(p.segs[11].y1, 0);
    }
    // R12 POLYLINE keeps its vertex bulges: a straight run and an arc in one figure.
    {
        const PathInfo p =
            OnlyPath(Import("0|POLYLINE|8|0|66|1|70|0|0|VERTEX|8|0|10|0|20|0|0|VERTEX|8|0|10|10|20|0|42|-1"
                            "|0|VERTEX|8|0|10|20|20|0|0|SEQEND|8|0"));
        EXPECT_EQ(p.kind, PATH_BEZIER);
        ASSERT_EQ(p.segs.size(), 15u);
        EXPECT_NEAR(p.segs[2].x1, 10, 1e-9);  // the straight piece
        EXPECT_NEAR(p.segs[2].y1, 0, 1e-9);
        EXPECT_NEAR(p.segs[8].x1, 15, 1e-9);  // clockwise in the drawing: above the chord
        EXPECT_NEAR(p.segs[8].y1, 5, 1e-9);
        EXPECT_NEAR(p.segs[14].x1, 20, 1e-9);
    }
    // A polyface mesh gives nothing.
    EXPECT_EQ(Import("0|POLYLINE|8|0|66|1|70|64|0|VERTEX|8|0|10|0|20|0|70|192|0|VERTEX|8|0|10|1|20|0|70|192"
                     "|0|VERTEX|8|0|71|1|72|2|70|128|0|SEQEND")
                  .PathCount(),
              0);
    // SPLINE through CurveKit: one Bezier path of three legs.
    {
        const PathInfo p =
            OnlyPath(Import("0|SPLINE|8|0|70|8|71|3|72|8|73|4|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1"
                            "|10|0|20|0|10|1|20|2|10|3|20|2|10|4|20|0"));
        EXPECT_EQ(p.kind, PATH_BEZIER);
        EXPECT_EQ(p.segs.size(), 3u);
    }
    // A SPLINE of two control points is a LINE.
    EXPECT_EQ(OnlyPath(Import("0|SPLINE|8|0|71|1|72|4|73|2|40|0|40|0|40|1|40|1|10|0|20|0|10|5|20|5")).kind,
              PATH_LINE);
    // HATCH and DIMENSION give no paths.
    EXPECT_EQ(
        Import("0|HATCH|8|0|91|1|92|2|72|0|73|1|93|2|10|0|20|0|10|1|20|1|0|DIMENSION|8|0|2|*D1").PathCount(),
        0);
}

TEST(DxfEntities, LayersColoursAndSpaces) {
    // Colour by layer, explicit colour, explicit 256 (by layer) and by block at top level (7).
    Result r = Import(
        "0|LINE|8|RED|10|0|20|0|11|1|21|0"
        "|0|LINE|8|RED|62|3|10|0|20|0|11|1|21|0"
        "|0|LINE|8|RED|62|256|10|0|20|0|11|1|21|0"
        "|0|LINE|8|RED|62|0|10|0|20|0|11|1|21|0");
    ASSERT_EQ(r.groups.size(), 3u);
    // Sorted by colour index: 1 (red), 3 (green), 7 (white, drawn black on the white page).
    EXPECT_EQ(r.groups[0].rgb, RGB(255, 0, 0));
    EXPECT_EQ(r.groups[0].paths.size(), 2u);
    EXPECT_EQ(r.groups[1].rgb, RGB(0, 255, 0));
    EXPECT_EQ(r.groups[2].rgb, RGB(0, 0, 0));
    EXPECT_EQ(r.count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.groups[i].index, i + 1);

    // A layer that is off, and paper space, give nothing.
    EXPECT_EQ(Import("0|LINE|8|OFF|10|0|20|0|11|1|21|0|0|LINE|8|0|67|1|10|0|20|0|11|1|21|0").PathCount(), 0);
    // A layer the table does not list is created with colour 0 (white, drawn black).
    Result n = Import("0|LINE|8|NEW|10|0|20|0|11|1|21|0");
    ASSERT_EQ(n.groups.size(), 1u);
    EXPECT_EQ(n.groups[0].rgb, RGB(0, 0, 0));
}

TEST(DxfEntities, NoImportedColourIsWhite) {
    // By block outside any block, colour 7, by layer on the colour-7 layer, colour 255 (white in
    // our table) and colours 1-6: every group gets a colour that shows on the white page.
    std::string e;
    for (const char* c : {"0", "7", "256", "255", "1", "2", "3", "4", "5", "6"})
        e += (e.empty() ? "" : "|") + std::string("0|LINE|8|0|62|") + c + "|10|0|20|0|11|1|21|0";
    e += "|0|TEXT|8|0|62|7|10|0|20|0|40|1|1|T";
    Result r = Import(e);
    EXPECT_EQ(r.PathCount(), 10);
    ASSERT_EQ(r.groups.size(), 8u);  // 1-6, 7 (with 0 and 256), 255
    for (const auto& g : r.groups) EXPECT_NE(g.rgb, RGB(255, 255, 255)) << g.index;
    EXPECT_EQ(r.groups[6].rgb, RGB(0, 0, 0));
    EXPECT_EQ(r.groups[6].paths.size(), 3u);
    EXPECT_EQ(r.groups[0].rgb, RGB(255, 0, 0));
}

// Every colour of a drawing keeps its group and its place in the colour table: 255 colour
// numbers and a few 24-bit colours give as many groups.
TEST(DxfEntities, EveryColourKeepsItsGroup) {
    std::string e;
    for (int c = 1; c <= 255; ++c)
        e += (e.empty() ? "" : "|") + std::string("0|LINE|8|0|62|") + std::to_string(c) + "|10|0|20|" +
             std::to_string(c) + "|11|1|21|0";
    for (int k = 0; k < 5; ++k)
        e += "|0|LINE|8|0|62|1|420|" + std::to_string(0x102030 + k) + "|10|0|20|0|11|1|21|0";
    Result r = Import(e);
    EXPECT_EQ(r.count, 260);
    ASSERT_EQ(r.groups.size(), 260u);
    EXPECT_EQ(r.PathCount(), 260);
    for (size_t i = 0; i < r.groups.size(); ++i) {
        const GroupInfo& g = r.groups[i];
        EXPECT_EQ(g.index, static_cast<int>(i) + 1);
        ASSERT_EQ(g.paths.size(), 1u);
        if (i < 255) {  // the numbers in order, each in its palette colour
            EXPECT_EQ(g.rgb, aci::AciToPageRgb(static_cast<int>(i) + 1)) << i;
            EXPECT_EQ(g.paths[0].segs[0].y0, i + 1);
        } else {
            EXPECT_EQ(g.rgb, RGB(0x10, 0x20, 0x30 + (i - 255)));
        }
    }
}

TEST(DxfLineTypes, DashesAndCurvePieces) {
    // A dashed line of length 100, pattern 10, -5: six repetitions, head and tail dashes of 10
    // (100 - 90 + 10) / 2; dashes: 10, then 5 more of 10 between, then 10 -> 7 dashes.
    Result r = Import("0|LINE|8|DASHED|10|0|20|0|11|100|21|0");
    ASSERT_EQ(r.PathCount(), 7);
    const auto& paths = r.groups[0].paths;
    EXPECT_NEAR(paths[0].segs[0].x0, 0, 1e-9);
    EXPECT_NEAR(paths[0].segs[0].x1, 10, 1e-9);
    EXPECT_NEAR(paths[1].segs[0].x0, 15, 1e-9);
    EXPECT_NEAR(paths[6].segs[0].x1, 100, 1e-9);
    for (const auto& p : paths) EXPECT_NEAR(p.segs.back().x1 - p.segs.front().x0, 10, 1e-9);

    // A dashed circle is cut into straight dashes on the circle.
    Result c = Import("0|CIRCLE|8|DASHED|10|0|20|0|40|50");
    ASSERT_GT(c.PathCount(), 10);
    for (const auto& p : c.groups[0].paths) {
        EXPECT_EQ(p.kind, PATH_LINE);
        for (const auto& s : p.segs) EXPECT_NEAR(std::hypot(s.x0, s.y0), 50, 0.002);  // on the chords
    }
    // A line type the table does not know: curves are cut into pieces but not dashed.
    Result u = Import("0|CIRCLE|8|0|6|NOSUCH|10|0|20|0|40|10");
    ASSERT_EQ(u.PathCount(), 1);
    EXPECT_EQ(u.groups[0].paths[0].kind, PATH_LINE);
    EXPECT_GT(u.groups[0].paths[0].segs.size(), 30u);
    // A dash pattern with no length, and one so fine it would need millions of pieces: whole.
    const std::string zeroType =
        "0|TABLE|2|LTYPE|0|LTYPE|2|ZERO|73|2|40|0|49|0|49|0|0|LTYPE|2|FINE|73|2|40|1e-9|49|5e-10|49|-5e-10|0|"
        "ENDTAB";
    for (const char* lt : {"ZERO", "FINE"}) {
        Result z =
            ImportText(Drawing(std::string("0|LINE|8|0|6|") + lt + "|10|0|20|0|11|1e6|21|0", "", zeroType));
        EXPECT_EQ(z.PathCount(), 1) << lt;
    }
}

// A line type is read by the elements it gives: one that says it has 42 elements and gives two
// dashes the same dashes as one that says two (not 40 dots more per repetition), also when its
// total length counts elements it does not give.
TEST(DxfLineTypes, ElementsGivenRuleOverTheirCount) {
    auto dashes = [](const char* count, const char* total) {
        const std::string table = std::string("0|TABLE|2|LTYPE|0|LTYPE|2|D|73|") + count + "|40|" + total +
                                  "|49|10|74|0|49|-5|74|0|0|ENDTAB";
        Result r = ImportText(Drawing("0|LINE|8|0|6|D|10|0|20|0|11|100|21|0", "", table));
        std::vector<std::pair<double, double>> out;
        for (const auto& g : r.groups)
            for (const auto& p : g.paths) out.emplace_back(p.segs.front().x0, p.segs.back().x1);
        return out;
    };
    const auto two = dashes("2", "15");
    ASSERT_EQ(two.size(), 7u);  // as the DASHED pattern above
    EXPECT_EQ(dashes("42", "15"), two);
    EXPECT_EQ(dashes("42", "420"), two);
    EXPECT_EQ(dashes("0", "0"), two);
}

TEST(DxfTexts, TextAndMTextItems) {
    Result r = Import(
        "0|TEXT|8|RED|10|1|20|2|40|2.5|50|30|72|0|1|Hello|7|STANDARD"
        "|0|MTEXT|8|RED|10|5|20|6|40|3|71|2|11|0|21|1|1|{\\fArial¦b0¦i0¦c0¦p34;Two\\Plines}");
    ASSERT_TRUE(r.placeholder);
    ASSERT_EQ(r.texts.size(), 3u);
    const TextInfo& t = r.texts[0];
    EXPECT_EQ(t.text, "Hello");
    EXPECT_EQ(t.x, 1);
    EXPECT_EQ(t.y, -2);
    EXPECT_EQ(t.height, 2.5);
    EXPECT_EQ(t.rotation, 30);
    EXPECT_EQ(t.color, 1);
    EXPECT_EQ(t.style, "simplex.shx");  // the style's own font
    // The MTEXT makes an item per line, each with the MTEXT's font, colour, height, turn and
    // column. Top-centre attachment, turned by 90 degrees: the first base line lies one height
    // (3) further along the text's "down", which points along +x; the next line 5/3 of it on.
    const std::pair<const char*, double> lines[] = {{"Two", 5 + 3}, {"lines", 5 + 3 + 5}};
    for (size_t k = 0; k < 2; ++k) {
        const TextInfo& m = r.texts[1 + k];
        EXPECT_EQ(m.text, lines[k].first);
        EXPECT_EQ(m.style, "Arial");
        EXPECT_EQ(m.alignment, 1);
        EXPECT_EQ(m.color, 1);
        EXPECT_EQ(m.height, 3);
        EXPECT_NEAR(m.rotation, 90, 1e-9);  // from the direction (0, 1)
        EXPECT_NEAR(m.x, lines[k].second, 1e-9);
        EXPECT_NEAR(m.y, -6, 1e-9);
    }

    // An MTEXT of three lines 2 high: an item per line at the attachment point's column, each
    // base line a step (5/3 of the height times the line-spacing factor; 1.5 gives 5) below the
    // one before. The first, by the row of the attachment point: 2 below a top point; from a
    // middle one, half the block (2 + 5 + 5) up and 2 down; from a bottom one, two steps up. A
    // factor beyond the range drawings use is taken at its end. An empty line is an item without
    // text (the summary's "") that keeps its step and counts in the block, at its ends too.
    struct Attach {
        const char* groups;
        std::array<const char*, 3> lines;
        double y, step;  // the first base line's y, the step in heights
        int alignment;   // the column: 0 left, 1 centre, -1 right
    } rows[] = {{"71|1|44|1.5", {"A", "B", "C"}, 10 - 2, 2.5, 0},
                {"71|5|44|1.5", {"A", "B", "C"}, 10 + 6 - 2, 2.5, 1},
                {"71|9|44|1.5", {"A", "B", "C"}, 10 + 10, 2.5, -1},
                {"71|7", {"A", "B", "C"}, 10 + 2 * 10.0 / 3.0, 5.0 / 3.0, 0},
                {"71|7|44|9", {"A", "B", "C"}, 10 + 2 * 4 * 10.0 / 3.0, 4 * 5.0 / 3.0, 0},
                {"71|7|44|-1", {"A", "B", "C"}, 10 + 2 * 10.0 / 3.0, 5.0 / 3.0, 0},
                {"71|9|44|0.5", {"A", "", "C"}, 10 + 2 * 5.0 / 3.0, 5.0 / 6.0, -1},
                {"71|5", {"", "B", ""}, 10 + (2 + 2 * 10.0 / 3.0) / 2 - 2, 5.0 / 3.0, 1}};
    for (const Attach& row : rows) {
        const std::string text = std::string(row.lines[0]) + "\\P" + row.lines[1] + "\\P" + row.lines[2];
        SCOPED_TRACE(std::string(row.groups) + ": " + text);
        Result three = Import(std::string("0|MTEXT|8|0|10|4|20|10|40|2|") + row.groups + "|1|" + text);
        ASSERT_EQ(three.texts.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(three.texts[k].text, row.lines[k]);
            EXPECT_NEAR(three.texts[k].x, 4, 1e-9);
            EXPECT_NEAR(three.texts[k].y, -(row.y - k * 2 * row.step), 1e-9);
            EXPECT_EQ(three.texts[k].height, 2);
            EXPECT_EQ(three.texts[k].alignment, row.alignment);
        }
    }

    // In a block, the first line stands where the block's map puts the block's first base point,
    // turned and as high as the map makes the text; each next line a step further along the drawn
    // text's own "down", the step scaled as the height is. Read the way the text stands, the lines
    // keep their order and stand under one another, however the block is turned, scaled (unevenly
    // too) or mirrored. A top-left MTEXT 2 high (steps of 10/3) at the block's origin, the block
    // inserted at (100, 50).
    const double r3 = std::sqrt(3.0), r2 = std::sqrt(2.0), pi = std::acos(-1.0);
    struct Inserted {
        const char* what;
        const char* groups;             // the INSERT's scale, turn and extrusion
        const char* turn;               // the MTEXT's own turn in the block
        double x, y, rotation, height;  // the first line's point, turn and height in the drawing
    } inserts[] = {
        {"plain", "", "0", 100, 48, 0, 2},
        {"twice as large, turned by 90 degrees", "|41|2|42|2|50|90", "0", 104, 50, 90, 4},
        {"turned by 45 degrees", "|50|45", "0", 100 + r2, 50 - r2, 45, 2},
        {"x scale -1", "|41|-1", "0", 100, 48, 180, 2},
        {"y scale 3, the text turned by 30 degrees", "|42|3", "30", 101, 50 - 3 * r3, 60, 2 * std::sqrt(7.0)},
        {"mirrored", "|210|0|220|0|230|-1", "0", -100, 48, 180, 2}};
    for (const Inserted& row : inserts) {
        SCOPED_TRACE(row.what);
        const std::string block =
            std::string("0|BLOCK|8|0|2|NOTE|70|0|10|0|20|0|30|0|0|MTEXT|8|0|10|0|20|0|40|2|50|") + row.turn +
            "|71|1|1|A\\PB\\PC|0|ENDBLK|8|0";
        Result inserted = ImportText(
            Drawing(std::string("0|INSERT|8|0|2|NOTE|10|100|20|50") + row.groups, "", kLayers, block), 0,
            Kit());
        ASSERT_EQ(inserted.texts.size(), 3u);
        const double step = 10.0 / 3.0 * row.height / 2, turn = row.rotation * pi / 180;
        for (size_t k = 0; k < 3; ++k) {
            const TextInfo& line = inserted.texts[k];
            EXPECT_EQ(line.text, std::string(1, static_cast<char>('A' + k)));
            EXPECT_NEAR(line.x, row.x + k * step * std::sin(turn), 1e-9);
            EXPECT_NEAR(line.y, -(row.y - k * step * std::cos(turn)), 1e-9);
            EXPECT_NEAR(line.height, row.height, 1e-9);
            EXPECT_NEAR(std::remainder(line.rotation - row.rotation, 360.0), 0, 1e-9);
        }
    }

    // A right-aligned TEXT stands at its alignment point.
    Result a = Import("0|TEXT|8|0|10|1|20|1|11|9|21|1|40|1|72|2|1|R");
    ASSERT_EQ(a.texts.size(), 1u);
    EXPECT_EQ(a.texts[0].x, 9);
    EXPECT_EQ(a.texts[0].alignment, 2);
}

// A TEXT's item stands on its base line. Every justification but the plain one (72 = 0 with
// 73 = 0), aligned (72 = 3) and fit (72 = 5) is placed by the second alignment point (group 11),
// as DXF defines it: a base-line or bottom point on the line, a middle point (73 = 2, or 72 = 4)
// half the height above it, a top point the whole height above it, along the text's own "down"
// when it is turned. Every pair of groups 72 (0-5) and 73 (0-3), straight and turned.
TEST(DxfTexts, EveryJustificationStandsOnItsBaseLine) {
    const double height = 8;
    for (double rotation : {0.0, 90.0}) {
        for (int h = 0; h <= 5; ++h) {
            for (int v = 0; v <= 3; ++v) {
                SCOPED_TRACE("72 = " + std::to_string(h) + ", 73 = " + std::to_string(v) + ", turned " +
                             std::to_string(rotation));
                Result r = Import("0|TEXT|8|0|10|1|20|2|11|9|21|20|40|8|50|" + std::to_string(rotation) +
                                  "|72|" + std::to_string(h) + "|73|" + std::to_string(v) + "|1|M");
                ASSERT_EQ(r.texts.size(), 1u);
                double x = 1, y = 2;  // the first point
                if (!((h == 0 && v == 0) || h == 3 || h == 5)) {
                    const double down = (h == 4 || v == 2) ? height / 2 : v == 3 ? height : 0;
                    x = 9 + (rotation == 90 ? down : 0);
                    y = 20 - (rotation == 0 ? down : 0);
                }
                EXPECT_NEAR(r.texts[0].x, x, 1e-9);
                EXPECT_NEAR(r.texts[0].y, -y, 1e-9);
                EXPECT_EQ(r.texts[0].alignment, h);
            }
        }
    }
    // Without a second point a text stands on its first.
    Result r = Import("0|TEXT|8|0|10|1|20|2|40|8|72|0|73|3|1|M");
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].x, 1);
    EXPECT_EQ(r.texts[0].y, -2);
}

// Texts and multilines with a value that is not a finite number are refused as every other
// entity is (both readers' drawn kinds are checked alike elsewhere).
TEST(DxfTexts, ValuesThatAreNotFiniteRefuseTextsAndMultilines) {
    for (const char* value : {"0.5", "nan", "inf", "1e999"}) {
        SCOPED_TRACE(value);
        const std::string v = value;
        const bool finite = v == "0.5";
        Result r = Import("0|TEXT|8|0|10|" + v + "|20|2|40|1|1|A|0|TEXT|8|0|10|1|20|2|40|" + v +
                          "|1|B|0|MTEXT|8|0|10|1|20|2|40|3|50|" + v + "|1|C|0|TEXT|8|0|10|1|20|2|40|1|1|D" +
                          "|0|MLINE|8|0|71|1|11|0|21|0|12|1|22|0|13|0|23|1|74|2|41|0|41|" + v +
                          "|11|5|21|0|12|1|22|0|13|0|23|1|74|2|41|0|41|0");
        ASSERT_EQ(r.texts.size(), finite ? 4u : 1u);
        if (!finite) {
            EXPECT_EQ(r.texts[0].text, "D");
        }
        EXPECT_EQ(r.PathCount(), finite ? 1 : 0);
    }
}

TEST(DxfTexts, MTextCodes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"{\\fArial|b0|i0|c0|p34;Hello}", "Hello"},
        {"One\\PTwo", "One\nTwo"},
        {"A\\~B", "A B"},
        {"OPEN\\~SOURCE\\~RELEASE", "OPEN SOURCE RELEASE"},
        // Special codes, either case; other "%%" sequences stay.
        {"%%pIT", "\xC2\xB1IT"},
        {"45%%D %%c8 %%%",
         "45\xC2\xB0 \xE2\x8C\x80"
         "8 %"},
        {"100%% %%x", "100%% %%x"},
        {"x\\S1#2;y", "xy"},
        {"x\\S1^2;y", "x\\S1^2;y"},
        {"\\pi-7.5,l7.5;Item", "Item"},
        {"\\pt4,8;Tabs", "Tabs"},
        {"\\H2.5x;\\C1;\\W0.8;\\Q15;\\T1.1;\\A1;\\FArial.shx;Text", "Text"},
        {"\\LUnder\\l \\OOver\\o", "Under Over"},
        {"a\\r\\nb", "ab"},
        {"{braces}", "braces"},
        {"Price \\U+00A5 5", "Price \xC2\xA5 5"},
        {"Capital P stays", "Capital P stays"},
        // The matched text goes wherever it occurs.
        {"\\C1;red \\C1;again", "red again"},
        // An argument needs its ';': without one the code stays.
        {"\\H2.5 no end", "\\H2.5 no end"},
    };
    for (const Case& c : cases) EXPECT_EQ(cadimport::CleanMText(c.in).text, c.out) << c.in;

    // Long strings are scanned in one pass, without recursion.
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "\\S1#2;\\H1;x";
    EXPECT_EQ(cadimport::CleanMText(big).text, std::string(20000, 'x'));
    std::string nosemi = "\\S" + std::string(200000, '#');
    EXPECT_EQ(cadimport::CleanMText(nosemi).text, nosemi);
}

// Each scanner on its own: typical codes, repeated ones, a code that ends another (met first or
// second), occurrences of one code that overlap, codes at either end, codes without their ';'
// (stacked ones in many forms), line feeds in arguments, and the empty text.
TEST(DxfTexts, MTextCodesOfEachScanner) {
    const struct {
        int pattern;
        const char* in;
        const char* out;
    } kCases[] = {
        {1, "", ""},
        {1, R"(\pi-7.5,l7.5;Item)", "Item"},
        {1, R"(\pi1;a\pi2;b\pi1;c)", "abc"},
        {1, R"(\pi1;a\pix\pi1;b)", R"(a\pixb)"},
        {1, R"(\pix\pi1;a\pi1;b)", "ab"},
        {1, R"(\pi;\pi;\pi;)", R"(\pi;)"},
        {1, R"(\pi;;x)", "x"},
        {1, R"(a\pi1;)", "a"},
        {1, R"(\pi1)", R"(\pi1)"},
        {1, "\\pi\n1;a", "\\pi\n1;a"},
        {1, "\\pi1\n2;a", "a"},
        {1, R"(\pt1;\pi)", R"(\pt1;\pi)"},
        {2, R"(\pt4,8;Tabs)", "Tabs"},
        {2, R"(\pt1;a\pt2;b\pt1;)", "ab"},
        {2, R"(\pt1;a\ptx\pt1;b)", R"(a\ptxb)"},
        {2, R"(\ptx\pt1;a\pt1;b)", "ab"},
        {2, R"(\pt;\pt;\pt;)", R"(\pt;)"},
        {2, "\\pt1\n2;a\\pt\n1;", "a\\pt\n1;"},
        {2, R"(\pi1;\pt)", R"(\pi1;\pt)"},
        {3, R"(x\S1#2;y)", "xy"},
        {3, R"(x\S1\2;y)", "xy"},
        {3, R"(x\S1^2;y)", R"(x\S1^2;y)"},
        {3, R"(\S1#2#3;x)", "x"},
        {3, R"(\S1#;)", R"(\S1#;)"},
        {3, R"(\S1#;;x)", "x"},
        {3, R"(\S;1#2;x)", "x"},
        {3, R"(\S1#2;a\S1#\S1#2;b)", R"(a\S1#b)"},
        {3, R"(\S1#\S1#2;a\S1#2;b)", "ab"},
        {3, R"(\S1#2;\S1#2;\S3#4;)", ""},
        {3, "\\S1\n#2;x", "x"},
        {3, "\\S1#\n2;x", "\\S1#\n2;x"},
        {3, "\\S\n1#2;x", "\\S\n1#2;x"},
        {3, R"(\S1#2)", R"(\S1#2)"},
        // Stacked codes without their ';': alone, at the end, adjacent, with separators side by
        // side or before a line feed, after an escaped backslash, and before or after closed ones.
        {3, R"(\S1#)", R"(\S1#)"},
        {3, R"(\S1^)", R"(\S1^)"},
        {3, R"(\S1\)", R"(\S1\)"},
        {3, R"(\S1)", R"(\S1)"},
        {3, R"(\S)", R"(\S)"},
        {3, R"(x\S)", R"(x\S)"},
        {3, R"(\S#)", R"(\S#)"},
        {3, R"(\S1#\S1#)", R"(\S1#\S1#)"},
        {3, R"(\S1##)", R"(\S1##)"},
        {3, R"(\S1#\)", R"(\S1#\)"},
        {3, R"(\S1^\S1#)", R"(\S1^\S1#)"},
        {3, R"(\S\S\S)", R"(\S\S\S)"},
        {3, "\\S1#\n", "\\S1#\n"},
        {3, R"(\\S1#)", R"(\\S1#)"},
        {3, R"(\\\S1#)", R"(\\\S1#)"},
        {3, R"(\\S1#2;x)", R"(\x)"},
        {3, R"(\\\S1#2;x)", R"(\\x)"},
        {3, R"(\S1#\S1#2;x)", "x"},
        {3, R"(\S1^\S2#3;x)", "x"},
        {3, R"(\S1#\H1;x)", "x"},
        {3, R"(\S1#2;\S1#)", R"(\S1#)"},
        {3, R"(\S1#2;x\S)", R"(x\S)"},
        {3, R"(\S1#2;\S1#2\S1#)", R"(\S1#2\S1#)"},
        {3, R"(\S1^2;\S1#2;)", R"(\S1^2;)"},
        {3, R"(\S1##;x)", "x"},
        {3, R"(\S1\\;x)", "x"},
        {3, R"(\S1\;)", R"(\S1\;)"},
        {3, R"(\S1#;2)", R"(\S1#;2)"},
        {3, R"(\S1#;2;x)", "x"},
        {3, "\\S1#\n#2;x", "x"},
        {3, "\\S1#\n;2;x", "\\S1#\n;2;x"},
        {4, R"(\H2.5x;\C1;\W0.8;\Q15;\T1.1;\A1;\FArial.shx;Text)", "Text"},
        {4, R"({\fArial|b0|i0|c0|p34;Hello})", "{Hello}"},
        {4, R"(\C1;red \C1;again)", "red again"},
        {4, R"(\H1;a\HA\H1;b)", R"(a\HAb)"},
        {4, R"(\HA\H1;a\H1;b)", "ab"},
        {4, R"(\H;\H;\H;)", R"(\H;)"},
        {4, R"(\H2.5 no end)", R"(\H2.5 no end)"},
        {4, "\\H1\n2;x\\H\n1;", "x\\H\n1;"},
        {4, R"(\h1;\K1;\H1;)", R"(\h1;\K1;)"},
        {4, R"(\H1;\H2;\H3;x\H4;)", "x"},
        {4, R"(\\\H1;H1;\H1;)", R"(\\H1;)"},
        {5, R"(\LUnder\l \OOver\o)", "Under Over"},
        {5, R"(\\\LOver\O)", R"(\ver)"},
        {5, R"(\L\L\K)", R"(\K)"},
        {5, R"(\\L)", R"(\)"},
        {6, R"(A\~B\~)", "AB"},
        {6, R"(\\~~)", R"(\~)"},
        {7, R"(a\r\nb)", "ab"},
        {7, R"(\r\r\n\n)", R"(\r\n)"},
        {7, R"(\r\n\r)", R"(\r)"},
        {8, "{braces}", "braces"},
        {8, "{{}}x{", "x"},
        {8, R"({\H1;})", R"(\H1;)"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(cadimport::RemoveMTextCodes(c.in, c.pattern), c.out) << c.pattern << ": " << c.in;

    // A code with an argument that forms only where the removal of another joins the text around
    // it is not one of the text's codes: "\HA" and "B;" stay when "\H1;" between them goes.
    EXPECT_EQ(cadimport::RemoveMTextCodes(R"(\H1;\HA\H1;B;\HAB;)", 4), R"(\HAB;)");
    EXPECT_EQ(cadimport::RemoveMTextCodes(R"(\\\H1;H2;\H2;)", 4), R"(\\H2;)");
}

namespace {

// The scanners with each distinct matched text removed by a pass of its own over the whole
// string: what the single removal is checked against.
namespace passes {

constexpr size_t npos = std::string_view::npos;

// The result; seen gets the distinct matched texts in the order of their passes.
std::string RemoveMTextCodes(std::string_view s, int pattern, std::vector<std::string>& seen) {
    std::string w(s);
    for (std::string_view m : cadimport::MTextCodeMatches(s, pattern)) {
        bool dup = false;
        for (const std::string& x : seen)
            if (x == m) dup = true;
        if (dup) continue;
        seen.emplace_back(m);
        w = vl::ReplaceAll(std::move(w), m, "");
    }
    return w;
}

// True when a pass removes an occurrence whose characters are not next to each other in s: a
// text that formed only where an earlier pass joined the characters around what it removed.
bool RemovesJoinedText(std::string_view s, const std::vector<std::string>& texts) {
    std::vector<size_t> at(s.size());  // where the characters left stand in s
    for (size_t p = 0; p < s.size(); ++p) at[p] = p;
    for (const std::string& t : texts) {
        std::string w;
        for (size_t p : at) w += s[p];
        std::vector<size_t> left;
        size_t from = 0;
        for (size_t i = w.find(t); i != npos; i = w.find(t, from)) {
            if (at[i + t.size() - 1] - at[i] != t.size() - 1) return true;
            left.insert(left.end(), at.begin() + from, at.begin() + i);
            from = i + t.size();
        }
        left.insert(left.end(), at.begin() + from, at.end());
        at = std::move(left);
    }
    return false;
}

}  // namespace passes

}  // namespace

// Random texts built from a few pieces each, so that codes repeat, end one another and overlap:
// each scanner gives what a pass per distinct matched text gives, wherever no pass meets a
// text that the removal of another joined together.
TEST(DxfTexts, MTextCodesAsAPassPerText) {
    const char* const kTokens[] = {"\\", "\\", "H",    "f",    "S",   "p",   "i",  "t", "#",
                                   ";",  ";",  "{",    "}",    "L",   "~",   "r",  "n", "1",
                                   "A",  "\n", "\\pi", "\\pt", "\\S", "\\H", "\\f"};
    std::mt19937 random(20260611);
    auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    int compared = 0, joined = 0, several = 0;
    for (int round = 0; round < 5000; ++round) {
        for (int pattern = 1; pattern <= 8; ++pattern) {
            std::string pieces[4], s;
            for (std::string& piece : pieces)
                for (size_t k = 1 + below(4); k-- > 0;) piece += kTokens[below(std::size(kTokens))];
            for (size_t k = 2 + below(10); k-- > 0;) s += pieces[below(4)];
            std::vector<std::string> texts;
            const std::string expected = passes::RemoveMTextCodes(s, pattern, texts);
            if (passes::RemovesJoinedText(s, texts)) {
                ++joined;
                continue;
            }
            ++compared;
            several += texts.size() > 1;
            ASSERT_EQ(cadimport::RemoveMTextCodes(s, pattern), expected) << pattern << ": " << s;
        }
    }
    EXPECT_LT(joined, compared / 100);
    EXPECT_GT(several, 500);
}

// A text whose codes all differ is cleaned in work that grows with its length, not with the
// length times the number of codes: the bytes asked for count it, as a pass per code over the
// text would copy the text once per code.
TEST(DxfTexts, MTextCodesThatAllDifferTakeWorkInProportionToTheText) {
    const struct {
        int pattern;
        const char* head;
        const char* tail;
    } kCodes[] = {{1, "\\pi", ";"}, {2, "\\pt", ";"}, {3, "\\S", "#1;"}, {4, "\\H1.", "x;"}};
    for (const auto& c : kCodes) {
        SCOPED_TRACE(c.pattern);
        constexpr int kSmall = 1000;
        size_t bytes[2] = {};
        for (int k = 0; k < 2; ++k) {
            const int n = kSmall << k;
            std::string s;
            for (int i = 0; i < n; ++i) s += c.head + std::to_string(10000 + i) + c.tail + "x";
            vltest::AllocMeter meter;
            const std::string out = cadimport::RemoveMTextCodes(s, c.pattern);
            bytes[k] = meter.BytesAsked();
            EXPECT_EQ(out, std::string(n, 'x'));
        }
        EXPECT_LT(bytes[1], bytes[0] * 5 / 2)
            << bytes[0] << " bytes for " << kSmall << " codes, " << bytes[1] << " for twice as many";
    }
}

// Stacked codes whose arguments find no ';' are cleaned in work that grows with the text: such
// a "\S" does not walk back over every separator up to the text's end. The scanners charge what
// they read to the work meter.
TEST(DxfTexts, OpenStackedCodesTakeWorkInProportionToTheText) {
    const struct {
        const char* closed;      // n times first: codes that a later ';' ends
        const char* closedLeft;  // what cleaning leaves of it
        const char* open;        // n times after it, then a "\S": codes that no ';' ends
    } kTexts[] = {
        {"", "", "\\S1#"},
        {"\\S1#\\S1^\\S1#2;x\\S1^2;", "x\\S1^2;", "\\S1#\\S1^\\\\S#\\S1\\"},
    };
    for (const auto& t : kTexts) {
        SCOPED_TRACE(t.open);
        constexpr int kSmall = 2000;
        size_t work[2] = {};
        for (int k = 0; k < 2; ++k) {
            const int n = kSmall << k;
            std::string s, left, open;
            for (int i = 0; i < n; ++i) {
                s += t.closed;
                left += t.closedLeft;
                open += t.open;
            }
            s += open + "\\S";
            const size_t before = vl::work::Charged();
            const std::string out = cadimport::CleanMText(s).text;
            work[k] = vl::work::Charged() - before;
            EXPECT_EQ(out, left + open + "\\S");
        }
        EXPECT_LT(work[1], work[0] * 5 / 2)
            << work[0] << " steps for " << kSmall << " codes, " << work[1] << " for twice as many";
    }
}

// The scanners keep nothing per character of the text: the bytes they ask for follow the codes
// they find, so a long plain text with a few codes in it costs next to nothing.
TEST(DxfTexts, MTextScannersAskMemoryForTheCodesTheyFind) {
    for (size_t n : {size_t{1} << 16, size_t{1} << 17}) {
        std::string s = "\\pi1;\\pt2;\\S1#2;\\H3;\\L\\~\\r\\n{";
        while (s.size() < n) s += "Plain text, 12 # 3. ";
        s += "}";
        for (int pattern = 1; pattern <= 8; ++pattern) {
            vltest::AllocMeter meter;
            const std::vector<std::string_view> matches = cadimport::MTextCodeMatches(s, pattern);
            const size_t bytes = meter.BytesAsked();
            EXPECT_EQ(matches.size(), pattern == 8 ? 2u : 1u) << pattern;
            EXPECT_LE(bytes, 64 * (matches.size() + 1)) << pattern << ": " << s.size() << " characters";
        }
    }
}

TEST(DxfTexts, SpecialCodesAndLongMTextPieces) {
    // TEXT decodes the special codes as MTEXT does.
    Result t = Import("0|TEXT|8|0|10|0|20|0|40|1|1|%%c10 %%p0.1 90%%d %%%");
    ASSERT_EQ(t.texts.size(), 1u);
    EXPECT_EQ(t.texts[0].text,
              "\xE2\x8C\x80"
              "10 \xC2\xB1"
              "0.1 90\xC2\xB0 %");

    // A long MTEXT: a 250-character piece (group 3) ending in a blank, then the rest (group 1)
    // starting with one; both blanks are kept where the pieces meet.
    const std::string first = std::string(249, 'a') + " ";
    ASSERT_EQ(first.size(), 250u);
    Result m = Import("0|MTEXT|8|0|10|0|20|0|40|1|3|" + first + "|1| b\\~c");
    ASSERT_EQ(m.texts.size(), 1u);
    EXPECT_EQ(m.texts[0].text, first + " b c");
}

TEST(DxfTexts, CodePagesAndUtf8) {
    // "中文" in code page 936, in a drawing up to AC1018.
    const std::string gbk = "\xD6\xD0\xCE\xC4";
    Result old = ImportText(
        Drawing("0|TEXT|8|0|10|0|20|0|40|1|1|" + gbk, "9|$ACADVER|1|AC1015|9|$DWGCODEPAGE|3|ANSI_936"));
    ASSERT_EQ(old.texts.size(), 1u);
    EXPECT_EQ(old.texts[0].text, "\xE4\xB8\xAD\xE6\x96\x87");
    // Code page 1252.
    Result w = ImportText(
        Drawing("0|TEXT|8|0|10|0|20|0|40|1|1|caf\xE9", "9|$ACADVER|1|AC1009|9|$DWGCODEPAGE|3|ANSI_1252"));
    EXPECT_EQ(w.texts.at(0).text, "caf\xC3\xA9");
    // Escapes of characters the code page lacks.
    Result esc = ImportText(Drawing("0|TEXT|8|0|10|0|20|0|40|1|1|\\U+4E2D", "9|$ACADVER|1|AC1009"));
    EXPECT_EQ(esc.texts.at(0).text, "\xE4\xB8\xAD");
    // From AC1021 on, text is UTF-8; bad bytes become U+FFFD.
    Result u = ImportText(Drawing("0|TEXT|8|0|10|0|20|0|40|1|1|\xE4\xB8\xAD\xFF", "9|$ACADVER|1|AC1027"));
    EXPECT_EQ(u.texts.at(0).text, "\xE4\xB8\xAD\xEF\xBF\xBD");
    EXPECT_EQ(cadimport::IconvNameOfCodePage("ansi_950"), "CP950");
    EXPECT_EQ(cadimport::IconvNameOfCodePage("ANSI_x"), "");
}

TEST(DxfImport, FailuresAndFileForms) {
    vltest::TempDir dir;
    // Missing file: the placeholder alone.
    Result none = ImportPath(dir / "missing.dxf");
    EXPECT_EQ(none.rc, IMPORT_ERR_OPEN);
    EXPECT_TRUE(none.placeholder);
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.groups.empty());
    EXPECT_EQ(ImportPath(dir.Write("empty.dxf", "")).rc, IMPORT_ERR_OPEN);
    // Cut off before its end marker: nothing read is reported; what was read is kept, and the
    // result says it was cut off; a complete drawing without entities is simply empty.
    const std::string whole = Drawing("0|LINE|8|0|10|0|20|0|11|1|21|0", "9|$ACADVER|1|AC1015");
    const std::string cut = whole.substr(0, whole.find("ENTITIES"));
    Result damaged = ImportText(cut);
    EXPECT_EQ(damaged.rc, IMPORT_ERR_DAMAGED);
    EXPECT_TRUE(damaged.placeholder);
    EXPECT_TRUE(damaged.groups.empty());
    EXPECT_EQ(ImportText(whole.substr(0, whole.find("ENDSEC", whole.find("LINE")))).rc, IMPORT_CUT_OFF);
    EXPECT_EQ(ImportText(whole.substr(0, whole.find("ENDSEC", whole.find("LINE"))) + "\n").PathCount(), 1);
    EXPECT_EQ(ImportText(Drawing("", "9|$ACADVER|1|AC1015")).rc, IMPORT_OK);
    EXPECT_EQ(ImportText(whole + "\r\n\r\n").rc, IMPORT_OK);
    // Binary DXF: refused.
    std::string bin = std::string("AutoCAD Binary DXF\r\n\x1a") + std::string(1, '\0') + "\x00\x00";
    EXPECT_EQ(ImportPath(dir.Write("bin.dxf", bin)).rc, IMPORT_ERR_BINARY_DXF);
    // CR LF lines and a byte-order mark.
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : Drawing("0|LINE|8|0|10|0|20|0|11|1|21|1")) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    Result r = ImportPath(dir.Write("crlf.dxf", crlf));
    EXPECT_EQ(r.rc, IMPORT_OK);
    EXPECT_EQ(r.PathCount(), 1);
}

TEST(DxfImport, PluginImportsThroughItsInterface) {
    vltest::ProgramFolder folder;
    vltest::MessageBoxRecorder boxes;
    auto* api = LoadInterfaceAs<CCadImportApi>(folder / "CadImport.so", false);
    ASSERT_NE(api, nullptr);
    vltest::TempDir dir;
    std::string path =
        dir.Write("s.dxf", Drawing("0|SPLINE|8|0|71|3|72|8|73|4|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1"
                                   "|10|0|20|0|10|1|20|2|10|3|20|2|10|4|20|0"));
    SImportResult res{};
    EXPECT_EQ(api->Import(path.c_str(), IMPORT_UNIT_MM, &res), IMPORT_OK);
    Result r = Summarize(0, res);
    ASSERT_EQ(r.PathCount(), 1);
    EXPECT_EQ(r.groups[0].paths[0].kind, PATH_BEZIER);
    EXPECT_TRUE(boxes.texts.empty());
    UnloadInterface(api);
}

namespace {

// Everything a result holds, compared field by field.
void ExpectSameResult(const Result& a, const Result& b, const std::string& what) {
    ASSERT_EQ(a.rc, b.rc) << what;
    EXPECT_EQ(a.count, b.count) << what;
    EXPECT_EQ(a.placeholder, b.placeholder) << what;
    ASSERT_EQ(a.groups.size(), b.groups.size()) << what;
    for (size_t g = 0; g < a.groups.size(); ++g) {
        EXPECT_EQ(a.groups[g].rgb, b.groups[g].rgb) << what;
        ASSERT_EQ(a.groups[g].paths.size(), b.groups[g].paths.size()) << what;
        for (size_t p = 0; p < a.groups[g].paths.size(); ++p) {
            const PathInfo &x = a.groups[g].paths[p], &y = b.groups[g].paths[p];
            ASSERT_EQ(x.kind, y.kind) << what;
            ASSERT_EQ(x.segs.size(), y.segs.size()) << what;
            for (size_t s = 0; s < x.segs.size(); ++s) {
                ASSERT_EQ(x.segs[s].x0, y.segs[s].x0) << what;
                ASSERT_EQ(x.segs[s].y0, y.segs[s].y0) << what;
                ASSERT_EQ(x.segs[s].x1, y.segs[s].x1) << what;
                ASSERT_EQ(x.segs[s].y1, y.segs[s].y1) << what;
            }
        }
    }
    ASSERT_EQ(a.texts.size(), b.texts.size()) << what;
    for (size_t t = 0; t < a.texts.size(); ++t) {
        EXPECT_EQ(a.texts[t].text, b.texts[t].text) << what;
        EXPECT_EQ(a.texts[t].x, b.texts[t].x) << what;
        EXPECT_EQ(a.texts[t].y, b.texts[t].y) << what;
    }
}

}  // namespace

// A file is read a piece at a time (a megabyte): groups that straddle two pieces, a record
// longer than a piece, CR LF lines, a byte-order mark, a missing end marker and a long blank
// tail give what the same bytes give read at once.
TEST(DxfImport, FileReadInPiecesGivesWhatItsBytesGive) {
    std::string entities;
    for (int i = 0; i < 30000; ++i) {
        const std::string layer = i % 3 == 0 ? "RED" : i % 3 == 1 ? "DASHED" : "0";
        const std::string x = std::to_string(i % 500) + ".125", y = std::to_string(i / 500) + ".5";
        if (i % 4 == 3)
            entities +=
                "|0|TEXT|8|" + layer + "|10|" + x + "|20|" + y + "|40|2.5|1|Text " + std::to_string(i);
        else if (i % 4 == 2)
            entities += "|0|CIRCLE|8|" + layer + "|10|" + x + "|20|" + y + "|40|1.5";
        else
            entities +=
                "|0|LINE|8|" + layer + "|6|BYLAYER|10|" + x + "|20|" + y + "|11|" + x + "1|21|" + y + "3";
        if (i == 15000) {  // an MTEXT of about 1.5 MB: one record longer than a piece
            entities += "|0|MTEXT|8|0|10|1|20|2|40|3|71|1";
            for (int k = 0; k < 6000; ++k)
                entities += "|3|" + std::string(249, static_cast<char>('a' + k % 26));
            entities += "|1|end";
        }
    }
    const std::string plain = Drawing(entities.substr(1), "9|$ACADVER|1|AC1015|9|$INSUNITS|70|4", kLayers);
    ASSERT_GT(plain.size(), size_t{2} << 20);
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : plain) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const std::string noEnd = plain.substr(0, plain.rfind("ENDSEC"));
    const std::string blankTail = plain + std::string(100000, '\n') + "  \r\n";
    const std::string eofFar = plain.substr(0, plain.rfind("EOF")) + std::string(100000, ' ') + "\nEOF\n";
    vltest::TempDir dir;
    const std::pair<const char*, const std::string*> forms[] = {{"plain", &plain},
                                                                {"crlf", &crlf},
                                                                {"no end", &noEnd},
                                                                {"blank tail", &blankTail},
                                                                {"eof far", &eofFar}};
    for (const auto& [name, text] : forms) {
        const Result fromFile = ImportPath(dir.Write("big.dxf", *text), 0, Kit());
        const Result fromBytes = ImportText(*text, 0, Kit());
        ExpectSameResult(fromBytes, fromFile, name);
        EXPECT_GT(fromFile.PathCount(), 20000) << name;
    }
}
