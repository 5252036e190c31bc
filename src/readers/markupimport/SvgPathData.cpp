/*
 * Turns SVG path data into subpaths made only of cubic Bezier segments and collects them,
 * transformed, in a PathBuilder. ParsePathData walks the string with a Scanner and reads each
 * command's argument groups through ReadGroup. It tracks the current point, the subpath start and
 * the last control point, and feeds Start, Line, Cubic and AddArc, while a close command calls
 * Commit(true). PathBuilder holds the pending subpath in user units and maps it through m_ only on
 * Commit. Room charges committed and pending points against one budget, and once it overflows it
 * stays full. Parsing stops at the first error, non-finite number or full builder, and the last
 * subpath stays pending for the caller to commit.
 */
#include "SvgPathData.h"

#include <algorithm>
#include <cmath>

namespace markup::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// c | 0x20 folds an ASCII capital to lower case, so 'M' and 'm' get the same count; any other
// character gives -1.
int ArgCount(char c) {
    switch (c | 0x20) {
        case 'a':
            return 7;
        case 'c':
            return 6;
        case 'q':
        case 's':
            return 4;
        case 'm':
        case 'l':
        case 't':
            return 2;
        case 'h':
        case 'v':
            return 1;
        case 'z':
            return 0;
        default:
            return -1;  // not a command
    }
}

// Separators between numbers: white space with at most one comma.
void SkipCommaWsp(Scanner& sc) {
    sc.SkipSpaces();
    if (!sc.AtEnd() && *sc.p == ',') {
        ++sc.p;
        sc.SkipSpaces();
    }
}

// NotFinite wins over the other results: it is returned as soon as the scanner raises bad, before
// checking whether the read succeeded.
enum class Group { Read, None, Broken, NotFinite };

// One argument group of the command: None when it does not start with a number (the scanner is
// left where it was), Broken when it starts and does not finish.
Group ReadGroup(Scanner& sc, char cmd, double a[7]) {
    const int need = ArgCount(cmd);
    const bool arc = (cmd | 0x20) == 'a';
    for (int i = 0; i < need; ++i) {
        if (i > 0) SkipCommaWsp(sc);
        // The fourth and fifth arc arguments (large-arc and sweep) are read with sc.Flag; every
        // other argument is read with sc.Number.
        const bool ok = arc && (i == 3 || i == 4) ? sc.Flag(a[i]) : sc.Number(a[i]);
        if (sc.bad) return Group::NotFinite;
        // A failure on the first argument means no further group follows; a failure on a later one
        // leaves the group half read.
        if (!ok) return i == 0 ? Group::None : Group::Broken;
    }
    return Group::Read;
}

}  // namespace

// Example: with maxPoints_ 10 and Count() 8, asking for 3 sets full_. Every later call then
// returns false, even for a request that would fit, so everything after the first overflow is
// dropped.
bool PathBuilder::Room(size_t n) {
    if (full_ || Count() + n > maxPoints_) {
        full_ = true;
        return false;
    }
    return true;
}

void PathBuilder::Start(SvgPoint p) {
    Commit(false);
    // If there is no room, pts_ stays empty because Commit cleared it, so later Line and Cubic
    // calls do nothing.
    if (Room(1)) pts_.assign(1, p);
}

void PathBuilder::Cubic(SvgPoint c1, SvgPoint c2, SvgPoint p) {
    // A subpath of k segments holds 1 + 3k points: the start point plus three per cubic.
    if (pts_.empty() || !Room(3)) return;
    pts_.push_back(c1);
    pts_.push_back(c2);
    pts_.push_back(p);
}

void PathBuilder::Line(SvgPoint p) {
    if (pts_.empty()) return;
    const SvgPoint a = pts_.back();
    // The control points sit at one third and two thirds of the chord, so the cubic traces the
    // straight line; from (0,0) to (3,6) they are (1,2) and (2,4).
    Cubic({a.x + (p.x - a.x) / 3, a.y + (p.y - a.y) / 3},
          {a.x + (p.x - a.x) * 2 / 3, a.y + (p.y - a.y) * 2 / 3}, p);
}

void PathBuilder::Commit(bool closed) {
    // Four points means a start plus at least one segment; a lone start point is thrown away by
    // the clear below.
    if (pts_.size() >= 4) {
        // The closing segment goes through Line and so through Room: when the budget is spent it
        // is not added, but the path is still marked closed.
        if (closed && (pts_.back().x != pts_.front().x || pts_.back().y != pts_.front().y))
            Line(pts_.front());
        SvgPath path;
        path.closed = closed;
        path.points.reserve(pts_.size());
        for (const SvgPoint& q : pts_) {
            const SvgPoint t = Apply(m_, q);
            // The negated <= test is also true for NaN, so non-finite points raise outOfRange_ as
            // well; such points are still kept in the path.
            if (!(std::fabs(t.x) <= kMaxCoordinateMm && std::fabs(t.y) <= kMaxCoordinateMm))
                outOfRange_ = true;
            path.points.push_back(t);
        }
        committed_ += path.points.size();
        paths_.push_back(std::move(path));
    }
    pts_.clear();
}

