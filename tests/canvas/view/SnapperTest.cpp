// Snapping tables: candidate lines, single values, moving rectangles, guide lines, and the index a
// drag keeps against a fresh gathering of every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "canvas/core/view/Snapper.h"
#include "outside/shape/Shape.h"

using namespace canvas;

namespace {

struct ShapeListHolder {
    CShapeList* list = CShapeList::New();
    ~ShapeListHolder() {
        list->DeleteAll();
        CShapeList::Release(list);
    }
    CShapeVector* AddRect(float x, float y, float w, float h, bool selected = false) {
        auto* s = new CShapeVector();
        s->SetShapeRect(RectF(x, y, w, h));
        s->Select(selected);
        list->Add(ShapePtr(s));
        return s;
    }
};

SSnapSource Source(const CShapeList* shapes, double zoom = 0.1) {
    SSnapSource src;
    src.shapes = shapes;
    src.zoom = zoom;
    return src;
}

int CountType(const SnapLines& lines, int type) {
    int n = 0;
    for (const auto& l : lines) n += l.type == type;
    return n;
}

TEST(Snapper, CollectOrderAndGrid) {
    ShapeListHolder doc;
    doc.AddRect(10, 20, 30, 40);
    SnapLines lines;
    CollectSnapLines(doc.list, lines, TRUE, TRUE, 10.0, 25.0f, 15.0f);
    // canvas left/top, 6 box lines + 4 path-end lines, grid x 10, 20 and y 10, canvas right/bottom
    ASSERT_EQ(lines.size(), 2u + 10u + 3u + 2u);
    EXPECT_EQ(lines[0].type, ATTACH_LEFT);
    EXPECT_EQ(lines[1].type, ATTACH_TOP);
    EXPECT_EQ(lines[2].type, ATTACH_LEFT);
    EXPECT_DOUBLE_EQ(lines[2].pos, 10.0);
    EXPECT_DOUBLE_EQ(lines[3].pos, 40.0);
    EXPECT_DOUBLE_EQ(lines[6].pos, 25.0);  // centre x
    EXPECT_DOUBLE_EQ(lines[12].pos, 10.0);
    EXPECT_DOUBLE_EQ(lines[13].pos, 20.0);
    EXPECT_EQ(lines[13].type, ATTACH_VCENTER);
    EXPECT_EQ(lines[14].type, ATTACH_HCENTER);
    EXPECT_EQ(lines.back().type, ATTACH_BOTTOM);
    EXPECT_DOUBLE_EQ(lines.back().pos, 15.0);
    for (const auto& l : lines) EXPECT_EQ(l.pos, l.pos2);

    // One axis: only vertical shape lines, canvas edges of both axes.
    CollectSnapLinesOneAxis(doc.list, lines, TRUE, FALSE, 10.0, ATTACH_LEFT, 25.0f, 15.0f);
    EXPECT_EQ(CountType(lines, ATTACH_TOP), 1);
    EXPECT_EQ(CountType(lines, ATTACH_HCENTER), 0);
    EXPECT_EQ(CountType(lines, ATTACH_RIGHT), 2);

    // A selected shape gives nothing unless asked.
    doc.list->EditShape(0)->Select(TRUE);
    CollectSnapLines(doc.list, lines, FALSE, FALSE, 10.0, 25.0f, 15.0f);
    EXPECT_EQ(lines.size(), 4u);
}

// A step of 0 or below (or one too fine to be a grid) gives no grid lines and never loops.
TEST(Snapper, BadGridStepsGiveNoGrid) {
    SnapLines lines;
    for (double step : {0.0, -5.0, 1e-30}) {
        CollectSnapLines(nullptr, lines, TRUE, TRUE, step, 900.0f, 600.0f);
        EXPECT_EQ(lines.size(), 4u) << step;
    }
}

// Grid lines take part while the grid is shown, and only with snapping to shapes on: without it
// the canvas edges and guide lines are the only candidates.
TEST(Snapper, GridLinesOnlyWhileTheGridIsShownAndShapesSnap) {
    SSnapSource src = Source(nullptr, 0.1);
    src.width = 25.0f;
    src.height = 15.0f;
    SnapLines lines;
    GatherSnapLines(src, SSnapOptions{1, 1}, lines);
    EXPECT_EQ(CountType(lines, ATTACH_VCENTER), 0);
    src.showGrid = 1;
    GatherSnapLines(src, SSnapOptions{1, 1}, lines);
    EXPECT_EQ(CountType(lines, ATTACH_VCENTER), 2);
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_VCENTER, SSnapOptions{1, 1}, 10.3), 10.0);
    GatherSnapLines(src, SSnapOptions{0, 1}, lines);  // drawing: no grid
    EXPECT_EQ(CountType(lines, ATTACH_VCENTER), 0);
    src.attachShape = 0;
    GatherSnapLines(src, SSnapOptions{1, 1}, lines);
    EXPECT_EQ(lines.size(), 4u);  // the canvas edges
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_VCENTER, SSnapOptions{1, 1}, 10.3), 10.3);
}

