// HATCH and DIMENSION entities: read (in ENTITIES and in blocks) without giving paths, their
// layers taken where they come; the per-layer output the conversion walks; hostile boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DxfHatchFixtures.h"
#include "DxfTestUtil.h"
#include "readers/cadimport/DxfConvert.h"
#include "readers/cadimport/DxfOutput.h"
#include "readers/cadimport/DxfParser.h"
#include "support/AllocMeter.h"

using namespace dxftest;

namespace {

const cadimport::HatchEntity& OnlyHatch(const cadimport::Drawing& d, const std::string& layer) {
    const cadimport::Container& c = d.layerContent.at(d.layerByName.at(layer));
    EXPECT_EQ(c.hatches.size(), 1u);
    return *c.hatches.begin();
}

// The first point of every path, in the order the import gives them.
std::vector<double> FirstXs(const Result& r) {
    std::vector<double> xs;
    for (const GroupInfo& g : r.groups)
        for (const PathInfo& p : g.paths) xs.push_back(p.segs.empty() ? NAN : p.segs[0].x0);
    return xs;
}

// Everything an import gave, written out.
std::string Written(const Result& r) {
    std::string s = std::to_string(r.rc) + " " + std::to_string(r.count) + "\n";
    for (const GroupInfo& g : r.groups) {
        s += "group " + std::to_string(g.index) + " " + std::to_string(g.rgb) + "\n";
        for (const PathInfo& p : g.paths) {
            s += " path " + std::to_string(p.kind) + " " + std::to_string(p.minX) + " " +
                 std::to_string(p.maxY);
            for (const Seg& q : p.segs)
                for (double v : {q.x0, q.y0, q.z0, q.x1, q.y1, q.z1}) s += " " + std::to_string(v);
            s += "\n";
        }
    }
    for (const TextInfo& t : r.texts)
        s += "text " + t.text + " " + t.style + " " + std::to_string(t.x) + " " + std::to_string(t.y) + " " +
             std::to_string(t.height) + "\n";
    return s;
}

// What the DIMENSION groups of a built drawing copied, weighed as the budget weighs it (a record
// each, a polyline's vertices and a text's text and style, one per 64 bytes, besides), and how
// many dimensions have a group.
struct DimensionCopies {
    long long weight = 0;
    int groups = 0;
};
DimensionCopies CopiedByDimensions(const cadimport::Drawing& d) {
    DimensionCopies c;
    auto texts = [&](const auto& list) {
        for (const auto& t : list)
            c.weight += 1 + static_cast<long long>((t.text.size() + t.style.size()) / 64);
    };
    for (const cadimport::SLayerOutput& o : d.outputs)
        for (const cadimport::SOutputItem& it : o.items) {
            if (it.kind != cadimport::DXF_KIND_DIMENSION || !it.group) continue;
            const cadimport::SEntityBucket& b = it.group->bucket;
            ++c.groups;
            c.weight += static_cast<long long>(b.lines.size() + b.arcs.size());
            for (const auto* polylines : {&b.polylines, &b.lwpolylines})
                for (const cadimport::PolylineEntity& p : *polylines)
                    c.weight += 1 + static_cast<long long>(p.v.size());
            texts(b.texts);
            texts(b.mtexts);
        }
    return c;
}

}  // namespace

