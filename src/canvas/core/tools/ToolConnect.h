// The connect tool: a click on an end point of an open path picks it, and a red rubber line runs
// from it to the mouse; a click on an end point of another open path appends that path to the
// first through a straight segment joining the two clicked ends, and the second shape goes; a
// click on the other end of the picked path closes it. Each join or close is one undo step, with
// nothing selected afterwards.
//
// End points are offered only by unlocked vector shapes on shown layers whose path is a single
// open figure: the join deletes the second shape, and a path of several figures has no single
// start and end.
//
// The pick refers to the document's current list only: it is dropped whenever the list changes
// (OnShapeListChanged), and the click that joins finds the picked shape again in the current list
// and commits nothing when it is no longer there or no longer offers its ends.
#pragma once

#include "canvas/core/Tool.h"

namespace canvas {

// An end point under the mouse: the shape (null for none), its index in the document list, and
// which end (1 the start point, 0 the end point).
struct SEndPointHit {
    CShape* shape = nullptr;
    int index = -1;
    int end = 0;
};

// The path of first followed by second, the two joined by a straight segment from first's last
// point to second's first point (one figure when both are open single figures).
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

    // The picked shape (a shape of the current list; null while nothing is picked) and its end.
    const CShape* PickedShape() const { return picked_; }
    int PickedEnd() const { return pickedEnd_; }

private:
    // The rubber line from the picked end point to the cursor, with a dot on the picked point.
    void DrawConnectLine(SMemDC* buffer);
    void RefreshConnectOverlay();
    void DropPick();

    CShape* picked_ = nullptr;  // not owned; dropped when the document list changes
    int pickedEnd_ = 0;
    float cursorX_ = 0, cursorY_ = 0;
};

}  // namespace canvas
