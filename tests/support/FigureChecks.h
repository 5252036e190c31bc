// Checks on the figures of a shape's path, for the tests of the tools that cut figures open.
#pragma once

#include "canvas/core/tools/PathFigures.h"
#include "platform/geometry/GraphicsPath.h"

namespace canvastest {

// True when no figure of the path is closed.
inline bool AllFiguresOpen(const GraphicsPath& path) {
    for (const canvas::SPathFigure& f : canvas::PathFigures(path))
        if (f.closed) return false;
    return true;
}

}  // namespace canvastest
