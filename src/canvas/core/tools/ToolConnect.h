// The connect tool: a click on an end point of an open path picks it, and a red rubber line runs
// from it to the mouse; a click on an end point of another open path appends that path to the
// first through a straight segment joining the two clicked ends, and the second shape goes; a
// click on the other end of the picked path closes it. Each join or close is one undo step, with
// nothing selected afterwards.
//
// End points are offered by every vector shape that is not closed (some figure open), selected
// or not, locked or not, on any layer: its path's first and last points. A path of several
// figures is joined as it stands: the second's first figure continues the first's last one.
//
// The pick is kept by the shape's id: it is dropped whenever the list changes
// (OnShapeListChanged), and the overlay and the click that joins find the picked shape again in
// the current list by its id (whatever a backup or another holder of the shapes did meanwhile),
// committing nothing when it is no longer there or no longer offers its ends.
#pragma once

#include "canvas/core/tools/Tool.h"
#include "outside/shape/Shape.h"

namespace canvas {

// An end point under the mouse: the index of its shape in the document list (-1 for none), and
// which end (1 the start point, 0 the end point).
struct SEndPointHit {
    int index = -1;
    int end = 0;
    bool Found() const { return index >= 0; }
};

// The path of first followed by second, the two joined by a straight segment from first's last
// point to second's first point when first's last figure is open (second's first figure then
// continues it); a closed last figure is followed by second's figures as they are.
GraphicsPath JoinPaths(const GraphicsPath& first, const GraphicsPath& second);

class CToolConnect final : public CTool {
public:
    CToolConnect();

    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;
    void OnShapeListChanged() override;

    // The first end point of the document list (bottom first; a shape's start point before its end
    // point) within 4 pixels of the mouse position (mm), among the shapes that offer end points.
    SEndPointHit HitTestEndPoint(float x, float y) const;
    // Whether a shape of the document offers its end points.
    bool OffersEndPoints(const CShape* shape) const;

    // The picked shape as the current list holds it (null while nothing is picked, or when it is
    // no longer there) and its end.
    const CShape* PickedShape() const;
    int PickedEnd() const { return pickedEnd_; }

private:
    // Nothing picked (Idle), or an end point picked, the rubber line following the mouse (Picked).
    enum class EState { Idle, Picked };

    // The rubber line from the picked end point to the cursor, with a dot on the picked point.
    void DrawConnectLine(SMemDC* buffer);
    void RefreshConnectOverlay();
    void DropPick();

    EState state_ = EState::Idle;
    ShapeRef picked_;  // dropped when the document list changes
    int pickedEnd_ = 0;
    float cursorX_ = 0, cursorY_ = 0;
};

}  // namespace canvas
