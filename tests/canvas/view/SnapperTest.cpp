// Snapping tables: candidate lines, single values, moving rectangles, guide lines.
#include <gtest/gtest.h>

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
        list->AddTail(s);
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
    doc.list->GetShape(0)->Select(TRUE);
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

// The snap-to-grid switch decides whether grid lines take part.
TEST(Snapper, GridFollowsTheSnapToGridSwitch) {
    SSnapSource src = Source(nullptr, 0.1);
    src.width = 25.0f;
    src.height = 15.0f;
    SnapLines lines;
    GatherSnapLines(src, SSnapOptions{1, 1}, lines);
    EXPECT_EQ(CountType(lines, ATTACH_VCENTER), 0);
    src.attachGrid = 1;
    GatherSnapLines(src, SSnapOptions{1, 1}, lines);
    EXPECT_EQ(CountType(lines, ATTACH_VCENTER), 2);
    GatherSnapLines(src, SSnapOptions{0, 1}, lines);  // drawing: no grid
    EXPECT_EQ(CountType(lines, ATTACH_VCENTER), 0);
    src.attachShape = 0;  // the grid still counts without shape snapping
    GatherSnapLines(src, SSnapOptions{1, 1}, lines);
    EXPECT_EQ(CountType(lines, ATTACH_VCENTER), 2);
    EXPECT_DOUBLE_EQ(SnapValue(src, ATTACH_VCENTER, SSnapOptions{1, 1}, 10.3), 10.0);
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
