#include "Boolean.h"

#include <cmath>

#include "clipper.hpp"

namespace vl::paths {
namespace {

// v rounded to the nearest integer, halves away from zero (llround's rule, without its call: a
// union of two 10,000-point outlines spent a tenth of its time there). |v| < 2^52.
ClipperLib::cInt RoundHalfAway(double v) {
    const auto t = static_cast<ClipperLib::cInt>(v);  // toward zero
    const double f = v - static_cast<double>(t);      // exact
    return t + (f >= 0.5 ? 1 : 0) - (f <= -0.5 ? 1 : 0);
}

ClipperLib::Paths ToClipper(const std::vector<Contour>& contours) {
    ClipperLib::Paths out;
    out.reserve(contours.size());
    for (const Contour& c : contours) {
        ClipperLib::Path p;
        p.reserve(c.size());
        bool usable = true;
        for (const Pt& pt : c) {
            const double x = pt.x * kClipperScale, y = pt.y * kClipperScale;
            // Not a number or beyond any drawing (1e10 mm): the contour cannot take part.
            if (!(std::fabs(x) < 1e15) || !(std::fabs(y) < 1e15)) {
                usable = false;
                break;
            }
            p.emplace_back(RoundHalfAway(x), RoundHalfAway(y));
        }
        if (usable && p.size() >= 3) out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

std::vector<Contour> BooleanContours(const std::vector<Contour>& subject, const std::vector<Contour>& clip,
                                     BoolOp op, FillRule clipRule) {
    ClipperLib::Clipper c;
    const ClipperLib::Paths subj = ToClipper(subject);
    const ClipperLib::Paths clp = ToClipper(clip);
    // AddPaths throws for coordinates beyond the clipper's range; such input yields nothing.
    try {
        c.AddPaths(subj, ClipperLib::ptSubject, true);
        c.AddPaths(clp, ClipperLib::ptClip, true);
    } catch (const ClipperLib::clipperException&) {
        return {};
    }
    const ClipperLib::ClipType type = op == BoolOp::Union       ? ClipperLib::ctUnion
                                      : op == BoolOp::Intersect ? ClipperLib::ctIntersection
                                                                : ClipperLib::ctDifference;
    ClipperLib::Paths solution;
    if (!c.Execute(type, solution, ClipperLib::pftEvenOdd,
                   clipRule == FillRule::EvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero))
        return {};
    std::vector<Contour> out;
    out.reserve(solution.size());
    for (const ClipperLib::Path& p : solution) {
        if (p.size() <= 2) continue;
        Contour c2;
        c2.reserve(p.size());
        for (const ClipperLib::IntPoint& ip : p)
            c2.push_back(
                {static_cast<double>(ip.X) / kClipperScale, static_cast<double>(ip.Y) / kClipperScale});
        out.push_back(std::move(c2));
    }
    return out;
}

}  // namespace vl::paths