TEST(DxfHatches, LoopsAndEdgesAsRead) {
    cadimport::Drawing d;
    ASSERT_EQ(cadimport::ParseDrawing(Drawing(HatchEntity("H", 100)), d), cadimport::LoadStatus::Ok);
    const cadimport::HatchEntity& h = OnlyHatch(d, "H");
    ASSERT_EQ(h.lines.size(), 1u);
    EXPECT_EQ(h.lines[0].p0.x, 100);
    EXPECT_EQ(h.lines[0].p1.x, 110);
    ASSERT_EQ(h.arcs.size(), 1u);
    EXPECT_EQ(h.arcs[0].r, 5);
    EXPECT_EQ(h.arcs[0].end, 90);
    EXPECT_EQ(h.arcs[0].direction, 1);
    ASSERT_EQ(h.ellipses.size(), 1u);
    EXPECT_EQ(h.ellipses[0].major.x, 4);
    EXPECT_EQ(h.ellipses[0].ratio, 0.5);
    EXPECT_EQ(h.ellipses[0].end, 180);
    EXPECT_EQ(h.ellipses[0].extrusionZ, 0);  // clockwise
    ASSERT_EQ(h.splines.size(), 1u);
    ASSERT_EQ(h.splines[0].control.size(), 4u);
    EXPECT_EQ(h.splines[0].control[1].y, 2);
    EXPECT_EQ(h.splines[0].knots.size(), 8u);
    EXPECT_EQ(h.splines[0].degree, 3);
    ASSERT_EQ(h.loops.size(), 1u);
    ASSERT_EQ(h.loops[0].v.size(), 4u);
    EXPECT_TRUE(h.loops[0].closed);
    EXPECT_EQ(h.loops[0].v[1].bulge, 0.5);
    EXPECT_EQ(h.loops[0].v[2].y, 10);

    // Two polyline loops of four vertices; a loop after a polyline loop is one as well, even
    // without its bit; the points of a spline edge are the groups after its first 10, whatever
    // their codes.
    ASSERT_EQ(
        cadimport::ParseDrawing(
            Drawing("0|HATCH|8|P|91|3|92|2|72|0|73|1|93|4|10|0|20|0|10|1|20|0|10|1|20|1|10|0|20|1|97|0"
                    "|92|1|72|0|73|1|93|4|10|5|20|5|10|6|20|5|10|6|20|6|10|5|20|6|97|0"
                    "|0|HATCH|8|S|91|1|92|1|93|1|72|4|94|3|95|8|96|4|10|1|20|2|11|3|21|4|12|5|22|6|13|7|23|8"
                    "|97|0"),
            d),
        cadimport::LoadStatus::Ok);
    const cadimport::HatchEntity& p = OnlyHatch(d, "P");
    ASSERT_EQ(p.loops.size(), 2u);
    EXPECT_EQ(p.loops[0].v.size(), 4u);
    ASSERT_EQ(p.loops[1].v.size(), 4u);
    EXPECT_EQ(p.loops[1].v[3].x, 5);
    EXPECT_TRUE(p.lines.empty());
    const cadimport::HatchEntity& s = OnlyHatch(d, "S");
    ASSERT_EQ(s.splines.size(), 1u);
    ASSERT_EQ(s.splines[0].control.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.splines[0].control[i].x, 2 * i + 1);
        EXPECT_EQ(s.splines[0].control[i].y, 2 * i + 2);
    }
}

// A DIMENSION keeps its block and points; a block keeps its hatches and no dimensions.
TEST(DxfHatches, DimensionsAndBlocks) {
    cadimport::Drawing d;
    ASSERT_EQ(cadimport::ParseDrawing(HatchDimensionDrawings()[0].dxf, d), cadimport::LoadStatus::Ok);
    const cadimport::Container& b = d.layerContent.at(d.layerByName.at("B"));
    ASSERT_EQ(b.dimensions.size(), 1u);
    EXPECT_EQ(b.dimensions.begin()->block, "*D1");
    EXPECT_EQ(b.dimensions.begin()->p.x, 50);
    EXPECT_EQ(b.dimensions.begin()->textPoint.y, 12);
    EXPECT_EQ(b.hatches.size(), 1u);
    const cadimport::Block* hatched = d.FindBlock("hatched");
    ASSERT_NE(hatched, nullptr);
    EXPECT_EQ(hatched->content.hatches.size(), 1u);
    EXPECT_EQ(hatched->content.dimensions.size(), 0u);
    EXPECT_EQ(hatched->content.lines.size(), 1u);
    // The block's hatch named its layer when it was read.
    EXPECT_TRUE(d.layerByName.count("H"));
    EXPECT_LT(d.layerByName.at("H"), d.layerByName.at("B"));
}

