// Cubic paths into polylines, and the outlines of a parsed drawing within its work budget.
#include <algorithm>

#include "SvgImage.h"

namespace markup {
namespace {

// Halves the cubic until its middle lies within the tolerance of its chord; false once left
// is used up (nothing more is appended).
bool Subdivide(const SvgPoint p[4], std::vector<SvgPoint>& out, double tol2, int depth, int maxDepth,
               long long* left) {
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
    if (ex * ex + ey * ey <= tol2 || depth >= maxDepth) {
        if (left && --*left < 0) return false;
        out.push_back(p[3]);
        return true;
    }
    const SvgPoint first[4] = {p[0], p01, a, m};
    const SvgPoint second[4] = {m, c, p23, p[3]};
    return Subdivide(first, out, tol2, depth + 1, maxDepth, left) &&
           Subdivide(second, out, tol2, depth + 1, maxDepth, left);
}

}  // namespace

bool FlattenPath(const SvgPath& path, std::vector<SvgPoint>& out, double tolerance, int maxDepth,
                 long long* left) {
    if (path.points.empty()) return true;
    if (left && --*left < 0) return false;
    out.push_back(path.points[0]);
    for (size_t i = 0; i + 3 < path.points.size(); i += 3)
        if (!Subdivide(&path.points[i], out, tolerance * tolerance, 0, maxDepth, left)) return false;
    return true;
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
