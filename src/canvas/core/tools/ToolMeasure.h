// The measuring tool: the distance between two snapped points with a live line and label (Ctrl
// keeps the line horizontal or vertical). It changes nothing.
#pragma once

#include "canvas/core/tools/ToolDragSpan.h"

namespace canvas {

class CToolMeasure final : public CToolDragSpan {
public:
    CToolMeasure();
    // The press snaps both points.
    int OnLButtonDown(float x, float y, UINT flags) override;
    ETOOL_TYPE GetToolType() const override { return TOOL_TYPE_MEASURE; }

    // The distance the label shows (mm) after the last move of a measurement.
    double Distance() const { return distance_; }

private:
    void ShowSpan(UINT flags) override;
    void EndSpan(UINT flags) override;

    double distance_ = 0.0;
};

}  // namespace canvas