void AddArc(PathBuilder& b, SvgPoint from, double rx, double ry, double angle, bool large, bool sweep,
            SvgPoint to) {
    const double x0 = from.x, y0 = from.y, x = to.x, y = to.y;
    // Ends closer than 1e-6, or a radius under 1e-6, make the arc a straight line.
    if ((std::fabs(x - x0) < 1e-6 && std::fabs(y - y0) < 1e-6) || std::fabs(rx) < 1e-6 ||
        std::fabs(ry) < 1e-6) {
        b.Line(to);
        return;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const double phi = angle * kPi / 180, cp = std::cos(phi), sp = std::sin(phi);
    const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    // (x1, y1) is half the chord from the end point to the start point, turned by -phi into the
    // ellipse's own axes.
    const double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // lambda > 1 means the radii cannot span the ends. Scaling by sqrt(lambda) makes them just
    // fit, with the centre at the chord's midpoint. Example: rx = ry = 1 from (0,0) to (4,0) gives
    // x1 = -2, lambda = 4, radii 2.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Clamping at 0 absorbs a slightly negative num left by rounding after the radii were scaled.
    double coef = std::sqrt(std::max(0.0, num / den));
    // The sign chooses between the two possible centres; equal flags take the negative one.
    if (large == sweep) coef = -coef;
    const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
    const double cx = cp * cx1 - sp * cy1 + (x0 + x) / 2, cy = sp * cx1 + cp * cy1 + (y0 + y) / 2;
    auto angleOf = [](double ux, double uy, double vx, double vy) {
        const double dot = ux * vx + uy * vy, l = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
        double a = std::acos(std::clamp(dot / l, -1.0, 1.0));
        return ux * vy - uy * vx < 0 ? -a : a;
    };
    const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry, vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    const double t1 = angleOf(1, 0, ux, uy);
    double dt = angleOf(ux, uy, vx, vy);
    // A sweep of 0 needs a negative angle and a sweep of 1 a positive one, so a full turn is added
    // or removed to match.
    if (!sweep && dt > 0) dt -= 2 * kPi;
    if (sweep && dt < 0) dt += 2 * kPi;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(t1) || !std::isfinite(dt)) {
        b.Line(to);
        return;
    }
    // There is one cubic per started quarter turn, kept to 1..5 pieces: a half turn (dt = pi)
    // gives floor(2 + 1) = 3 pieces, and a full turn gives 5.
    const int n = std::clamp(static_cast<int>(std::floor(std::fabs(dt) / (kPi / 2) + 1)), 1, 5);
    const double step = dt / n;
    // 4/3 tan(step/4) is the control arm length of a cubic that approximates a unit circular arc
    // of angle step; a quarter turn gives about 0.5523.
    const double kappa = 4.0 / 3.0 * std::tan(step / 4);
    double t = t1;
    // (px, py) in the unit circle's frame: scaled by the radii, turned, moved to the centre.
    auto point = [&](double px, double py) {
        return SvgPoint{cx + cp * rx * px - sp * ry * py, cy + sp * rx * px + cp * ry * py};
    };
    for (int i = 0; i < n; ++i) {
        const double a0 = t, a1 = t + step;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        const SvgPoint p1 = point(c0 - kappa * s0, s0 + kappa * c0);
        const SvgPoint p2 = point(c1 + kappa * s1, s1 - kappa * c1);
        // The last piece ends exactly on `to`, so rounding in point() leaves no gap before the
        // next command.
        const SvgPoint p3 = i == n - 1 ? to : point(c1, s1);
        b.Cubic(p1, p2, p3);
        t = a1;
    }
}

