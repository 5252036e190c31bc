// The measuring tool: the distance between two snapped points with a live line and label (Ctrl
// keeps the line horizontal or vertical). It changes nothing.
#pragma once

#include "canvas/core/Tool.h"

namespace canvas {

class CToolMeasure final : public CTool {
public:
    CToolMeasure();
    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnLButtonUp(float x, float y, UINT flags) override;
    int OnMouseMove(float x, float y, UINT flags) override;
    ETOOL_TYPE GetToolType() const override { return TOOL_TYPE_MEASURE; }

    // The distance the label shows (mm) after the last move of a measurement.
    double Distance() const { return distance_; }

private:
    float startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    double distance_ = 0.0;
};

}  // namespace canvas
