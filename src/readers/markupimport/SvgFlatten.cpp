// Cubic paths into polylines, and the outlines of a parsed drawing within its work budget.
#include <algorithm>

#include "SvgImage.h"

namespace markup {
namespace {

// Halves the cubic until its middle lies within the tolerance of its chord, handing each piece's
// end point to put; false once put says no more.
template <class Put>
bool Subdivide(const SvgPoint p[4], double tol2, int depth, int maxDepth, Put& put) {
    const SvgPoint p01{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
    const SvgPoint p12{(p[1].x + p[2].x) / 2, (p[1].y + p[2].y) / 2};
    const SvgPoint p23{(p[2].x + p[3].x) / 2, (p[2].y + p[3].y) / 2};
    const SvgPoint a{(p01.x + p12.x) / 2, (p01.y + p12.y) / 2};
    const SvgPoint c{(p12.x + p23.x) / 2, (p12.y + p23.y) / 2};
    const SvgPoint m{(a.x + c.x) / 2, (a.y + c.y) / 2};
    const double dx = p[3].x - p[0].x, dy = p[3].y - p[0].y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((m.x - p[0].x) * dx + (m.y - p[0].y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = p[0].x + t * dx - m.x, ey = p[0].y + t * dy - m.y;
    if (ex * ex + ey * ey <= tol2 || depth >= maxDepth) return put(p[3]);
    const SvgPoint first[4] = {p[0], p01, a, m};
    const SvgPoint second[4] = {m, c, p23, p[3]};
    return Subdivide(first, tol2, depth + 1, maxDepth, put) &&
           Subdivide(second, tol2, depth + 1, maxDepth, put);
}

template <class Put>
bool Walk(const SvgPath& path, double tolerance, int maxDepth, Put& put) {
    if (path.points.empty()) return true;
    if (!put(path.points[0])) return false;
    for (size_t i = 0; i + 3 < path.points.size(); i += 3)
        if (!Subdivide(&path.points[i], tolerance * tolerance, 0, maxDepth, put)) return false;
    return true;
}

}  // namespace

bool FlattenPath(const SvgPath& path, std::vector<SvgPoint>& out, double tolerance, int maxDepth,
                 long long* left) {
    // The points are counted before any is kept: a path that would pass what is left takes no
    // memory (and its counting stops where it passes).
    long long need = 0;
    if (left) {
        auto count = [&](const SvgPoint&) { return ++need <= *left; };
        if (!Walk(path, tolerance, maxDepth, count)) {
            *left = -1;
            return false;
        }
        *left -= need;
        out.reserve(out.size() + static_cast<size_t>(need));
    }
    auto keep = [&](const SvgPoint& p) {
        out.push_back(p);
        return true;
    };
    return Walk(path, tolerance, maxDepth, keep);
}

bool ForEachOutline(const SvgImage& image, const std::function<void(const SvgOutline&)>& f) {
    long long left = std::max(0LL, image.budget - image.work);
    SvgOutline o;
    for (const SvgShape& s : image.shapes) {
        const SvgPaint* paint = s.stroke.kind == 1 ? &s.stroke : s.fill.kind == 1 ? &s.fill : nullptr;
        for (const SvgPath& p : s.paths) {
            o.closed = p.closed;
            o.hasColour = paint != nullptr;
            o.colour = paint ? paint->colour & 0xffffff : 0;
            o.points.clear();
            if (!FlattenPath(p, o.points, kFlattenTolerance, 12, &left)) return false;
            if (o.points.size() < 2) continue;
            f(o);
        }
    }
    return true;
}

std::vector<SvgOutline> MakeOutlines(const SvgImage& image, bool* whole) {
    std::vector<SvgOutline> out;
    const bool all = ForEachOutline(image, [&](const SvgOutline& o) { out.push_back(o); });
    if (whole) *whole = all;
    return out;
}

}  // namespace markup
