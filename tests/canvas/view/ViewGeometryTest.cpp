// Zoom, scroll square, fits and ruler rules of a document's view.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/core/view/ViewGeometry.h"

using namespace canvas;

namespace {

SViewState View(int cw, int ch, double zoom = 1.0) {
    SViewState s;
    s.clientW = cw;
    s.clientH = ch;
    s.zoom = zoom;
    return s;
}

TEST(ViewGeometry, PageAndScrollSquare) {
    SViewState s = View(1000, 800);
    EXPECT_EQ(ScrollSquare(1.0), 100000);
    Rect page = PageRect(s);
    EXPECT_EQ(page.X, 49550);
    EXPECT_EQ(page.Y, 49700);
    EXPECT_EQ(page.Width, 900);
    CenterScroll(s);
    EXPECT_EQ(s.scrollX, 49500);
    EXPECT_EQ(s.scrollY, 49600);
    Point p = MmToPixel(s, 10.0f, 20.0f);
    EXPECT_EQ(p.X, 49550 - 49500 + 10);
    PointF back = PixelToMm(s, p.X, p.Y);
    EXPECT_FLOAT_EQ(back.X, 10.0f);
    EXPECT_FLOAT_EQ(back.Y, 20.0f);
}

TEST(ViewGeometry, ZoomInChainStopsAtTheSmallestZoom) {
    SViewState s = View(1200, 800);
    CenterScroll(s);
    int accepted = 0;
    while (ZoomIn(s)) ++accepted;
    EXPECT_EQ(accepted, 17);
    EXPECT_NEAR(s.zoom, 0.001015, 1e-6);
    SViewState before = s;
    EXPECT_FALSE(ZoomIn(s));
    EXPECT_EQ(s.zoom, before.zoom);
    EXPECT_EQ(s.scrollX, before.scrollX);
}

TEST(ViewGeometry, ZoomKeepsThePointUnderTheCursor) {
    SViewState s = View(1200, 800);
    FitCanvasWidth(s);
    PointF before = PixelToMm(s, 300, 200);
    ASSERT_TRUE(ZoomInAt(s, 300, 200));
    PointF after = PixelToMm(s, 300, 200);
    EXPECT_NEAR(after.X, before.X, s.zoom);
    EXPECT_NEAR(after.Y, before.Y, s.zoom);
    ASSERT_TRUE(WheelZoom(s, -120, 300, 200));  // a notch back out
    EXPECT_NEAR(PixelToMm(s, 300, 200).X, before.X, s.zoom * 1.5);
}

TEST(ViewGeometry, ZoomOutLimit) {
    SViewState s = View(1200, 800, 2.0);
    EXPECT_DOUBLE_EQ(ZoomOutLimit(s), 3.0);
    EXPECT_TRUE(ZoomOutAt(s, 600, 400));
    EXPECT_DOUBLE_EQ(s.zoom, 3.0);
    SViewState before = s;
    EXPECT_FALSE(ZoomOutAt(s, 600, 400));
    EXPECT_EQ(s.zoom, before.zoom);
    EXPECT_EQ(s.scrollY, before.scrollY);
}

TEST(ViewGeometry, ZoomCommands) {
    SViewState s = View(1200, 800, 0.5);
    EXPECT_TRUE(SetZoomPercent(s, 100 / 100.0));
    EXPECT_DOUBLE_EQ(s.zoom, 1.0);
    EXPECT_EQ(s.scrollX, (100000 - 1200) / 2);
    EXPECT_FALSE(SetZoomPercent(s, 0.0));
    EXPECT_FALSE(SetZoomPercent(s, -0.5));
    EXPECT_DOUBLE_EQ(s.zoom, 1.0);
    s.zoom = 0.3;
    EXPECT_EQ(GetZoomPercent(s), 333);
    s.zoom = 0.5;
    EXPECT_TRUE(ZoomActual(s));
    EXPECT_DOUBLE_EQ(s.zoom, 1.0);
    // A limit below 1 (a large client for the page) refuses the actual size.
    SViewState big = View(8000, 8000, 0.3);
    EXPECT_LT(ZoomOutLimit(big), 1.0);
    EXPECT_FALSE(ZoomActual(big));
    EXPECT_DOUBLE_EQ(big.zoom, 0.3);
    // Wheel delta 0 zooms in.
    SViewState w = View(1200, 800);
    EXPECT_TRUE(WheelZoom(w, 0, 10, 10));
    EXPECT_NEAR(w.zoom, 1.0 / 1.5, 1e-12);
}

TEST(ViewGeometry, Fits) {
    SViewState s = View(1240, 720);
    EXPECT_TRUE(FitCanvasWidth(s));
    EXPECT_DOUBLE_EQ(s.zoom, 900.0 / 1000.0);
    EXPECT_EQ(PageRect(s).Y, kFitWidthTop);

    EXPECT_TRUE(FitCanvasHeight(s));
    EXPECT_DOUBLE_EQ(s.zoom, 1.0);  // 600 / (720 - 120)
    EXPECT_TRUE(FitCanvas(s));
    EXPECT_DOUBLE_EQ(s.zoom, 1.0);  // max(600 / 600, 900 / 1000)

    // Shapes: nothing without shapes; one shape's box lands in the client's centre.
    SViewState e = s;
    EXPECT_FALSE(FitShapes(e, false, RectF()));
    EXPECT_EQ(e.zoom, s.zoom);
    RectF box(100, 50, 200, 100);
    ASSERT_TRUE(FitShapes(s, true, box));
    EXPECT_DOUBLE_EQ(s.zoom, 200.0 / 1000.0);
    Rect r = MmToPixelRect(s, box.X, box.Y, box.Width, box.Height);
    EXPECT_NEAR(r.X + r.Width / 2.0, 620, 1.0);
    EXPECT_NEAR(r.Y + r.Height / 2.0, 360, 1.0);
}

TEST(ViewGeometry, ScrollCodes) {
    SViewState s = View(1000, 800);
    CenterScroll(s);
    int y = s.scrollY;
    EXPECT_FALSE(OnScrollCode(s, true, 4, 10));  // thumb position: nothing
    EXPECT_EQ(s.scrollY, y);
    EXPECT_TRUE(OnScrollCode(s, true, 5, 1234));  // thumb track
    EXPECT_EQ(s.scrollY, 1234);
    EXPECT_TRUE(OnScrollCode(s, true, 1, 0));
    EXPECT_EQ(s.scrollY, 1234 + 40);
    EXPECT_TRUE(OnScrollCode(s, false, 2, 0));
    EXPECT_EQ(s.scrollX, 49500 - 1000);
    EXPECT_TRUE(ScrollViewTo(s, true, 1, 0));
    EXPECT_EQ(s.scrollX, 100000 - 1000);
    EXPECT_TRUE(ScrollViewTo(s, true, 0, 0));
    EXPECT_EQ(s.scrollX, 0);
    EXPECT_FALSE(ScrollViewTo(s, true, 0, 0));  // no move
    EXPECT_FALSE(ScrollViewTo(s, false, 9, 0));
    SetScrollY(s, -50);
    EXPECT_EQ(s.scrollY, 0);
    SetScrollY(s, 1 << 30);
    EXPECT_EQ(s.scrollY, 100000 - 800);
}

// A client narrower than four pixels, a page of no size or no client never divides by zero.
TEST(ViewGeometry, DegenerateSizesAreSafe) {
    SViewState narrow = View(2, 1, 1.0);
    EXPECT_TRUE(std::isfinite(ZoomOutLimit(narrow)));
    EXPECT_FALSE(FitCanvas(narrow));  // no room for the margins
    EXPECT_FALSE(FitShapesWidth(narrow, true, RectF(0, 0, 10, 10)));

    SViewState flat = View(1200, 800);
    flat.pageW = 0;
    flat.pageH = 0;
    EXPECT_FALSE(FitCanvasHeight(flat));
    EXPECT_FALSE(ZoomOut(flat));
    EXPECT_EQ(PageRect(flat).Width, 0);
    double step = RulerStepForUnit(0.0, 1.0, 1);
    EXPECT_TRUE(std::isfinite(step));
    EXPECT_GT(step, 0.0);

    SViewState none;  // no client
    EXPECT_FALSE(ZoomIn(none));
    EXPECT_FALSE(OnScrollCode(none, true, 1, 0));
    CenterScroll(none);
    EXPECT_EQ(none.scrollX, 0);
}

TEST(ViewGeometry, RulerStepCases) {
    struct Case {
        double r, step;
    } cases[] = {{0.1, 5},   {0.25, 15},    {0.03, 2}, {1.0, 50},
                 {0.012, 1}, {0.0012, 0.1}, {0.02, 1}, {0.00001, 0.001}};
    for (const Case& c : cases) {
        // A page of 1000 pixels drawn at r mm per pixel.
        EXPECT_NEAR(RulerStep(1000 * c.r, 1000, c.r), c.step, 1e-9) << "r = " << c.r;
    }
}

TEST(ViewGeometry, RulerTicksAndLabels) {
    // Origin inside the strip, 10 mm step at 1 pixel per mm: minor ticks every pixel.
    auto ticks = RulerTicks(100, 0, 300, 10.0, 1.0, 1);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks[0].pos, 100);
    EXPECT_TRUE(ticks[0].labelled);
    EXPECT_EQ(ticks[0].value, 0.0);
    int labelled = 0;
    for (const auto& t : ticks) {
        if (t.pos == 155) {
            EXPECT_EQ(t.length, 8);
            EXPECT_DOUBLE_EQ(t.value, 55.0);
        }
        if (t.pos == 90) {
            EXPECT_TRUE(t.labelled);
            EXPECT_EQ(RulerLabel(t.value, 10.0), "-10");
        }
        if (t.pos == 103) {
            EXPECT_EQ(t.length, 5);
        }
        labelled += t.labelled;
    }
    EXPECT_EQ(labelled, 11 + 20);  // 0..-100 and 10..200
    // Origin right of the strip: only negative values; left of it: only positive.
    for (const auto& t : RulerTicks(500, 0, 300, 10.0, 1.0, 1)) EXPECT_LE(t.value, -200.0);
    for (const auto& t : RulerTicks(-500, 0, 300, 10.0, 1.0, 1)) EXPECT_GE(t.value, 500.0);
    EXPECT_EQ(RulerLabel(0.25, 0.5), "0.25");
    EXPECT_STREQ(RulerUnitName(0), "inch");
    EXPECT_STREQ(RulerUnitName(1), "mm");
    EXPECT_STREQ(RulerUnitName(7), "mm");
    // A minor interval below one pixel gives no ticks instead of a flood.
    EXPECT_TRUE(RulerTicks(0, 0, 1000, 1e-9, 1.0, 1).empty());
}

// In inches the step is chosen in inches, so the labelled ticks fall on whole inches.
TEST(ViewGeometry, InchRulerStepsInInches) {
    double zoom = 0.3;  // mm per pixel
    double mmStep = RulerStepForUnit(900, zoom, 1);
    EXPECT_DOUBLE_EQ(mmStep, 15.0);
    double inchStepMm = RulerStepForUnit(900, zoom, 0);
    EXPECT_NEAR(inchStepMm, 25.4, 1e-9);
    auto ticks = RulerTicks(0, -1, 3000, inchStepMm, 1.0 / zoom, 0);
    int checked = 0;
    for (const auto& t : ticks) {
        if (!t.labelled) continue;
        EXPECT_NEAR(t.value, std::round(t.value), 1e-9);
        ++checked;
    }
    EXPECT_GT(checked, 5);
    EXPECT_EQ(RulerLabel(ticks[30].value, inchStepMm / 25.4), "3");
    EXPECT_DOUBLE_EQ(ConvertRulerLength(0, 254.0), 10.0);
    EXPECT_DOUBLE_EQ(ConvertRulerLength(1, 254.0), 254.0);
}

}  // namespace
