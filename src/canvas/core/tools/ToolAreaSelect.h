// What the tools that pick shapes besides their own work share (the eraser, the corner rounding
// tool and the start-point tool): a press on a shape selects it as a click does, a press on
// empty canvas clears the selection, and a drag from empty canvas selects by rectangle. A press
// on a handle of the selection starts a move or a resize, which each tool ends its own way.
#pragma once

#include "canvas/core/tools/Tool.h"

namespace canvas {

// The selection handle under the mouse (page mm): -1 when no unlocked shape is selected;
// otherwise the handle cell (all nine) of the selected rectangle holding the point, both taken
// in page pixels without the origin.
int HitTestSelectionHandle(const CTool& tool, float x, float y);

class CToolAreaSelect : public CTool {
public:
    // PressSelect.
    int OnLButtonDown(float x, float y, UINT flags) override;
    // A release away from the press pixel ends the press's drag (EndDrag); back to Idle.
    int OnLButtonUp(float x, float y, UINT flags) override;

protected:
    // What the press started: nothing (Idle), a rubber band (Band: the press was off the
    // handles), or a drag of the selection's centre handle (Move) or of another handle (Resize).
    enum class EState { Idle, Band, Move, Resize };

    explicit CToolAreaSelect(ETOOL_TYPE type);

    // The handle of the selection a press at (x, y) takes (HitTestSelectionHandle by default).
    virtual int HandleAt(float x, float y) const;
    // The end of a drag of state_ at the current point; a band selects what it holds.
    virtual void EndDrag(UINT flags);

    // The press: start = current = (x, y), the handle under it and the state it starts; off the
    // handles a shape under the mouse is click-selected, empty canvas (without Ctrl) clears the
    // selection. The mouse is captured.
    void PressSelect(float x, float y, UINT flags);
    // After a drag from empty canvas: the shapes inside the rectangle from start to current are
    // selected (Ctrl adds them to the selection); nothing for a flat rectangle.
    void BandSelect(UINT flags);
    // Between press and release: the rubber band of a Band drag; with the cursor on the start
    // pixel, the pan rule. The result is TrackRubberBand's.
    int TrackRubberBand(float x, float y, UINT flags);

    EState state_ = EState::Idle;
    float startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    int handle_ = kNoHandle;
};

}  // namespace canvas