TEST(Snapper, SnapValueSixPixels) {
    ShapeListHolder doc;
    doc.AddRect(100, 100, 50, 50);
    SSnapSource src = Source(doc.list, 0.1);
    SSnapOptions opt;
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_LEFT, opt, 100.64), 100.0);
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_LEFT, opt, 100.66), 100.66);
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_LEFT, opt, 99.36), 100.0);
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_TOP, opt, 149.5), 150.0);
    // A horizontal coordinate never snaps to vertical lines.
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_TOP, opt, 125.2), 125.0);  // box centre y
    src.attachShape = 0;
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_LEFT, opt, 100.3), 100.3);
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_LEFT, opt, 0.3), 0.0);
}

TEST(Snapper, RectSnapsToCanvasEdgeWithoutShapesOrGuides) {
    SSnapSource src = Source(nullptr, 0.1);
    src.attachShape = 0;
    src.attachLine = 0;
    SnapLines snapped;
    RectF r = SnapRect(src, SSnapOptions{0, 1}, &snapped, 0.4f, 30.0f, 20.0f, 10.0f);
    EXPECT_FLOAT_EQ(r.X, 0.0f);
    EXPECT_FLOAT_EQ(r.Y, 30.0f);
    EXPECT_FLOAT_EQ(r.Width, 20.0f);
    ASSERT_EQ(snapped.size(), 1u);
    EXPECT_EQ(snapped[0].type, ATTACH_LEFT);
}

