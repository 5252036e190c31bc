// The geometry of the generator dialog, its tab strip and its preview, in pixels, without windows.
#pragma once

#include <optional>
#include <vector>

#include "platform/geometry/GeomTypes.h"

namespace joinerkit {

// The dialog's outer rectangle on a work area of the given size: 0.8 of its width, 0.8 of its
// height (the whole height when that is below 720), centred.
Rect DialogRect(int workWidth, int workHeight);

struct SDialogChildren {
    Rect tabStrip, okButton, preview;
};
// The children's places in the client rectangle for pages of the given client width.
SDialogChildren LayoutDialog(const Rect& client, int pageWidth);

enum ETabSide : int { kTabTop = 0, kTabLeft = 1, kTabRight = 2, kTabBottom = 3 };

struct STabLayout {
    Rect band;               // the strip of the client area holding the tabs
    std::vector<Rect> tabs;  // one per shown item, in order
    Rect page;               // where every page goes
};
// Client rectangle (left, top, width, height), tab side, tab width and height, shown item count.
STabLayout LayoutTabs(const Rect& client, int side, int tabWidth, int tabHeight, int count);
// The first tab whose rectangle holds the point (tab rectangles are half-open), or -1.
int HitTestTabs(const std::vector<Rect>& tabs, int x, int y);

// Where the preview draws a drawing of the given bounds into an area: millimetres per pixel and
// the pixel position of the drawing's (0, 0). None for an empty drawing or an area of no size
// (the scale divides by both).
struct SPreviewPlacement {
    double scale;
    int originX, originY;
};
std::optional<SPreviewPlacement> PlacePreview(const RectF& bounds, const Rect& area);

}  // namespace joinerkit