// A layer first named by a HATCH or a DIMENSION takes its index there, and the layers go out in
// index order: B (the hatch's or dimension's, then the line at 200) before C (the line at 100).
TEST(DxfHatches, TheirLayersComeWhereTheyAreRead) {
    for (const std::string& first : {HatchEntity("B"), DimensionEntity("B", "*NONE")}) {
        SCOPED_TRACE(first.substr(0, 12));
        Result r = ImportText(
            Drawing(first + "|0|LINE|8|C|10|100|20|0|11|110|21|0|0|LINE|8|B|10|200|20|0|11|210|21|0"));
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(FirstXs(r), (std::vector<double>{200, 100}));
    }
}

// HATCH and DIMENSION entities, in ENTITIES and in blocks, add no path and no text: the drawing
// imports what it imports without them (whose layers the table names first).
TEST(DxfHatches, GiveNoPaths) {
    const std::string tables =
        "0|TABLE|2|LAYER|70|4|0|LAYER|2|0|70|0|62|7|6|CONTINUOUS|0|LAYER|2|B|70|0|62|1|6|CONTINUOUS"
        "|0|LAYER|2|C|70|0|62|3|6|CONTINUOUS|0|LAYER|2|H|70|0|62|5|6|CONTINUOUS|0|ENDTAB";
    const std::string dimBlock = DimensionBlock("*D1");
    auto blocks = [&](bool with) {
        return dimBlock + "|0|BLOCK|8|0|2|HATCHED|70|0|10|0|20|0|30|0|" +
               (with ? HatchEntity("H") + "|" : "") +
               "0|LINE|8|0|10|0|20|0|11|10|21|0|0|ARC|8|H|10|0|20|0|40|3|50|10|51|80|0|TEXT|8|0|10|1|20|1|40|"
               "2|1|T" +
               (with ? "|" + DimensionEntity("0", "*D1") : "") + "|0|ENDBLK|8|0";
    };
    auto entities = [&](bool with) {
        std::string s = "0|CIRCLE|8|C|10|0|20|0|40|4";
        if (with)
            s += "|" + HatchEntity("B", 5) + "|" + DimensionEntity("C", "*D1") + "|" +
                 DimensionEntity("B", "X");
        s += "|0|LWPOLYLINE|8|B|90|3|70|1|10|0|20|0|10|5|20|0|42|0.4|10|5|20|5"
             "|0|INSERT|8|C|2|HATCHED|10|300|20|0|50|30|0|TEXT|8|B|10|2|20|3|40|2.5|1|Hi";
        if (with) s += "|" + HatchEntity("C", -20);
        return s;
    };
    const Result with = ImportText(Drawing(entities(true), "", tables, blocks(true)), 0, Kit());
    const Result without = ImportText(Drawing(entities(false), "", tables, blocks(false)), 0, Kit());
    EXPECT_EQ(with.rc, 0);
    EXPECT_GT(with.PathCount(), 3);
    EXPECT_EQ(Written(with), Written(without));
}

