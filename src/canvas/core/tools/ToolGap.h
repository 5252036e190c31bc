// The gap tool: each click cuts a gap of the gap width (STATIC_CMD_SET_GAP_WIDTH, mm) into the
// vector shape under the snapped mouse position, centred on the point of the outline nearest to
// it and measured along the outline: a closed figure opens there, an open one splits in two (the
// second piece becomes a new shape right after the edited one) or loses an end piece. The cut
// figure is flattened (0.01 mm) into a polyline; a single line no longer than the gap is removed.
// Every cut is one undo step. The tool needs no selection and cuts locked shapes too, on output
// layers only; the cut shapes become the selection. A dashed red circle of the gap's diameter
// follows the mouse.
//
// Every figure of a path has its own segments (a closed figure also its closing one); only the
// figure of the nearest segment changes, the others keep their points and curves. A figure left
// with fewer than two points is removed, and a shape left with no figure is deleted.
//
// The tool keeps no shape between events: every press works on the document's current list.
#pragma once

#include <vector>

#include "canvas/core/tools/Tool.h"
#include "interfaces/WinTypes.h"
#include "platform/geometry/GraphicsPath.h"

namespace canvas {

// Trims `distance` (mm) off the start of the polyline points[0..count - 1], measured along it:
// the result is the index of the first point that remains, and that point is moved onto the cut
// (left where it is when its segment has no length). A polyline no longer than distance gives
// count - 1 and moves nothing. The remaining polyline is points[result..count - 1].
int TrimPolylineStart(PointF* points, int count, double distance);
// The same from the end: the result is the index of the last point that remains (moved onto the
// cut); a polyline no longer than distance gives 0. The remaining polyline is points[0..result].
int TrimPolylineEnd(PointF* points, int count, double distance);

// The path with a gap of `width` mm cut at the outline point nearest to q. False (nothing
// changes) for a path without segments, a width that is not a finite length (>= 0), and an open
// figure whose two pieces beside the gap are both no longer than half of it.
struct SGapResult {
    GraphicsPath path;      // the path after the cut; no figure when removed is set
    bool removed = false;   // the path has no figure left: the shape goes
    bool hasSplit = false;  // the piece after the gap of a split open figure, as a path of its own
    GraphicsPath split;
};
bool CutPathGap(const GraphicsPath& path, PointF q, double width, SGapResult* result);

// The preview at pixel centre (cx, cy) with radius r: a circle and its horizontal and vertical
// diameters.
GraphicsPath GapCursorPath(int cx, int cy, int r);

class CToolGap final : public CTool {
public:
    CToolGap();

    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;

    // The cut at a point in page mm (already snapped): one commit when a shape changes.
    void CutGap(float x, float y);
    // The preview at a point in page mm, by an overlay refresh.
    void DrawGapCursor(float x, float y);
    // The preview's radius in pixels: half the gap width in pixels, truncated.
    int GapCursorRadius() const;

private:
    // The mouse position snapped as the tool uses it.
    PointF SnapPoint(float x, float y) const;
};

}  // namespace canvas
