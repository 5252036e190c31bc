// Contours the polygon tests start from, and the check of where one ended up.
#pragma once

#include <gtest/gtest.h>

#include "paths/core/PolyTypes.h"

namespace pathtest {

inline vl::paths::Contour Square(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

inline void ExpectBounds(const vl::paths::Contour& c, double x, double y, double w, double h,
                         double tol = 1e-6) {
    const vl::paths::RectD r = vl::paths::BoundsOf(c);
    EXPECT_NEAR(r.x, x, tol);
    EXPECT_NEAR(r.y, y, tol);
    EXPECT_NEAR(r.w, w, tol);
    EXPECT_NEAR(r.h, h, tol);
}

}  // namespace pathtest
