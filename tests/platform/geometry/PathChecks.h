// Small checks shared by the path tests: type patterns, figure closure and curve sampling.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/geometry/GraphicsPath.h"

namespace pathcheck {

// The point types by one letter, for the tables of points and types the tests write.
namespace types {
inline constexpr BYTE S = PathPointTypeStart, L = PathPointTypeLine, B = PathPointTypeBezier,
                      C = PathPointTypeCloseSubpath;
}  // namespace types

inline std::vector<BYTE> Types(const GraphicsPath& p) {
    return std::vector<BYTE>(p.Types(), p.Types() + p.GetPointCount());
}
inline std::vector<PointF> Points(const GraphicsPath& p) {
    return std::vector<PointF>(p.Points(), p.Points() + p.GetPointCount());
}

// Every Bezier run of a figure comes in whole triples.
inline void ExpectWellFormed(const GraphicsPath& p) {
    for (const GraphicsPath::Figure& f : p.GetFigures()) {
        EXPECT_EQ(p.Types()[f.first] & PathPointTypePathTypeMask, PathPointTypeStart);
        int run = 0;
        for (int i = f.first + 1; i <= f.last; ++i) {
            if ((p.Types()[i] & PathPointTypePathTypeMask) == PathPointTypeBezier) {
                ++run;
            } else {
                EXPECT_EQ(run % 3, 0) << "Bezier run broken before point " << i;
                run = 0;
            }
        }
        EXPECT_EQ(run % 3, 0);
    }
}

inline PointF BezierAt(const PointF& p0, const PointF& p1, const PointF& p2, const PointF& p3, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return PointF(float(a * p0.X + b * p1.X + c * p2.X + d * p3.X),
                  float(a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y));
}

// Dense samples of the path's curves and lines (each figure in order, closing lines included).
inline std::vector<PointF> Sample(const GraphicsPath& p, int perSegment) {
    std::vector<PointF> out;
    const PointF* pt = p.Points();
    const BYTE* ty = p.Types();
    for (const GraphicsPath::Figure& f : p.GetFigures()) {
        for (int i = f.first + 1; i <= f.last; ++i) {
            if ((ty[i] & PathPointTypePathTypeMask) == PathPointTypeBezier) {
                for (int k = 0; k <= perSegment; ++k)
                    out.push_back(BezierAt(pt[i - 1], pt[i], pt[i + 1], pt[i + 2], double(k) / perSegment));
                i += 2;
            } else {
                for (int k = 0; k <= perSegment; ++k) {
                    double t = double(k) / perSegment;
                    out.emplace_back(float(pt[i - 1].X + (pt[i].X - pt[i - 1].X) * t),
                                     float(pt[i - 1].Y + (pt[i].Y - pt[i - 1].Y) * t));
                }
            }
        }
    }
    return out;
}

}  // namespace pathcheck