// The output of a layer: its items kind by kind in the fixed order, each with its index among its
// kind and its flag; XLINE a segment, a closed polyline back at its first vertex, MLINE, HATCH,
// DIMENSION and INSERT as sub-groups (none where a block is missing). The records move from the
// layer's container into its output.
TEST(DxfOutput, ItemsByKindPreparedAndGrouped) {
    const std::string blocks = DimensionBlock("*D1") + "|0|BLOCK|8|0|2|part|70|0|10|0|20|0|30|0" +
                               "|0|LINE|8|0|10|0|20|0|11|1|21|0|0|ENDBLK|8|0";
    const std::string entities =
        "0|DIMENSION|8|L|2|*d1|10|0|20|0|0|CIRCLE|8|L|10|0|20|0|40|1|0|INSERT|8|L|2|PART|10|5|20|5"
        "|0|CIRCLE|8|L|10|9|20|0|40|2|0|XLINE|8|L|10|1|20|2|11|0.6|21|0.8|0|LINE|8|L|10|0|20|0|11|1|21|1|" +
        HatchEntity("L") +
        "|0|MLINE|8|L|71|3|72|2|73|2|10|0|20|0"
        "|11|0|21|0|31|0|12|1|22|0|32|0|13|0|23|1|33|0|74|1|41|0.5|74|1|41|-0.5"
        "|11|10|21|0|31|0|12|1|22|0|32|0|13|0|23|1|33|0|74|1|41|0.5|74|1|41|-0.5"
        "|0|LWPOLYLINE|8|L|90|4|70|1|10|0|20|0|10|10|20|0|42|0.5|10|10|20|10|10|0|20|10"
        "|0|INSERT|8|L|2|NOPE|0|DIMENSION|8|L|2|*D9|0|POINT|8|L|10|3|20|4";
    cadimport::Drawing d;
    ASSERT_EQ(cadimport::ParseDrawing(Drawing(entities, "", "", blocks), d), cadimport::LoadStatus::Ok);
    const size_t l = d.layerByName.at("L");
    cadimport::BuildLayerOutputs(d);
    EXPECT_TRUE(d.layerContent.empty());
    ASSERT_EQ(d.outputs.size(), d.layers.size());
    const cadimport::SLayerOutput& o = d.outputs[l];
    EXPECT_EQ(o.name, "L");
    using K = cadimport::EDXF_KIND;
    struct Want {
        K kind;
        int index, flag;
        bool group;
    };
    const Want want[] = {
        {cadimport::DXF_KIND_POINT, 0, 0, false},      {cadimport::DXF_KIND_LINE, 0, 0, false},
        {cadimport::DXF_KIND_XLINE, 0, 0, false},      {cadimport::DXF_KIND_MLINE, 0, 3, true},
        {cadimport::DXF_KIND_LWPOLYLINE, 0, 1, false}, {cadimport::DXF_KIND_CIRCLE, 0, 1, false},
        {cadimport::DXF_KIND_CIRCLE, 1, 1, false},     {cadimport::DXF_KIND_INSERT, 0, 0, true},
        {cadimport::DXF_KIND_INSERT, 1, 0, false},     {cadimport::DXF_KIND_HATCH, 0, 0, true},
        {cadimport::DXF_KIND_DIMENSION, 0, 0, true},   {cadimport::DXF_KIND_DIMENSION, 1, 0, false},
    };
    ASSERT_EQ(o.items.size(), std::size(want));
    for (size_t i = 0; i < o.items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o.items[i].kind, want[i].kind);
        EXPECT_EQ(o.items[i].layer, static_cast<int>(l));
        EXPECT_EQ(o.items[i].index, want[i].index);
        EXPECT_EQ(o.items[i].flag, want[i].flag);
        EXPECT_EQ(o.items[i].group != nullptr, want[i].group);
    }
    // The second circle is the one of radius 2.
    EXPECT_EQ(o.items[6].Record<cadimport::CircleEntity>().r, 2);
    const cadimport::LineEntity& x = o.items[2].Record<cadimport::LineEntity>();
    EXPECT_NEAR(x.p1.x, 7, 1e-12);
    EXPECT_NEAR(x.p1.y, 10, 1e-12);
    const cadimport::PolylineEntity& lw = o.items[4].Record<cadimport::PolylineEntity>();
    ASSERT_EQ(lw.v.size(), 5u);
    EXPECT_EQ(lw.v[4].x, 0);
    EXPECT_EQ(lw.v[4].y, 0);
    EXPECT_EQ(lw.v[1].bulge, 0.5);
    // The MLINE's two element lines, half a unit either side of its vertices, back at their start.
    const cadimport::SEntityGroup& m = *o.items[3].group;
    EXPECT_EQ(m.name, "MLINE");
    ASSERT_EQ(m.bucket.polylines.size(), 2u);
    ASSERT_EQ(m.bucket.polylines[0].v.size(), 3u);
    EXPECT_EQ(m.bucket.polylines[0].v[1].x, 10);
    EXPECT_EQ(m.bucket.polylines[0].v[1].y, 0.5);
    EXPECT_EQ(m.bucket.polylines[1].v[1].y, -0.5);
    EXPECT_EQ(m.bucket.polylines[1].v[2].x, 0);
    const cadimport::SEntityGroup& ins = *o.items[7].group;
    EXPECT_EQ(ins.name, "PART");
    EXPECT_EQ(ins.block, d.FindBlock("part"));
    // The hatch's boundary: its closed loop back at its start, its ellipse edge in radians.
    const cadimport::SEntityGroup& h = *o.items[9].group;
    EXPECT_EQ(h.name, "HATCH");
    EXPECT_EQ(h.bucket.lines.size(), 1u);
    EXPECT_EQ(h.bucket.arcs.size(), 1u);
    EXPECT_EQ(h.bucket.splines.size(), 1u);
    ASSERT_EQ(h.bucket.lwpolylines.size(), 1u);
    EXPECT_EQ(h.bucket.lwpolylines[0].v.size(), 5u);
    ASSERT_EQ(h.bucket.ellipses.size(), 1u);
    EXPECT_NEAR(h.bucket.ellipses[0].end, M_PI, 1e-12);
    // The dimension's block (found whatever the case of its name): its line, arc and text.
    const cadimport::SEntityGroup& dim = *o.items[10].group;
    EXPECT_EQ(dim.name, "DIMENSION");
    EXPECT_EQ(dim.bucket.lines.size(), 1u);
    EXPECT_EQ(dim.bucket.arcs.size(), 1u);
    ASSERT_EQ(dim.bucket.texts.size(), 1u);
    EXPECT_EQ(dim.bucket.texts[0].text, "50");

    // The conversion's copies: the layers' own values, the items shared.
    const std::vector<cadimport::SLayerOutputCopy> copies = cadimport::CopyLayerOutputs(d);
    ASSERT_EQ(copies.size(), d.outputs.size());
    EXPECT_EQ(copies[l].shared, &o);
    EXPECT_EQ(copies[l].name, "L");
    EXPECT_EQ(copies[l].lineType, "CONTINUOS");
    std::vector<cadimport::LineType> types(3);
    cadimport::CopyLineTypeTable(d, types);
    EXPECT_EQ(types.size(), d.lineTypes.size());
}

