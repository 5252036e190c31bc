// The corner rounding tool: hovering within 5 pixels of a sharp corner between two straight
// segments of a selected vector shape previews the corner replaced by a circular arc of the corner
// radius (CANVAS_CMD_SET_CORNER_RADIUS); a click commits the preview as one undo step. Presses
// elsewhere select, drags select by rectangle, move the selection by its centre handle or resize
// it by the others.
//
// Every figure of a path has its own corners: a closed figure also at its start point, an open
// one only between its end points; no corner joins two figures. Rounding rebuilds only the figure
// of the corner; the other figures keep their points and curves.
#pragma once

#include "canvas/core/tools/ToolAreaSelect.h"
#include "interfaces/WinTypes.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/GraphicsPath.h"

namespace canvas {

// A corner: the figure and the path's point index of its vertex.
struct SCornerPick {
    int figure = -1;
    int point = -1;
};

// The first corner of a path (mm) whose vertex lies within 5 pixels of the pixel point (px, py)
// (page pixels without origin; a vertex at m mm lies at m / zoom). A corner is offered when both
// its neighbours are straight segments longer than 1 mm (the start point of a closed figure:
// only longer than zero) and the radius gives an arc there (the sides not in line); the first
// vertex in reach decides for the path. False when no corner is offered.
bool FindPathCorner(const GraphicsPath& path, double px, double py, double zoom, double radius,
                    SCornerPick* pick);

// The rounding of the corner at v between the sides towards a and b: tangent points t1 (on v-a)
// and t2 (on v-b), centre and radius of the arc, and its start and sweep (radians, from t1 to t2).
// The radius shrinks so that each tangent point stays within 80 % of its side. False when the
// sides are in line or one has no length (no arc exists).
struct SFillet {
    PointF t1, t2;
    double cx = 0, cy = 0, radius = 0;
    double start = 0, sweep = 0;
};
bool ComputeFillet(PointF a, PointF v, PointF b, double radius, SFillet* fillet);

// The start angle (of centre->t1 against +x) and the sweep from t1 to t2 around the centre, in
// radians, the sweep between -pi and pi.
void ArcAngles(double cx, double cy, PointF t1, PointF t2, double* start, double* sweep);

// Appends the circular arc around (cx, cy) from start sweeping by sweep (degrees) to the open
// figure of path, joined to its last point by a straight line (cubic pieces of at most 90
// degrees, computed in double precision).
void AddPathArc(GraphicsPath& path, double cx, double cy, double radius, double startDeg, double sweepDeg);

// The path with the corner at point `corner` (a vertex FindPathCorner offers) rounded with the
// radius; false (and the path left alone) when the corner cannot be rounded.
bool BuildFilletPath(int corner, GraphicsPath& path, double radius);

class CToolRoundCorner final : public CToolAreaSelect {
public:
    CToolRoundCorner();
    ~CToolRoundCorner() override;

    // With a preview the press rounds the corner; else it selects (PressSelect).
    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;
    int OnLButtonDblClk(float x, float y, UINT flags) override;
    void DrawOverlay(SMemDC* buffer) override;
    void OnShapeListChanged() override;

    // The corner search at a pixel point (page pixels without origin) and the preview update;
    // the document shape whose corner is shown, or null.
    const CShape* FindCorner(int px, int py, double zoom);

    // The shape whose corner is previewed, as the current list holds it (found by its id), or
    // null.
    const CShape* CornerShape() const;
    const CShape* Preview() const { return preview_.get(); }
    int CornerPoint() const { return cornerPoint_; }

private:
    // A move by the centre handle moves the selection, one by another handle resizes it.
    void EndDrag(UINT flags) override;
    void DropPreview();

    RectF startRect_;
    ShapeRef cornerShape_;  // the previewed shape (dropped when the list changes)
    int cornerPoint_ = -1;
    ShapePtr preview_;
};

}  // namespace canvas
