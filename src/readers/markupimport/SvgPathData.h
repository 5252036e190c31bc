// The geometry of one element: subpaths as cubic Beziers in user units, committed through the
// element's transform into millimetres; and the path language of "d" read into them. Internal
// to the reader.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "SvgImage.h"
#include "SvgSyntax.h"

namespace markup::detail {

class PathBuilder {
public:
    // maxPoints: the points the element may make (what is left of the import's budget).
    PathBuilder(const Matrix& m, size_t maxPoints) : m_(m), maxPoints_(maxPoints) {}

    // Commits the pending subpath open and starts another at p.
    void Start(SvgPoint p);
    // A straight segment (as a cubic with its control points at the thirds) or a cubic from the
    // current point; nothing without a pending subpath.
    void Line(SvgPoint p);
    void Cubic(SvgPoint c1, SvgPoint c2, SvgPoint p);
    // The pending subpath, when it has a segment, becomes a path in millimetres (a closed one
    // first gets its closing segment); nothing is pending afterwards.
    void Commit(bool closed);

    bool Pending() const { return !pts_.empty(); }
    // More points were asked for than the element may make: later ones were dropped.
    bool Full() const { return full_; }
    // A point of a committed path is not finite or lies beyond kMaxCoordinateMm.
    bool OutOfRange() const { return outOfRange_; }
    // Points held, committed and pending.
    size_t Count() const { return committed_ + pts_.size(); }
    // The committed paths in the order they were made.
    std::vector<SvgPath>& Paths() { return paths_; }

private:
    bool Room(size_t n);

    const Matrix& m_;
    size_t maxPoints_;
    std::vector<SvgPath> paths_;
    std::vector<SvgPoint> pts_;  // the pending subpath, user units
    size_t committed_ = 0;
    bool full_ = false;
    bool outOfRange_ = false;
};

// How the path data ended: read whole, at an error (SVG's rule: the path is drawn up to the
// last whole command before it), at a number that is not finite (an error too), or because the
// builder was full.
enum class PathEnd { Whole, Error, NotFinite, Full };

// Reads path data into b; the last subpath is left pending.
PathEnd ParsePathData(std::string_view d, PathBuilder& b);

// An elliptical arc from `from` to `to` as at most five cubics (a straight segment when the ends
// meet or a radius is 0), by the centre construction of the SVG implementation notes.
void AddArc(PathBuilder& b, SvgPoint from, double rx, double ry, double angleDegrees, bool large, bool sweep,
            SvgPoint to);

}  // namespace markup::detail
