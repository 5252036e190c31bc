// The generator dialog's geometry: its size on the work area, the tab strip's layout table and
// where the preview puts the drawing.
#include <gtest/gtest.h>

#include "content/joinerkit/core/DialogLayout.h"

using namespace joinerkit;

TEST(DialogLayout, SizeOnTheWorkArea) {
    struct SCase {
        int w, h;
        Rect want;
    };
    const SCase cases[] = {
        {1920, 1080, Rect(192, 108, 1536, 864)},
        {1280, 800, Rect(128, 0, 1024, 800)},  // 640 is below 720: the whole height
        {1000, 900, Rect(100, 0, 800, 900)},   // 720 exactly stays
    };
    for (const SCase& c : cases) {
        const Rect r = DialogRect(c.w, c.h);
        EXPECT_EQ(r.X, c.want.X);
        EXPECT_EQ(r.Width, c.want.Width);
        EXPECT_EQ(r.Height, c.h == 900 ? 720 : c.want.Height);
        EXPECT_EQ(r.Y, c.h == 900 ? 90 : c.want.Y);
    }
    const SDialogChildren k = LayoutDialog(Rect(0, 0, 1000, 700), 300);
    EXPECT_EQ(k.tabStrip.Width, 430);
    EXPECT_EQ(k.tabStrip.Height, 650);
    EXPECT_EQ(k.okButton.Y, 660);
    EXPECT_EQ(k.okButton.Width, 410);
    EXPECT_EQ(k.preview.X, 440);
    EXPECT_EQ(k.preview.Width, 550);
    EXPECT_EQ(k.preview.Height, 680);
}

TEST(DialogLayout, TabStripTable) {
    const Rect client(0, 10, 400, 300);  // left 0, top 10, right 400, bottom 310
    struct SCase {
        int side;
        Rect band, first, second, page;
    };
    const SCase cases[] = {
        {kTabTop, Rect(0, 10, 400, 40), Rect(0, 10, 130, 40), Rect(130, 10, 130, 40), Rect(0, 50, 400, 260)},
        {kTabLeft, Rect(0, 10, 130, 300), Rect(0, 11, 130, 40), Rect(0, 51, 130, 40),
         Rect(131, 10, 269, 300)},
        {kTabRight, Rect(270, 10, 130, 300), Rect(270, 10, 130, 40), Rect(270, 50, 130, 40),
         Rect(0, 10, 270, 300)},
        {kTabBottom, Rect(0, 270, 400, 40), Rect(0, 270, 130, 40), Rect(130, 270, 130, 40),
         Rect(0, 10, 400, 260)},
    };
    auto same = [](const Rect& a, const Rect& b) {
        return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.side);
        const STabLayout l = LayoutTabs(client, c.side, 130, 40, 3);
        EXPECT_TRUE(same(l.band, c.band));
        ASSERT_EQ(l.tabs.size(), 3u);
        EXPECT_TRUE(same(l.tabs[0], c.first));
        EXPECT_TRUE(same(l.tabs[1], c.second));
        EXPECT_TRUE(same(l.page, c.page));
    }
    // Tabs on the left, 130 x 40: the third spans T + 81 to T + 121; below it nothing is hit.
    const STabLayout l = LayoutTabs(client, kTabLeft, 130, 40, 3);
    EXPECT_EQ(l.tabs[2].Y, 10 + 81);
    EXPECT_EQ(l.tabs[2].GetBottom(), 10 + 121);
    EXPECT_EQ(HitTestTabs(l.tabs, 5, 10 + 120), 2);
    EXPECT_EQ(HitTestTabs(l.tabs, 5, 10 + 121), -1);
    EXPECT_EQ(HitTestTabs(l.tabs, 5, 10), -1);  // the first tab starts one pixel down
    EXPECT_EQ(HitTestTabs(l.tabs, 5, 11), 0);
}

TEST(DialogLayout, PreviewCentresTheDrawing) {
    const auto p = PlacePreview(RectF(0, 0, 200, 100), Rect(10, 40, 400, 400));
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->scale, 0.5);
    EXPECT_EQ(p->originX, 10);
    EXPECT_EQ(p->originY, 40 + 100);
    const auto line = PlacePreview(RectF(0, 0, 100, 0), Rect(0, 0, 100, 50));
    ASSERT_TRUE(line);  // a flat drawing still has a scale
    EXPECT_EQ(line->originY, 25);
    EXPECT_FALSE(PlacePreview(RectF(0, 0, 0, 0), Rect(0, 0, 100, 100)));   // nothing to draw
    EXPECT_FALSE(PlacePreview(RectF(0, 0, 10, 10), Rect(0, 0, 0, 100)));   // no room
    EXPECT_FALSE(PlacePreview(RectF(0, 0, 10, 10), Rect(0, 0, 100, -5)));  // no room
}