TEST(Snapper, EdgeGapOfTheTool) {
    EXPECT_DOUBLE_EQ(GetEdgeGap(true, 0, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(GetEdgeGap(true, 3, 2.0), 1.0);
    EXPECT_DOUBLE_EQ(GetEdgeGap(true, 13, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(GetEdgeGap(true, 17, 2.0), 1.0);
    EXPECT_DOUBLE_EQ(GetEdgeGap(true, 40, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(GetEdgeGap(false, 3, 2.0), 2.0);

    ShapeListHolder doc;
    doc.AddRect(50, 200, 30, 30);
    SSnapSource src = Source(doc.list, 0.1);
    src.edgeGap = GetEdgeGap(true, 0, 2.0);
    // Moving left: the right edge comes near 48 first.
    RectF r = SnapRect(src, SSnapOptions{0, 1}, nullptr, 27.7f, 100.0f, 20.0f, 10.0f);
    EXPECT_FLOAT_EQ(r.X + r.Width, 48.0f);
    // Passing over: the left edge near 48.
    r = SnapRect(src, SSnapOptions{0, 1}, nullptr, 48.3f, 100.0f, 20.0f, 10.0f);
    EXPECT_FLOAT_EQ(r.X, 48.0f);
    // A drawing tool keeps 1 mm.
    src.edgeGap = GetEdgeGap(true, 3, 2.0);
    r = SnapRect(src, SSnapOptions{0, 1}, nullptr, 48.7f, 100.0f, 20.0f, 10.0f);
    EXPECT_FLOAT_EQ(r.X, 49.0f);
}

// A rectangle left of a line snaps as far as one right of it (6 pixels either way).
TEST(Snapper, NegativeOffsetsRoundLikePositiveOnes) {
    ShapeListHolder doc;
    doc.AddRect(100, 300, 10, 10);
    SSnapSource src = Source(doc.list, 0.1);
    SSnapOptions opt{0, 1};
    struct Case {
        float x;
        float expect;
    } cases[] = {{100.64f, 100.0f}, {100.66f, 100.66f}, {99.36f, 100.0f}, {99.34f, 99.34f}};
    for (const Case& c : cases) {
        RectF r = SnapRect(src, opt, nullptr, c.x, 150.0f, 3.0f, 3.0f);
        EXPECT_NEAR(r.X, c.expect, 1e-4) << c.x;
    }
}

TEST(Snapper, AlignFlags) {
    ShapeListHolder doc;
    doc.AddRect(50, 50, 20, 20);
    SSnapSource src = Source(doc.list, 0.1);
    int flags[6];
    ComputeAlignFlags(src, SSnapOptions{0, 1}, flags, 50.0f, 70.0f, 7.0f, 7.0f);
    EXPECT_EQ(flags[0], 1);  // left on the box's left
    EXPECT_EQ(flags[3], 1);  // top on the box's bottom
    EXPECT_EQ(flags[1] + flags[2] + flags[4] + flags[5], 0);
    ComputeAlignFlags(src, SSnapOptions{0, 1}, flags, 55.0f, 200.0f, 10.0f, 10.0f);
    EXPECT_EQ(flags[1], 1);  // centre x 60 on the box centre
}

// A document of many kinds of outline: rectangles on a coarse lattice (many equal coordinates, so
// many ties), scattered rectangles and ellipses (some off the canvas, some selected), open paths
// whose ends give lines of their own, a shape of no size.
void AddVariedShapes(ShapeListHolder& doc) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> px(-30.0f, 930.0f), py(-30.0f, 630.0f), size(0.5f, 40.0f);
    for (int i = 0; i < 40; ++i)
        doc.AddRect(static_cast<float>(i % 8) * 50.0f, static_cast<float>(i / 8) * 40.0f, 20, 10, i % 7 == 0);
    for (int i = 0; i < 80; ++i) {
        RectF r(px(rng), py(rng), size(rng), size(rng));
        auto* s = new CShapeVector();
        if (i % 3 == 0)
            s->SetShapeEllipse(r);
        else
            s->SetShapeRect(r);
        s->Select(i % 5 == 0);
        doc.list->Add(ShapePtr(s));
    }
    for (int i = 0; i < 30; ++i) {
        GraphicsPath path;
        path.AddLine(px(rng), py(rng), px(rng), py(rng));
        path.AddLine(px(rng), py(rng), px(rng), py(rng));
        auto* s = new CShapeVector();
        s->SetPath(&path);
        s->Select(i % 4 == 0);
        doc.list->Add(ShapePtr(s));
    }
    doc.AddRect(333.3f, 222.2f, 0, 0);
}

bool SameFloat(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The index a drag keeps answers every snap exactly as gathering all lines afresh: the same
// value, the same moved rectangle with the same lines reported, the same alignment flags, over
// sources with and without shapes, grid, guide lines and edge gap, at several zooms, for moves
// swept across the canvas and placed on, beside, just inside and just outside the 6-pixel reach
// of lines, half-way between lines, and at coordinates off the number line.
TEST(Snapper, IndexAnswersAsAFullGathering) {
    ShapeListHolder doc;
    AddVariedShapes(doc);
    AttachLineArray guides;
    PushAttachLine(guides, ATTACH_VCENTER, 123.4);
    PushAttachLine(guides, ATTACH_HCENTER, 200.0);  // on a lattice row
    PushAttachLine(guides, ATTACH_VCENTER, 100.0);  // on a lattice column
    struct Setup {
        int attachShape, attachLine, showGrid;
        double gridStep, zoom, edgeGap;
        SSnapOptions options;
    } setups[] = {
        {1, 1, 0, 10.0, 0.1, 0.0, {1, 0}},  {1, 1, 1, 10.0, 0.1, 2.0, {1, 0}},
        {1, 0, 1, 7.3, 0.037, 1.0, {1, 1}}, {1, 1, 0, 10.0, 1.0, 2.5, {0, 1}},
        {0, 1, 1, 10.0, 0.5, 0.0, {1, 1}},  {0, 0, 0, 10.0, 0.1, 2.0, {1, 0}},
        {1, 1, 1, 2.0, 0.013, 0.5, {1, 0}}, {1, 1, 1, 10.0, 2.5, 1.0, {1, 1}},
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Setup& st : setups) {
        SSnapSource src = Source(doc.list, st.zoom);
        src.attachShape = st.attachShape;
        src.attachLine = st.attachLine;
        src.showGrid = st.showGrid;
        src.gridStep = st.gridStep;
        src.edgeGap = st.edgeGap;
        src.guides = &guides;
        CSnapIndex index;
        index.Build(src, st.options);
        SnapLines all;
        GatherSnapLines(src, st.options, all);
        ASSERT_EQ(index.Lines().size(), all.size());

        // Moves: a sweep, then rectangles placed against sampled lines.
        struct Move {
            float x, y, w, h;
        };
        std::vector<Move> moves;
        for (int i = 0; i < 120; ++i)
            moves.push_back(
                {-20.0f + i * 7.77f, -15.0f + i * 5.17f, 4.0f + (i % 5) * 7.3f, 2.0f + (i % 3) * 11.1f});
        const double px = st.zoom;
        const double offsets[] = {0.0,       0.2 * px, -0.2 * px, 6.4 * px,   -6.4 * px,  6.5 * px,
                                  -6.5 * px, 6.6 * px, -6.6 * px, st.edgeGap, -st.edgeGap};
        const size_t stride = std::max<size_t>(1, all.size() / 30);
        for (size_t li = 0; li < all.size(); li += stride) {
            const double p = all[li].pos;
            for (double off : offsets) {
                float v = static_cast<float>(p + off);
                moves.push_back({v, v, 10.0f, 6.0f});
                moves.push_back({v - 10.0f, v - 6.0f, 10.0f, 6.0f});  // far edges on the line
                moves.push_back({v - 5.0f, v - 3.0f, 10.0f, 6.0f});   // centres on the line
            }
            if (li + 1 < all.size()) {
                // Half-way between two lines: equal distances either way.
                float mid = static_cast<float>((p + all[li + 1].pos) / 2);
                moves.push_back({mid, mid, static_cast<float>(std::fabs(all[li + 1].pos - p)), 0.0f});
            }
        }
        moves.push_back({nan, 10.0f, 5.0f, 5.0f});
        moves.push_back({10.0f, inf, 5.0f, 5.0f});
        moves.push_back({10.0f, 10.0f, inf, nan});

        for (const Move& m : moves) {
            SCOPED_TRACE(testing::Message() << "zoom " << st.zoom << " gap " << st.edgeGap << " move " << m.x
                                            << "," << m.y << " " << m.w << "x" << m.h);
            // One coordinate of each orientation, the kinds taken in turn.
            const int kinds[3][2] = {
                {ATTACH_LEFT, ATTACH_TOP}, {ATTACH_RIGHT, ATTACH_BOTTOM}, {ATTACH_VCENTER, ATTACH_HCENTER}};
            for (int type : kinds[(&m - moves.data()) % 3]) {
                double v = IsVerticalKind(type) ? m.x : m.y;
                ASSERT_TRUE(SameFloat(index.SnapValue(type, v, st.zoom), SnapValue(src, type, st.options, v)))
                    << "type " << type;
            }
            SnapLines gotLines, wantLines;
            RectF got = index.SnapRect(&gotLines, m.x, m.y, m.w, m.h, st.zoom, st.edgeGap);
            RectF want = SnapRect(src, st.options, &wantLines, m.x, m.y, m.w, m.h);
            ASSERT_TRUE(SameFloat(got.X, want.X) && SameFloat(got.Y, want.Y)) << got.X << "," << got.Y;
            ASSERT_EQ(gotLines.size(), wantLines.size());
            for (size_t i = 0; i < gotLines.size(); ++i) {
                EXPECT_EQ(gotLines[i].type, wantLines[i].type);
                EXPECT_EQ(gotLines[i].pos, wantLines[i].pos);
            }
            int gotFlags[6], wantFlags[6];
            index.ComputeAlignFlags(gotFlags, m.x, m.y, m.w, m.h, st.edgeGap);
            ComputeAlignFlags(src, st.options, wantFlags, m.x, m.y, m.w, m.h);
            for (int i = 0; i < 6; ++i) ASSERT_EQ(gotFlags[i], wantFlags[i]) << "flag " << i;
        }
    }
}

// The index knows when its source has changed under it: options, switches, grid step, canvas
// size, the shapes given and the guide lines (added, moved or removed) all call for a rebuild;
// the zoom and the edge gap do not (they are applied per snap).
TEST(Snapper, IndexSeesItsSourceChange) {
    ShapeListHolder doc;
    doc.AddRect(100, 100, 50, 50);
    ShapeListHolder other;
    AttachLineArray guides;
    PushAttachLine(guides, ATTACH_VCENTER, 300.0);
    SSnapSource src = Source(doc.list, 0.1);
    src.guides = &guides;
    const SSnapOptions opt{1, 0};
    CSnapIndex index;
    EXPECT_FALSE(index.Matches(src, opt));
    index.Build(src, opt);
    EXPECT_TRUE(index.Matches(src, opt));
    EXPECT_DOUBLE_EQ(index.SnapValue(ATTACH_LEFT, 300.3, 0.1), 300.0);

    SSnapSource zoomed = src;
    zoomed.zoom = 0.01;
    zoomed.edgeGap = 3.0;
    EXPECT_TRUE(index.Matches(zoomed, opt));
    EXPECT_DOUBLE_EQ(index.SnapValue(ATTACH_LEFT, 300.3, 0.01), 300.3);  // 30 pixels away now

    struct Change {
        const char* what;
        void (*apply)(SSnapSource&, SSnapOptions&);
    } changes[] = {
        {"grid option", [](SSnapSource&, SSnapOptions& o) { o.grid = 0; }},
        {"selected option", [](SSnapSource&, SSnapOptions& o) { o.includeSelected = 1; }},
        {"shape switch", [](SSnapSource& s, SSnapOptions&) { s.attachShape = 0; }},
        {"line switch", [](SSnapSource& s, SSnapOptions&) { s.attachLine = 0; }},
        {"grid shown", [](SSnapSource& s, SSnapOptions&) { s.showGrid = 1; }},
        {"grid step", [](SSnapSource& s, SSnapOptions&) { s.gridStep = 5.0; }},
        {"width", [](SSnapSource& s, SSnapOptions&) { s.width = 800.0f; }},
        {"height", [](SSnapSource& s, SSnapOptions&) { s.height = 500.0f; }},
        {"no guides", [](SSnapSource& s, SSnapOptions&) { s.guides = nullptr; }},
    };
    for (const Change& c : changes) {
        SSnapSource s = src;
        SSnapOptions o = opt;
        c.apply(s, o);
        EXPECT_FALSE(index.Matches(s, o)) << c.what;
    }
    SSnapSource s = src;
    s.shapes = other.list;
    EXPECT_FALSE(index.Matches(s, opt));

    guides[0]->pos = 310.0;  // a guide line dragged
    EXPECT_FALSE(index.Matches(src, opt));
    index.Build(src, opt);
    EXPECT_DOUBLE_EQ(index.SnapValue(ATTACH_LEFT, 310.3, 0.1), 310.0);
    EXPECT_DOUBLE_EQ(index.SnapValue(ATTACH_LEFT, 300.3, 0.1), 300.3);
    PushAttachLine(guides, ATTACH_HCENTER, 50.0);
    EXPECT_FALSE(index.Matches(src, opt));
    index.Build(src, opt);
    FreeAttachLines(guides);
    EXPECT_FALSE(index.Matches(src, opt));
    index.Build(src, opt);
    EXPECT_TRUE(index.Matches(src, opt));
    index.Clear();
    EXPECT_FALSE(index.Matches(src, opt));
}

TEST(Snapper, GuideLines) {
    AttachLineArray guides;
    PushAttachLine(guides, ATTACH_VCENTER, 100.0);
    PushAttachLine(guides, ATTACH_HCENTER, 40.0);
    EXPECT_EQ(FindGuideLineAt(100.3f, 0.0f, 0.1, guides), 0);
    EXPECT_EQ(FindGuideLineAt(100.4f, 0.0f, 0.1, guides), -1);
    EXPECT_EQ(FindGuideLineAt(500.0f, 40.2f, 0.1, guides), 1);
    EXPECT_EQ(FindGuideLineAt(100.0f, 0.0f, 0.0, guides), -1);

    // Guide lines join the candidates only with attach line on.
    SSnapSource src = Source(nullptr, 0.1);
    src.guides = &guides;
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_LEFT, SSnapOptions{}, 100.5), 100.0);
    src.attachLine = 0;
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_LEFT, SSnapOptions{}, 100.5), 100.5);

    SAttachLine other;
    EXPECT_EQ(RemoveGuideLine(guides, &other), 0);
    EXPECT_EQ(RemoveGuideLine(guides, nullptr), 0);
    EXPECT_EQ(RemoveGuideLine(guides, guides[0].get()), 1);
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_EQ(guides[0]->type, ATTACH_HCENTER);
    FreeAttachLines(guides);
    EXPECT_TRUE(guides.empty());
    EXPECT_TRUE(IsVerticalKind(ATTACH_RIGHT));
    EXPECT_FALSE(IsVerticalKind(ATTACH_BOTTOM));
}

}  // namespace