PathEnd ParsePathData(std::string_view d, PathBuilder& b) {
    Scanner sc(d);
    SvgPoint cur, start;  // current point, start of the subpath
    SvgPoint ctrl;        // last control point of a curve
    char last = 0;        // the command that set it
    // Path data must open with a moveto; any other first command is an Error.
    bool first = true;
    while (true) {
        sc.SkipSpaces();
        if (sc.AtEnd()) return PathEnd::Whole;
        const char cmd = *sc.p;
        const int need = ArgCount(cmd);
        // Segments already sent to b are kept when an unknown character or a missing opening
        // moveto ends the parse.
        if (need < 0 || (first && (cmd | 0x20) != 'm')) return PathEnd::Error;
        ++sc.p;
        first = false;
        if (need == 0) {  // close: back to the subpath's start, where a new one begins
            // A close with nothing pending does nothing. Otherwise a new subpath starts at the old
            // start, so commands that follow without a moveto draw from there.
            if (b.Pending()) {
                b.Commit(true);
                cur = start;
                b.Start(cur);
            }
            last = 'z';
            continue;
        }
        char op = cmd;
        // Commands repeat implicitly: after the first group, more groups are read while the next
        // thing is a number, with a comma allowed between groups.
        for (bool firstGroup = true;; firstGroup = false) {
            const char* before = sc.p;
            if (firstGroup)
                sc.SkipSpaces();
            else
                SkipCommaWsp(sc);
            double a[7] = {};
            const Group g = ReadGroup(sc, op, a);
            if (g == Group::NotFinite) return PathEnd::NotFinite;
            if (g == Group::Broken || (g == Group::None && firstGroup)) return PathEnd::Error;
            if (g == Group::None) {
                // Rewinding undoes the separator skip, so the outer loop looks at the next command
                // letter. Example: "L 1 2, M 0 0" rewinds to the comma, which is not a command,
                // and ends with Error.
                sc.p = before;
                break;
            }
            const bool rel = op >= 'a';
            // Relative offsets use the current point as it stood before this group, so each
            // repeated group moves on from the previous one.
            const double ox = rel ? cur.x : 0, oy = rel ? cur.y : 0;
            switch (op | 0x20) {
                case 'm':
                    cur = {a[0] + ox, a[1] + oy};
                    start = cur;
                    b.Start(cur);
                    op = rel ? 'l' : 'L';  // further pairs draw lines
                    last = 'm';
                    break;
                case 'l':
                    cur = {a[0] + ox, a[1] + oy};
                    b.Line(cur);
                    last = 'l';
                    break;
                case 'h':
                    cur.x = a[0] + ox;
                    b.Line(cur);
                    // h and v count as lines, so a following s or t does not reflect an older
                    // control point.
                    last = 'l';
                    break;
                case 'v':
                    cur.y = a[0] + oy;
                    b.Line(cur);
                    last = 'l';
                    break;
                case 'c':
                case 's': {
                    SvgPoint c1, c2, p;
                    if ((op | 0x20) == 'c') {
                        c1 = {a[0] + ox, a[1] + oy};
                        c2 = {a[2] + ox, a[3] + oy};
                        p = {a[4] + ox, a[5] + oy};
                    } else {
                        // Only after c or s (both record 'c') is the previous second control point
                        // reflected through cur: cur (10,10) with ctrl (8,6) gives (12,14).
                        // Otherwise the first control point is cur.
                        c1 = last == 'c' ? SvgPoint{2 * cur.x - ctrl.x, 2 * cur.y - ctrl.y} : cur;
                        c2 = {a[0] + ox, a[1] + oy};
                        p = {a[2] + ox, a[3] + oy};
                    }
                    b.Cubic(c1, c2, p);
                    ctrl = c2;
                    cur = p;
                    last = 'c';
                    break;
                }
                case 'q':
                case 't': {
                    SvgPoint q, p;
                    if ((op | 0x20) == 'q') {
                        q = {a[0] + ox, a[1] + oy};
                        p = {a[2] + ox, a[3] + oy};
                    } else {
                        q = last == 'q' ? SvgPoint{2 * cur.x - ctrl.x, 2 * cur.y - ctrl.y} : cur;
                        p = {a[0] + ox, a[1] + oy};
                    }
                    // The quadratic is raised to a cubic whose control points lie two thirds of
                    // the way from each end towards q: cur (0,0), q (3,3), p (6,0) give (2,2) and
                    // (4,2).
                    b.Cubic({cur.x + 2.0 / 3 * (q.x - cur.x), cur.y + 2.0 / 3 * (q.y - cur.y)},
                            {p.x + 2.0 / 3 * (q.x - p.x), p.y + 2.0 / 3 * (q.y - p.y)}, p);
                    ctrl = q;
                    cur = p;
                    last = 'q';
                    break;
                }
                case 'a': {
                    const SvgPoint p{a[5] + ox, a[6] + oy};
                    AddArc(b, cur, a[0], a[1], a[2], a[3] != 0, a[4] != 0, p);
                    cur = p;
                    last = 'a';
                    break;
                }
                default:
                    break;
            }
            // Checked after every group, so parsing stops at the first group that ran into the
            // budget.
            if (b.Full()) return PathEnd::Full;
        }
    }
}

}  // namespace markup::detail
