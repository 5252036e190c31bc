// The geometry every tool shares: resizing by a handle, the handle cells, the rotation angle.
#include <gtest/gtest.h>

#include "canvas/CommandFixture.h"
#include "canvas/core/tools/Tool.h"
#include "canvas/core/tools/ToolSelect.h"

namespace {

using canvas::HandleSnap;
using canvastest::RectNear;

struct SResizeCase {
    const char* name;
    RectF rect;
    int handle;
    float dx, dy;
    RectF want;
};

TEST(ToolGeometry, ResizeRectByHandle) {
    const SResizeCase cases[] = {
        // The width rules (8 / 10 > 3 / 5): the bottom edge stays.
        {"CornerKeepsProportions", {0, 0, 10, 5}, 0, 2, 2, {2, 1, 8, 4}},
        {"EdgeIsNeverProportional", {0, 0, 10, 5}, 1, 0, 2, {0, 2, 10, 3}},
        // The height rules: the left edge stays for handle 8.
        {"BottomRightHeightRules", {0, 0, 10, 5}, 8, 0, 5, {0, 0, 20, 10}},
        {"CentreUnchanged", {0, 0, 10, 5}, 4, 3, 3, {0, 0, 10, 5}},
        {"NoHandleUnchanged", {0, 0, 10, 5}, -1, 3, 3, {0, 0, 10, 5}},
        {"OutOfRangeUnchanged", {0, 0, 10, 5}, 9, 3, 3, {0, 0, 10, 5}},
        // A horizontal line stretched along its length keeps its zero height.
        {"FlatLineStretched", {0, 0, 10, 0}, 5, 5, 0, {0, 0, 15, 0}},
        {"FlatLineByCorner", {0, 0, 10, 0}, 8, 5, 0, {0, 0, 15, 0}},
        // Across the opposite edge: no proportions, a negative width comes back.
        {"AcrossTheOppositeEdge", {0, 0, 10, 5}, 2, -12, 0, {0, 0, -2, 5}},
    };
    for (const SResizeCase& c : cases) {
        RectF got = canvas::ResizeRectByHandle(c.handle, HandleSnap(), c.rect.X, c.rect.Y, c.rect.Width,
                                               c.rect.Height, c.dx, c.dy);
        EXPECT_TRUE(RectNear(got, c.want)) << c.name;
    }
}

TEST(ToolGeometry, ResizeSnapsOnlyTheMovedEdges) {
    std::vector<int> asked;
    HandleSnap snap = [&](int type, double v) {
        asked.push_back(type);
        return type == canvas::ATTACH_RIGHT ? 12.0 : v;
    };
    RectF got = canvas::ResizeRectByHandle(5, snap, 0, 0, 10, 5, 1.5f, 0);
    EXPECT_TRUE(RectNear(got, RectF(0, 0, 12, 5)));
    EXPECT_EQ(asked, std::vector<int>{canvas::ATTACH_RIGHT});
}

struct SHitCase {
    const char* name;
    Rect rect;
    int px, py;
    bool cornersOnly;
    int want;
};

TEST(ToolGeometry, HitTestHandleHalfOpenLowestIndexFirst) {
    const SHitCase cases[] = {
        {"TopLeftCell", {100, 100, 40, 20}, 94, 94, false, 0},
        {"RightBorderOfCellIsOutside", {100, 100, 40, 20}, 100, 94, false, -1},
        {"BottomBorderOfCellIsOutside", {100, 100, 40, 20}, 94, 100, false, -1},
        {"TopEdgeCell", {100, 100, 40, 20}, 117, 99, false, 1},
        {"CentreIsTwelvePixels", {100, 100, 40, 20}, 114, 104, false, 4},
        {"BottomRight", {100, 100, 40, 20}, 145, 125, false, 8},
        {"EdgeSkippedCornersOnly", {100, 100, 40, 20}, 117, 99, true, -1},
        // A point selection: every cell overlaps, the lower index wins.
        {"OverlapLowestIndex", {100, 100, 0, 0}, 98, 95, false, 0},
        {"OverlapEdgeBeforeCorner", {100, 100, 0, 0}, 101, 95, false, 1},
        {"OverlapCornersOnly", {100, 100, 0, 0}, 101, 95, true, 2},
    };
    for (const SHitCase& c : cases)
        EXPECT_EQ(canvas::HitTestHandle(c.rect, c.px, c.py, c.cornersOnly), c.want) << c.name;
}

TEST(ToolGeometry, RotationAngleSense) {
    const PointF c(0, 0);
    struct {
        PointF grab, cur;
        int want;
    } cases[] = {
        {{10, 0}, {0, 10}, 90},    // right to down: clockwise on screen
        {{10, 0}, {0, -10}, 270},  // counterclockwise: -90
        {{10, 0}, {-10, 0}, 180}, {{10, 0}, {10, 0}, 0}, {{10, 0}, {0, 0}, 0},  // a leg of no length
    };
    for (const auto& k : cases) EXPECT_EQ(canvas::RotationAngle(k.grab, c, k.cur), k.want);
}

}  // namespace
