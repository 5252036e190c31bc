/*
 * Window-free geometry for the generator dialog: the outer rectangle, the places of its children,
 * the tab strip with its hit test, and the preview's scale and origin. Every function works on
 * plain rectangles in pixels.
 */
#include "content/joinerkit/core/DialogLayout.h"

#include <algorithm>
#include <cmath>

namespace joinerkit {

namespace {
constexpr int kMinDialogHeight = 720;
constexpr int kTabColumn = 130;  // the tab strip's band beside the pages
}  // namespace

Rect DialogRect(int workWidth, int workHeight) {
    int height = static_cast<int>(0.8 * workHeight);
    // For a 1920 x 1080 work area the height is 864, the width 1536 and the origin (192, 108). For
    // 1280 x 800 the 640 is below 720, so the height becomes 800 at y 0.
    if (height < kMinDialogHeight) height = workHeight;
    const int width = static_cast<int>(0.8 * workWidth);
    return Rect((workWidth - width) / 2, (workHeight - height) / 2, width, height);
}

SDialogChildren LayoutDialog(const Rect& c, int p) {
    SDialogChildren out;
    // The strip stops 50 px above the bottom. The OK button is 30 px tall and starts 40 px above
    // the bottom, leaving 10 px below it. The preview starts 10 px past the strip's band.
    out.tabStrip = Rect(c.X, c.Y, p + kTabColumn, c.GetBottom() - 50 - c.Y);
    out.okButton = Rect(c.X + 10, c.GetBottom() - 40, p + 110, 30);
    out.preview = Rect(p + 140, c.Y + 10, c.GetRight() - (p + 140) - 10, c.Height - 20);
    return out;
}

STabLayout LayoutTabs(const Rect& c, int side, int tw, int th, int count) {
    const int l = c.X, t = c.Y, r = c.GetRight(), b = c.GetBottom();
    auto box = [](int x0, int y0, int x1, int y1) { return Rect(x0, y0, x1 - x0, y1 - y0); };
    STabLayout out;
    Rect tab;
    int dx = 0, dy = 0;
    switch (side) {
        case kTabTop:
            out.band = box(l, t, r, t + th);
            tab = box(l, t, l + tw, t + th);
            out.page = box(l, t + th, r, b);
            dx = tw;
            break;
        case kTabLeft:
            out.band = box(l, t, l + tw, b);
            // On the left side the tabs start 1 px down and the page starts 1 px right of the
            // band.
            tab = box(l, t + 1, l + tw, t + th + 1);
            out.page = box(l + tw + 1, t, r, b);
            dy = th;
            break;
        case kTabRight:
            out.band = box(r - tw, t, r, b);
            tab = box(r - tw, t, r, t + th);
            out.page = box(l, t, r - tw, b);
            dy = th;
            break;
        case kTabBottom:
            out.band = box(l, b - th, r, b);
            tab = box(l, b - th, l + tw, b);
            out.page = box(l, t, r, b - th);
            dx = tw;
            break;
        default:
            // An unknown side gives no tabs, with band and page both covering the whole client.
            out.band = c;
            out.page = c;
            return out;
    }
    // The tabs are not clipped to the band. Top side with l 0, tw 80 and count 3 gives tabs at x
    // 0, 80 and 160.
    for (int i = 0; i < count; ++i) {
        out.tabs.push_back(tab);
        tab.X += dx;
        tab.Y += dy;
    }
    return out;
}

int HitTestTabs(const std::vector<Rect>& tabs, int x, int y) {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].Contains(x, y)) return static_cast<int>(i);
    return -1;
}

std::optional<SPreviewPlacement> PlacePreview(const RectF& bounds, const Rect& area) {
    const double w = bounds.Width, h = bounds.Height;
    if (area.Width <= 0 || area.Height <= 0) return std::nullopt;
    // The larger ratio makes the drawing fit both ways. Bounds 200 x 100 in a 400 x 100 area give
    // s = max(1, 0.5) = 1, so the drawing is 200 x 100 and originX = (400 - 200) / 2 + X = X +
    // 100.
    const double s = std::max(h / area.Height, w / area.Width);
    // A drawing with no width and no height gives 0, and the negation also rejects NaN.
    if (!(s > 0) || !std::isfinite(s)) return std::nullopt;
    SPreviewPlacement out;
    out.scale = s;
    out.originX = static_cast<int>((area.Width - w / s) * 0.5 + area.X);
    out.originY = static_cast<int>((area.Height - h / s) * 0.5 + area.Y);
    return out;
}

}  // namespace joinerkit
