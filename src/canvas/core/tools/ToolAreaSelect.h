// What the path-editing tools that also pick shapes share (the eraser and the corner rounding
// tool): a press on a shape selects it as a click does, a press on empty canvas clears the
// selection, and a drag from empty canvas selects by rectangle.
#pragma once

#include "canvas/core/Tool.h"

namespace canvas {

// The selection handle under the mouse (page mm): -1 when no unlocked shape is selected;
// otherwise the handle cell (all nine) of the selected rectangle holding the point, both taken
// in page pixels without the origin.
int HitTestSelectionHandle(const CTool& tool, float x, float y);

class CToolAreaSelect : public CTool {
protected:
    explicit CToolAreaSelect(ETOOL_TYPE type);

    // The press: start = current = (x, y), the handle under it; off the handles a shape under
    // the mouse is click-selected, empty canvas (without Ctrl) clears the selection. The mouse is
    // captured.
    void PressSelect(float x, float y, UINT flags);
    // After a drag from empty canvas: the shapes inside the rectangle from start to current are
    // selected (Ctrl adds them to the selection); nothing for a flat rectangle.
    void BandSelect(UINT flags);
    // Between press and release: the rubber band from empty canvas; with the cursor on the start
    // pixel, the pan rule. The result is TrackRubberBand's.
    int TrackRubberBand(float x, float y, UINT flags);

    float startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    int handle_ = kNoHandle;
};

}  // namespace canvas