// The DIMENSION groups' copies of their blocks stay within the budget, the one an import gives
// for the drawing's size (an allowance and one per byte, no more than inserts may draw) or a
// lower one: dimensions whose copies would pass what is left get no group. n dimensions naming one
// block of n lines would otherwise copy n * n lines; a block of one long polyline or one long
// text weighs by its vertices or its characters.
TEST(DxfOutput, DimensionCopiesStayWithinTheBudget) {
    EXPECT_EQ(cadimport::DimensionCopyBudgetFor(size_t{1} << 32), cadimport::kMaxInsertedEntities);
    auto blockOf = [](const std::string& entity) {
        std::string dims;
        for (int i = 0; i < 50; ++i) dims += "|0|DIMENSION|8|0|2|*D1";
        return Drawing("0|LINE|8|0|10|0|20|0|11|1|21|0" + dims, "", "",
                       "0|BLOCK|8|0|2|*D1|70|1|10|0|20|0|30|0|" + entity + "|0|ENDBLK|8|0");
    };
    std::string polyline = "0|LWPOLYLINE|8|0|90|1000";
    for (int i = 0; i < 1000; ++i) polyline += "|10|" + std::to_string(i) + "|20|0";
    const std::string text = "0|TEXT|8|0|10|0|20|0|40|2|7|STANDARD|1|" + std::string(6400, 'x');
    struct Case {
        const char* name;
        std::string dxf;
        long long budget;  // -1: the import's for the drawing
        int dimensions;
        long long eachCopies;  // what one dimension's group copies
    };
    const Case cases[] = {
        {"600 x 600, the drawing's budget", DimensionsOfOneBlock(600), -1, 600, 600},
        {"40 x 40, all of them fit", DimensionsOfOneBlock(40), 1600, 40, 40},
        {"40 x 40, budget 1000", DimensionsOfOneBlock(40), 1000, 40, 40},
        {"40 x 40, budget 999", DimensionsOfOneBlock(40), 999, 40, 40},
        {"40 x 40, budget 0", DimensionsOfOneBlock(40), 0, 40, 40},
        {"a polyline of 1000 vertices", blockOf(polyline), 10'000, 50, 1001},
        {"a text of 6400 characters", blockOf(text), 1'000, 50, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cadimport::Drawing d;
        ASSERT_EQ(cadimport::ParseDrawing(c.dxf, d), cadimport::LoadStatus::Ok);
        const long long budget = c.budget >= 0 ? c.budget : cadimport::DimensionCopyBudgetFor(c.dxf.size());
        cadimport::BuildLayerOutputs(d, budget);
        if (c.budget < 0) {  // the drawing passes its budget, which grows with its size
            ASSERT_EQ(budget, cadimport::kDimensionCopyAllowance + static_cast<long long>(c.dxf.size()));
            ASSERT_LT(budget, c.dimensions * c.eachCopies);
        }
        const int groups = static_cast<int>(std::min<long long>(c.dimensions, budget / c.eachCopies));
        const DimensionCopies copied = CopiedByDimensions(d);
        EXPECT_EQ(copied.groups, groups);
        EXPECT_EQ(copied.weight, groups * c.eachCopies);
        EXPECT_LE(copied.weight, budget);
    }
}

// The n x n drawing imports the paths it imports without its dimensions (the line and the
// block's lines through its insert), and is not reported cut short: the dimensions left out lose
// nothing. What it holds at most beyond the drawing without them stays within the copies its
// budget allows (n * n lines would be about 180 MB).
TEST(DxfHatches, DimensionsOfOneBlockGiveThePathsWithoutThem) {
    const std::string withDxf = DimensionsOfOneBlock(1500), withoutDxf = DimensionsOfOneBlock(1500, false);
    size_t peakWith = 0, peakWithout = 0;
    Result with, without;
    {
        vltest::AllocMeter meter;
        with = ImportText(withDxf);
        peakWith = meter.PeakAbove();
    }
    {
        vltest::AllocMeter meter;
        without = ImportText(withoutDxf);
        peakWithout = meter.PeakAbove();
    }
    EXPECT_EQ(with.rc, 0);
    EXPECT_EQ(with.PathCount(), 1501);
    EXPECT_EQ(Written(with), Written(without));
    const size_t copies = static_cast<size_t>(cadimport::DimensionCopyBudgetFor(withDxf.size()));
    EXPECT_LE(peakWith, peakWithout + 2 * copies * sizeof(cadimport::LineEntity));
}

// Hostile boundaries are read within what follows them: counts bound what is kept, never what is
// allocated; the entities after them import as usual.
TEST(DxfHatches, HostileBoundariesKeepWhatFollows) {
    for (const HostileHatch& c : HostileHatches()) {
        SCOPED_TRACE(c.name);
        const std::string dxf = Drawing(c.entity + "|0|LINE|8|0|10|1|20|1|11|2|21|2");
        cadimport::Drawing d;
        ASSERT_EQ(cadimport::ParseDrawing(dxf, d), cadimport::LoadStatus::Ok);
        const cadimport::HatchEntity& h = OnlyHatch(d, "0");
        int vertices = 0, splineValues = 0;
        for (const auto& loop : h.loops) vertices += static_cast<int>(loop.v.size());
        for (const auto& s : h.splines) splineValues += static_cast<int>(s.control.size() + s.knots.size());
        EXPECT_EQ(static_cast<int>(h.loops.size()), c.loops);
        EXPECT_EQ(vertices, c.vertices);
        EXPECT_EQ(static_cast<int>(h.lines.size()), c.lines);
        EXPECT_EQ(static_cast<int>(h.arcs.size()), c.arcs);
        EXPECT_EQ(static_cast<int>(h.ellipses.size()), c.ellipses);
        EXPECT_EQ(static_cast<int>(h.splines.size()), c.splines);
        EXPECT_LE(splineValues, c.splineValuesAtMost);
        Result r = ImportText(dxf, 0, Kit());
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(FirstXs(r), std::vector<double>{1});
    }
    // A DIMENSION naming a block there is not: an item without a group, and no path.
    for (const NamedDxf& f : HatchDimensionDrawings()) {
        SCOPED_TRACE(f.name);
        Result r = ImportText(f.dxf, 0, Kit());
        EXPECT_EQ(r.rc, 0);
        EXPECT_GE(r.PathCount(), 1);
    }
}
