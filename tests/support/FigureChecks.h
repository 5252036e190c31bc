// Checks on the figures of a shape's path, for the tests of the tools that cut figures open.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "canvas/core/tools/PathFigures.h"
#include "platform/geometry/GraphicsPath.h"

namespace canvastest {

// True when no figure of the path is closed.
inline bool AllFiguresOpen(const GraphicsPath& path) {
    for (const canvas::SPathFigure& f : canvas::PathFigures(path))
        if (f.closed) return false;
    return true;
}

// After a cut in the second of two closed figures: still two figures, the first closed, the
// second open.
inline void ExpectOnlySecondFigureOpened(const GraphicsPath& path) {
    const std::vector<canvas::SPathFigure> figs = canvas::PathFigures(path);
    ASSERT_EQ(figs.size(), 2u);
    EXPECT_TRUE(figs[0].closed);
    EXPECT_FALSE(figs[1].closed);
}

}  // namespace canvastest
