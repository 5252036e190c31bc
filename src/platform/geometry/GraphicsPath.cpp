/*
 * Implements a path kept as one heap block: capacity_ points followed by capacity_ type bytes,
 * with count_ of them in use. A figure ends at a close flag or before a start-typed point.
 * newFigure_ tells BeginAdd whether the next point added starts a new figure or continues the last
 * one. Arcs, ellipses and curves are stored as cubic Beziers. Flatten replaces those Beziers with
 * line points, and the hit tests work on flattened copies. Bounds of the untransformed path are
 * kept in atomics until the next change. Two stamps are named lazily, and Transform stores the
 * form stamp back after a pure move.
 */
#include "platform/geometry/GraphicsPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <numbers>
#include <utility>

#include "platform/geometry/PlaneGeometry.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr BYTE kTypeMask = PathPointTypePathTypeMask;
constexpr BYTE kClose = PathPointTypeCloseSubpath;
constexpr BYTE kMarker = PathPointTypePathMarker;
// Most line pieces one Bezier may become (guards absurd flatness values).
constexpr int kMaxPiecesPerCurve = 100000;
// A polynomial coefficient this small (in the path's units) is taken as zero: the derivative of
// the cubic is then of lower degree.
constexpr double kZeroCoefficient = 1e-12;
// A sweep within this many quarter turns above a whole number of them needs no further piece.
constexpr double kQuarterTurnSlack = 1e-9;

// A double copy of a point, so curve arithmetic rounds to float only once, when F stores the
// result.
struct DPoint {
    double x;
    double y;
};

DPoint D(const PointF& p) {
    return {p.X, p.Y};
}
PointF F(double x, double y) {
    return PointF(static_cast<float>(x), static_cast<float>(y));
}

// Number of equal parameter steps that keep a cubic within flatness of its chords: the chord of a
// step h deviates from the curve by at most h^2 / 8 times the largest second derivative, which for
// a cubic is 6 times the larger of the two second differences of its control points.
int PiecesFor(const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3, double flatness) {
    // These are the two second differences of the control points. For example, (0,0), (0,10),
    // (10,10), (10,0) gives a = (10,-10) and b = (-10,-10), both of length 14.14, so m = 84.85.
    double ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
    double bx = p1.x - 2 * p2.x + p3.x, by = p1.y - 2 * p2.y + p3.y;
    double m = 6.0 * std::max(std::hypot(ax, ay), std::hypot(bx, by));
    // Written negated so that both zero (control points evenly spaced on a line) and NaN give one
    // piece.
    if (!(m > 0.0)) return 1;
    // Continuing the example with flatness 0.25: sqrt(84.85 / 2) = 6.51, which rounds up to 7
    // pieces.
    double n = std::ceil(std::sqrt(m / (8.0 * flatness)));
    // A flatness too small to divide by gives infinity, and that is capped at kMaxPiecesPerCurve.
    if (!std::isfinite(n)) return kMaxPiecesPerCurve;
    return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(kMaxPiecesPerCurve)));
}

// The Bernstein form of the cubic at parameter t.
DPoint BezierAt(const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3, double t) {
    double u = 1.0 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// Extremes of one coordinate of a cubic over [0, 1] widen [lo, hi].
void CubicExtent(double p0, double p1, double p2, double p3, double& lo, double& hi) {
    lo = std::min({lo, p0, p3});
    hi = std::max({hi, p0, p3});
    // A cubic lies inside the hull of its control points. When both inner control points already
    // lie within [lo, hi], no extreme can lie outside it and no roots are needed.
    if (p1 >= lo && p1 <= hi && p2 >= lo && p2 <= hi) return;
    // derivative / 3: a t^2 + b t + c
    double a = -p0 + 3 * p1 - 3 * p2 + p3;
    double b = 2 * (p0 - 2 * p1 + p2);
    double c = p1 - p0;
    double roots[2];
    int n = 0;
    // With a near zero, the derivative is linear, b t + c, and has at most one root. With b also
    // near zero, the coordinate has no interior extreme.
    if (std::fabs(a) < kZeroCoefficient) {
        if (std::fabs(b) > kZeroCoefficient) roots[n++] = -c / b;
    } else {
        double disc = b * b - 4 * a * c;
        if (disc >= 0) {
            double s = std::sqrt(disc);
            roots[n++] = (-b + s) / (2 * a);
            roots[n++] = (-b - s) / (2 * a);
        }
    }
    for (int i = 0; i < n; ++i) {
        double t = roots[i];
        // Roots at or outside the ends are skipped, because the end points were counted above.
        if (t > 0.0 && t < 1.0) {
            double u = 1 - t;
            double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
}

// The ellipse parameter of the direction angle theta (radians) from the centre, kept within the
// same quarter as theta so that sweeps stay monotone.
double ParamOfAngle(double theta, double a, double b) {
    // A point of an ellipse, (a cos t, b sin t), lies in direction theta where tan theta = b sin t
    // / a cos t. Solving for t gives atan2(a sin theta, b cos theta).
    double t = std::atan2(a * std::sin(theta), b * std::cos(theta));
    // atan2 returns a value within pi of zero. The remainder moves t to within pi of theta, so
    // whole turns survive: theta = 2.5 pi with a = b gives atan2 = pi/2, remainder(-2 pi, 2 pi) =
    // 0, so t = 2.5 pi.
    return theta + std::remainder(t - theta, 2 * kPi);
}

}  // namespace

// ---- PathData ----------------------------------------------------------------------------------

PathData::~PathData() {
    // Frees the arrays GetPathData allocated with new[].
    Clear();
}

// The arrays are taken over, and the source is emptied so its destructor frees nothing.
PathData::PathData(PathData&& o) noexcept : Count(o.Count), Points(o.Points), Types(o.Types) {
    o.Count = 0;
    o.Points = nullptr;
    o.Types = nullptr;
}

PathData& PathData::operator=(PathData&& o) noexcept {
    if (this != &o) {
        // Frees the arrays held before taking the other's.
        Clear();
        Count = o.Count;
        Points = o.Points;
        Types = o.Types;
        o.Count = 0;
        o.Points = nullptr;
        o.Types = nullptr;
    }
    return *this;
}

void PathData::Clear() {
    delete[] Points;
    delete[] Types;
    Points = nullptr;
    Types = nullptr;
    Count = 0;
}

// ---- storage ----------------------------------------------------------------------------------

PointF* GraphicsPath::NewBlock(size_t capacity) {
    // Counts are held as int32_t, so a larger block is refused with bad_alloc. The block holds
    // capacity points, then capacity type bytes.
    if (capacity > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
    return static_cast<PointF*>(::operator new(capacity*(sizeof(PointF) + sizeof(BYTE))));
}

void GraphicsPath::Room(size_t more) {
    const size_t count = static_cast<size_t>(count_);
    const size_t capacity = static_cast<size_t>(capacity_);
    if (count + more <= capacity) return;
    // The block at least doubles, so adding points one at a time costs amortized constant time.
    const size_t grown = std::max(count + more, 2 * capacity);
    PointF* block = NewBlock(grown);
    if (points_) {
        std::memcpy(block, points_, count * sizeof(PointF));
        // The types sit right after the full point capacity, so they move to block + grown.
        // capacity_ is updated only afterwards, so Types() here still reads the old block's type
        // bytes.
        std::memcpy(reinterpret_cast<BYTE*>(block + grown), Types(), count);
        ::operator delete(points_);
    }
    points_ = block;
    capacity_ = static_cast<int32_t>(grown);
}

// std::less gives a total order even for pointers into unrelated arrays, where the plain <
// operator does not.
bool GraphicsPath::OwnsPoints(const PointF* p) const {
    std::less<const PointF*> before;
    return points_ && !before(p, points_) && before(p, points_ + capacity_);
}

void GraphicsPath::Assign(const PointF* points, const BYTE* types, int count) {
    if (capacity_ < count) {
        // A source longer than our room is not our own storage.
        ::operator delete(points_);
        points_ = nullptr;
        count_ = capacity_ = 0;
        points_ = NewBlock(static_cast<size_t>(count));
        capacity_ = count;
    }
    if (count > 0) {
        // memmove, because SetPathData may pass this path's own points and types, which overlap
        // the destination.
        std::memmove(points_, points, static_cast<size_t>(count) * sizeof(PointF));
        // MutableTypes uses the current capacity_, so the types land after the points of the block
        // now held.
        std::memmove(MutableTypes(), types, static_cast<size_t>(count));
    }
    count_ = count;
}

// ---- construction and access -------------------------------------------------------------------

GraphicsPath::GraphicsPath(FillMode fillMode) : fillMode_(static_cast<uint8_t>(fillMode)) {}

GraphicsPath::GraphicsPath(const PointF* points, const BYTE* types, int count, FillMode fillMode)
    : fillMode_(static_cast<uint8_t>(fillMode)) {
    // A constructor cannot return a status: invalid input makes SetPathData return before Assign,
    // so no points are copied.
    SetPathData(points, types, count);
}

GraphicsPath::GraphicsPath(const GraphicsPath& other)
    : stamp_(other.stamp_.load(std::memory_order_relaxed)),
      form_(other.form_.load(std::memory_order_relaxed)),
      fillMode_(other.fillMode_),
      newFigure_(other.newFigure_) {
    // The stamps are copied too, so a copy reports its source's stamps until one of them changes.
    Assign(other.Points(), other.Types(), other.GetPointCount());
    CopyBounds(other);
}

GraphicsPath& GraphicsPath::operator=(const GraphicsPath& other) {
    if (this == &other) return *this;
    Assign(other.Points(), other.Types(), other.GetPointCount());
    fillMode_ = other.fillMode_;
    newFigure_ = other.newFigure_;
    stamp_.store(other.stamp_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    form_.store(other.form_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    CopyBounds(other);
    return *this;
}

void GraphicsPath::CopyBounds(const GraphicsPath& other) {
    // boundsKnown_ is read with acquire before the four values and stored with release after them,
    // matching GetBounds. A reader that sees known as true also sees the values it guards.
    const bool known = other.boundsKnown_.load(std::memory_order_acquire);
    for (int i = 0; i < 4; ++i)
        bounds_[i].store(other.bounds_[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
    boundsKnown_.store(known, std::memory_order_release);
}

GraphicsPath::GraphicsPath(GraphicsPath&& other) noexcept
    : points_(std::exchange(other.points_, nullptr)),
      count_(std::exchange(other.count_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      stamp_(other.stamp_.load(std::memory_order_relaxed)),
      form_(other.form_.load(std::memory_order_relaxed)),
      fillMode_(other.fillMode_),
      newFigure_(other.newFigure_) {
    CopyBounds(other);
    // Leaves the source as an empty path in its reset state, still usable.
    other.Reset();
    other.Changed();
}

GraphicsPath& GraphicsPath::operator=(GraphicsPath&& other) noexcept {
    if (this == &other) return *this;
    ::operator delete(points_);
    points_ = std::exchange(other.points_, nullptr);
    count_ = std::exchange(other.count_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    fillMode_ = other.fillMode_;
    newFigure_ = other.newFigure_;
    stamp_.store(other.stamp_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    form_.store(other.form_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    CopyBounds(other);
    other.Reset();
    other.Changed();
    return *this;
}

GraphicsPath::~GraphicsPath() {
    ::operator delete(points_);
}

namespace {

// The number held in stamp, named now when it is 0: never 0, never used before in the process.
uint64_t Named(std::atomic<uint64_t>& stamp) {
    // One counter for all paths in the process.
    static std::atomic<uint64_t> next{0};
    uint64_t s = stamp.load(std::memory_order_relaxed);
    if (s != 0) return s;
    // Adds 1 so a name is never 0, since 0 means not yet named.
    const uint64_t fresh = next.fetch_add(1, std::memory_order_relaxed) + 1;
    // Two readers naming the same contents at once agree on the first number stored.
    if (stamp.compare_exchange_strong(s, fresh, std::memory_order_relaxed)) return fresh;
    // A lost race leaves the winner's number in s, because compare_exchange writes it there.
    return s;
}

}  // namespace

uint64_t GraphicsPath::ContentStamp() const {
    return Named(stamp_);
}

// Transform stores form_ back after a pure move, so this stamp is kept across moves.
uint64_t GraphicsPath::FormStamp() const {
    return Named(form_);
}

GraphicsPath* GraphicsPath::Clone() const {
    // The caller owns the new path.
    return new GraphicsPath(*this);
}

Status GraphicsPath::Reset() {
    Changed();
    count_ = 0;
    // The block is kept, so later adds reuse its capacity.
    fillMode_ = FillModeAlternate;
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode) {
    // Changed is called even when the mode is then rejected.
    Changed();
    if (mode != FillModeAlternate && mode != FillModeWinding) return InvalidParameter;
    fillMode_ = static_cast<uint8_t>(mode);
    return Ok;
}

Status GraphicsPath::GetPathPoints(PointF* points, int count) const {
    if (!points || count < 0) return InvalidParameter;
    // A larger buffer gets only count points, and its tail is left as it was.
    if (count < GetPointCount()) return InsufficientBuffer;
    std::copy(Points(), Points() + GetPointCount(), points);
    return Ok;
}

Status GraphicsPath::GetPathTypes(BYTE* types, int count) const {
    if (!types || count < 0) return InvalidParameter;
    if (count < GetPointCount()) return InsufficientBuffer;
    std::copy(Types(), Types() + GetPointCount(), types);
    return Ok;
}

Status GraphicsPath::GetPathData(PathData* data) const {
    if (!data) return InvalidParameter;
    // Frees what data held before, then allocates with new[] to match the delete[] in
    // PathData::Clear.
    data->Clear();
    int n = GetPointCount();
    data->Count = n;
    if (n > 0) {
        data->Points = new PointF[n];
        data->Types = new BYTE[n];
        std::copy(Points(), Points() + n, data->Points);
        std::copy(Types(), Types() + n, data->Types);
    }
    return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* lastPoint) const {
    const int n = GetPointCount();
    if (!lastPoint || n == 0) return InvalidParameter;
    *lastPoint = Points()[n - 1];
    return Ok;
}

bool GraphicsPath::SetPoint(int index, const PointF& p) {
    Changed();
    if (index < 0 || index >= GetPointCount()) return false;
    // Only the point changes; its type and flags stay.
    MutablePoints()[index] = p;
    return true;
}

Status GraphicsPath::SetPathData(const PointF* points, const BYTE* types, int count) {
    Changed();
    if (count < 0 || (count > 0 && (!points || !types))) return InvalidParameter;
    Assign(points, types, count);
    // The next add continues the last figure unless the data is empty or ends closed. The
    // short-circuit keeps types[-1] from being read when count is 0.
    newFigure_ = count == 0 || (types[count - 1] & kClose) != 0;
    return Ok;
}

// ---- figures -----------------------------------------------------------------------------------

Status GraphicsPath::StartFigure() {
    // No point changes here; the flag only makes the next BeginAdd return a start type.
    newFigure_ = true;
    return Ok;
}

void GraphicsPath::FlagLast(BYTE flag) {
    const int n = GetPointCount();
    // Has no effect on an empty path.
    if (n > 0) MutableTypes()[n - 1] |= flag;
}

Status GraphicsPath::CloseFigure() {
    Changed();
    FlagLast(kClose);
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::CloseAllFigures() {
    Changed();
    // Every figure found by GetFigures gets the close flag on its last point, including a figure
    // that ended only because a start point followed it.
    for (const Figure& f : GetFigures()) MutableTypes()[f.last] |= kClose;
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::SetMarker() {
    Changed();
    FlagLast(kMarker);
    return Ok;
}

Status GraphicsPath::ClearMarkers() {
    Changed();
    BYTE* types = MutableTypes();
    for (int i = 0, n = GetPointCount(); i < n; ++i) types[i] &= static_cast<BYTE>(~kMarker);
    return Ok;
}

std::vector<GraphicsPath::Figure> GraphicsPath::GetFigures() const {
    std::vector<Figure> out;
    const int n = GetPointCount();
    const BYTE* types = Types();
    int first = 0;
    for (int i = 0; i < n; ++i) {
        // For example, types S, L, L|close, L, L give figures {0,2,closed} and {3,4,open}. A point
        // after a close flag begins a figure even without a start type.
        bool last = i + 1 == n || (types[i + 1] & kTypeMask) == PathPointTypeStart || (types[i] & kClose);
        if (last) {
            out.push_back({first, i, (types[i] & kClose) != 0});
            first = i + 1;
        }
    }
    return out;
}

int GraphicsPath::BeginAdd(const PointF& first) {
    const int n = GetPointCount();
    // Returns a start type when a new figure is pending, the path is empty or the last figure is
    // closed, and clears the pending flag.
    if (newFigure_ || n == 0 || (Types()[n - 1] & kClose)) {
        newFigure_ = false;
        return PathPointTypeStart;
    }
    // -1 tells the caller that the new first point equals the last point and is not pushed again,
    // so the figure goes on without a zero-length segment.
    if (Points()[n - 1].Equals(first)) return -1;
    return PathPointTypeLine;
}

void GraphicsPath::Push(const PointF& p, BYTE type) {
    Changed();
    const PointF q = p;  // p may lie in the block that Room replaces
    Room(1);
    points_[count_] = q;
    MutableTypes()[count_] = type;
    ++count_;
}

// ---- adding ------------------------------------------------------------------------------------

Status GraphicsPath::AddLine(const PointF& pt1, const PointF& pt2) {
    PointF pts[2] = {pt1, pt2};
    return AddLines(pts, 2);
}

Status GraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
    return AddLine(PointF(x1, y1), PointF(x2, y2));
}

Status GraphicsPath::AddLines(const PointF* points, int count) {
    if (!points || count < 1) return InvalidParameter;
    // Room may move the block while these points are being read, so a range inside this path is
    // copied first.
    if (OwnsPoints(points)) {
        const std::vector<PointF> own(points, points + count);
        return AddLines(own.data(), count);
    }
    int t = BeginAdd(points[0]);
    // Reserves one point fewer when BeginAdd dropped the first point.
    Room(static_cast<size_t>(t >= 0 ? count : count - 1));
    if (t >= 0) Push(points[0], static_cast<BYTE>(t));
    for (int i = 1; i < count; ++i) Push(points[i], PathPointTypeLine);
    return Ok;
}

Status GraphicsPath::AddBezier(const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4) {
    PointF pts[4] = {pt1, pt2, pt3, pt4};
    return AddBeziers(pts, 4);
}

Status GraphicsPath::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                               float y4) {
    return AddBezier(PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4));
}

Status GraphicsPath::AddBeziers(const PointF* points, int count) {
    // One start point plus three per curve: 4, 7, 10 and so on.
    if (!points || count < 4 || (count - 1) % 3 != 0) return InvalidParameter;
    if (OwnsPoints(points)) {
        const std::vector<PointF> own(points, points + count);
        return AddBeziers(own.data(), count);
    }
    int t = BeginAdd(points[0]);
    Room(static_cast<size_t>(t >= 0 ? count : count - 1));
    if (t >= 0) Push(points[0], static_cast<BYTE>(t));
    for (int i = 1; i < count; ++i) Push(points[i], PathPointTypeBezier);
    return Ok;
}

Status GraphicsPath::AddArc(const RectF& rect, float startAngle, float sweepAngle) {
    return AddArc(rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle) {
    // The negated tests also reject NaN sizes.
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(startAngle) || !std::isfinite(sweepAngle))
        return InvalidParameter;
    double a = width / 2.0, b = height / 2.0;
    double cx = x + a, cy = y + b;
    double th0 = startAngle * kPi / 180.0;
    double t0 = ParamOfAngle(th0, a, b);
    double t1;
    // A sweep of a full turn or more becomes exactly one turn, because ParamOfAngle would map 360
    // degrees back onto the start.
    if (sweepAngle >= 360.0f)
        t1 = t0 + 2 * kPi;
    else if (sweepAngle <= -360.0f)
        t1 = t0 - 2 * kPi;
    else
        t1 = ParamOfAngle(th0 + sweepAngle * kPi / 180.0, a, b);
    double span = t1 - t0;
    auto at = [&](double t) { return F(cx + a * std::cos(t), cy + b * std::sin(t)); };
    PointF start = at(t0);
    int tp = BeginAdd(start);
    // One Bezier per quarter turn or part of one. A sweep of 180 degrees gives span pi, 2 - 1e-9
    // rounds up to 2 pieces, and 100 degrees also gives 2. The slack keeps a quarter turn that
    // rounding pushes a little past 90 degrees from splitting in two.
    int pieces =
        span == 0.0
            ? 0
            : std::max(1, static_cast<int>(std::ceil(std::fabs(span) / (kPi / 2) - kQuarterTurnSlack)));
    Room(static_cast<size_t>(3 * pieces + (tp >= 0 ? 1 : 0)));
    if (tp >= 0) Push(start, static_cast<BYTE>(tp));
    // A zero sweep adds only the start point, and nothing at all when it equals the last point.
    if (span == 0.0) return Ok;
    double step = span / pieces;
    // The standard control-arm length for a circular arc of this step, 4/3 tan(step/4), which
    // gives 0.5523 for a quarter turn. Since t is the ellipse parameter, scaling by a and b turns
    // the circular arc into the elliptical one.
    double k = 4.0 / 3.0 * std::tan(step / 4.0);
    for (int i = 0; i < pieces; ++i) {
        // The last piece ends exactly at t1, so the rounding added up over the steps does not move
        // the end point.
        double s = t0 + step * i, e = (i + 1 == pieces) ? t1 : t0 + step * (i + 1);
        double cs = std::cos(s), ss = std::sin(s), ce = std::cos(e), se = std::sin(e);
        Push(F(cx + a * (cs - k * ss), cy + b * (ss + k * cs)), PathPointTypeBezier);
        Push(F(cx + a * (ce + k * se), cy + b * (se - k * ce)), PathPointTypeBezier);
        Push(F(cx + a * ce, cy + b * se), PathPointTypeBezier);
    }
    return Ok;
}

Status GraphicsPath::AddEllipse(const RectF& rect) {
    return AddEllipse(rect.X, rect.Y, rect.Width, rect.Height);
}

Status GraphicsPath::AddEllipse(float x, float y, float width, float height) {
    constexpr double kappa = 0.55228474983079334;  // 4/3 (sqrt(2) - 1)
    double a = width / 2.0, b = height / 2.0;
    double cx = x + a, cy = y + b;
    double ka = kappa * a, kb = kappa * b;
    // Four quarter curves start at the rightmost point and run through the bottom, left and top
    // points (y grows downwards) back to the start.
    const double pts[13][2] = {{cx + a, cy},      {cx + a, cy + kb}, {cx + ka, cy + b}, {cx, cy + b},
                               {cx - ka, cy + b}, {cx - a, cy + kb}, {cx - a, cy},      {cx - a, cy - kb},
                               {cx - ka, cy - b}, {cx, cy - b},      {cx + ka, cy - b}, {cx + a, cy - kb},
                               {cx + a, cy}};
    // Always begins a figure of its own and never joins the last one, because BeginAdd is not
    // used.
    newFigure_ = false;
    Room(13);
    Push(F(pts[0][0], pts[0][1]), PathPointTypeStart);
    for (int i = 1; i < 13; ++i) Push(F(pts[i][0], pts[i][1]), PathPointTypeBezier);
    FlagLast(kClose);
    // The next add starts a new figure after this closed one.
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& rect) {
    // The corners go from top-left through top-right, bottom-right and bottom-left.
    PointF pts[4] = {PointF(rect.X, rect.Y), PointF(rect.GetRight(), rect.Y),
                     PointF(rect.GetRight(), rect.GetBottom()), PointF(rect.X, rect.GetBottom())};
    return AddPolygon(pts, 4);
}

Status GraphicsPath::AddRectangles(const RectF* rects, int count) {
    if (!rects || count < 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) AddRectangle(rects[i]);
    return Ok;
}

Status GraphicsPath::AddPolygon(const PointF* points, int count) {
    if (!points || count < 2) return InvalidParameter;
    if (OwnsPoints(points)) {
        const std::vector<PointF> own(points, points + count);
        return AddPolygon(own.data(), count);
    }
    // Like AddEllipse, a polygon always starts a new figure and is closed.
    Room(static_cast<size_t>(count));
    Push(points[0], PathPointTypeStart);
    for (int i = 1; i < count; ++i) Push(points[i], PathPointTypeLine);
    FlagLast(kClose);
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::AddCurve(const PointF* points, int count, float tension) {
    if (!points || count < 2 || tension < 0.0f) return InvalidParameter;
    // Each first control point lies off p along the chord from the previous to the next point,
    // scaled by t = 0.3 tension. For example, tension 0.5 (t = 0.15) with points (0,0), (10,0),
    // (20,10) gives control points (1.5,0) and (7,-1.5) for the first segment. Tension 0 makes
    // straight lines.
    double t = tension * 0.3;
    std::vector<PointF> bez;
    bez.reserve(3 * (count - 1) + 1);
    // Every input point is read into bez before AddBeziers adds any, so points from this same path
    // need no copy here.
    bez.push_back(points[0]);
    for (int i = 0; i + 1 < count; ++i) {
        DPoint prev = D(points[i > 0 ? i - 1 : 0]);
        DPoint p = D(points[i]);
        DPoint q = D(points[i + 1]);
        DPoint next = D(points[i + 2 < count ? i + 2 : count - 1]);
        bez.push_back(F(p.x + t * (q.x - prev.x), p.y + t * (q.y - prev.y)));
        bez.push_back(F(q.x - t * (next.x - p.x), q.y - t * (next.y - p.y)));
        bez.push_back(points[i + 1]);
    }
    return AddBeziers(bez.data(), static_cast<int>(bez.size()));
}

Status GraphicsPath::AddClosedCurve(const PointF* points, int count, float tension) {
    if (!points || count < 3 || tension < 0.0f) return InvalidParameter;
    if (OwnsPoints(points)) {
        const std::vector<PointF> own(points, points + count);
        return AddClosedCurve(own.data(), count, tension);
    }
    double t = tension * 0.3;
    // Wraps indices both ways, so -1 gives count - 1 and count + 1 gives 1.
    auto at = [&](int i) { return D(points[((i % count) + count) % count]); };
    newFigure_ = false;
    // One start point plus three per input point, since the last segment runs back to points[0].
    Room(1 + 3 * static_cast<size_t>(count));
    Push(points[0], PathPointTypeStart);
    for (int i = 0; i < count; ++i) {
        DPoint prev = at(i - 1), p = at(i), q = at(i + 1), next = at(i + 2);
        Push(F(p.x + t * (q.x - prev.x), p.y + t * (q.y - prev.y)), PathPointTypeBezier);
        Push(F(q.x - t * (next.x - p.x), q.y - t * (next.y - p.y)), PathPointTypeBezier);
        Push(points[(i + 1) % count], PathPointTypeBezier);
    }
    FlagLast(kClose);
    newFigure_ = true;
    return Ok;
}

Status GraphicsPath::AddPath(const GraphicsPath* addingPath, BOOL connect) {
    Changed();
    if (!addingPath) return InvalidParameter;
    const int n = addingPath->GetPointCount();
    if (n == 0) return Ok;
    const int at = GetPointCount();
    // Joins only when asked, the last figure is open and no new figure is pending.
    bool joins = connect && !newFigure_ && at > 0 && !(Types()[at - 1] & kClose);
    // Room first: the path may be added to itself, and its points then move with the block.
    Room(static_cast<size_t>(n));
    // When the path is added to itself, at equals n, so the source range [0, n) and the
    // destination [n, 2n) of the new block do not overlap.
    std::memcpy(points_ + at, addingPath->Points(), static_cast<size_t>(n) * sizeof(PointF));
    std::memcpy(MutableTypes() + at, addingPath->Types(), static_cast<size_t>(n));
    count_ = at + n;
    BYTE* types = MutableTypes();
    // The first added point keeps its flags. Its type becomes a line when joining, otherwise a
    // start.
    types[at] =
        static_cast<BYTE>((types[at] & ~kTypeMask) | (joins ? PathPointTypeLine : PathPointTypeStart));
    newFigure_ = (types[at + n - 1] & kClose) != 0;
    return Ok;
}

Status GraphicsPath::AddPie(const RectF& rect, float startAngle, float sweepAngle) {
    if (!(rect.Width > 0.0f) || !(rect.Height > 0.0f)) return InvalidParameter;
    newFigure_ = false;
    // The centre starts the figure. AddArc then continues it with a line to the arc's start,
    // because newFigure_ is false, and the close flag adds the radius back to the centre.
    Push(rect.Center(), PathPointTypeStart);
    Status s = AddArc(rect, startAngle, sweepAngle);
    if (s != Ok) return s;
    FlagLast(kClose);
    newFigure_ = true;
    return Ok;
}

// ---- geometry ----------------------------------------------------------------------------------

Status GraphicsPath::Transform(const Matrix* matrix) {
    // Read before Changed, so a pure move can store them back.
    const uint64_t form = form_.load(std::memory_order_relaxed);
    const bool boundsWere = boundsKnown_.load(std::memory_order_acquire);
    Changed();
    if (!matrix) return Ok;
    PointF* points = MutablePoints();
    double e[6];
    matrix->GetElementsDouble(e);
    // The linear part is the identity, so the matrix only moves the points by (e[4], e[5]).
    if (e[0] == 1.0 && e[1] == 0.0 && e[2] == 0.0 && e[3] == 1.0) {
        // A move (every move of a shape): the same sums as Map, without a call per point. The
        // form stays.
        form_.store(form, std::memory_order_relaxed);
        for (int i = 0, n = GetPointCount(); i < n; ++i) {
            const double x = points[i].X, y = points[i].Y;
            points[i] = PointF(static_cast<float>(1.0 * x + 0.0 * y + e[4]),
                               static_cast<float>(0.0 * x + 1.0 * y + e[5]));
        }
        // The kept bounds move with the points, by the same sums (exactly the bounds of the moved
        // points where the extremes are points; within the rounding of a float where a curve's
        // extreme lies between its points).
        if (boundsWere) {
            for (int k = 0; k < 4; ++k) {
                const double v = bounds_[k].load(std::memory_order_relaxed);
                // Bounds are kept as left, top, right, bottom, so k % 2 adds dx to left and right
                // and dy to top and bottom.
                bounds_[k].store(static_cast<float>(v + e[4 + k % 2]), std::memory_order_relaxed);
            }
            // Stored after the four values, with release.
            boundsKnown_.store(true, std::memory_order_release);
        }
        return Ok;
    }
    // Any other matrix leaves the form stamp as Changed set it and does not move the kept bounds.
    for (int i = 0, n = GetPointCount(); i < n; ++i) points[i] = matrix->Map(points[i]);
    return Ok;
}

RectF GraphicsPath::GetBounds() const {
    RectF r;
    GetBounds(&r, nullptr);
    return r;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix) const {
    if (!bounds) return InvalidParameter;
    int n = GetPointCount();
    // An empty path gives a zero rectangle, which is not kept.
    if (n == 0) {
        *bounds = RectF();
        return Ok;
    }
    // The bounds of the path as it stands are kept until it changes: shapes are asked for them
    // far more often than they change.
    const bool keep = matrix == nullptr;
    if (keep && boundsKnown_.load(std::memory_order_acquire)) {
        const float l = bounds_[0].load(std::memory_order_relaxed),
                    t = bounds_[1].load(std::memory_order_relaxed);
        *bounds = RectF(l, t, bounds_[2].load(std::memory_order_relaxed) - l,
                        bounds_[3].load(std::memory_order_relaxed) - t);
        return Ok;
    }
    const PointF* points = Points();
    const BYTE* types = Types();
    auto at = [&](int i) {
        DPoint q;
        if (matrix)
            matrix->MapDouble(points[i].X, points[i].Y, &q.x, &q.y);
        else
            q = D(points[i]);
        return q;
    };
    DPoint first = at(0);
    double minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    DPoint prev = first;
    for (int i = 1; i < n; ++i) {
        // Three Bezier types in a row make one cubic from prev. A Bezier point without two Bezier
        // points after it counts as a plain point.
        bool bez = (types[i] & kTypeMask) == PathPointTypeBezier && i + 2 < n &&
                   (types[i + 1] & kTypeMask) == PathPointTypeBezier &&
                   (types[i + 2] & kTypeMask) == PathPointTypeBezier;
        if (bez) {
            const DPoint c1 = at(i), c2 = at(i + 1), end = at(i + 2);
            CubicExtent(prev.x, c1.x, c2.x, end.x, minX, maxX);
            CubicExtent(prev.y, c1.y, c2.y, end.y, minY, maxY);
            prev = end;
            i += 2;
        } else {
            prev = at(i);
            minX = std::min(minX, prev.x);
            maxX = std::max(maxX, prev.x);
            minY = std::min(minY, prev.y);
            maxY = std::max(maxY, prev.y);
        }
    }
    // The edges are rounded to float before the width is taken, and they are kept as edges so
    // Transform can shift them.
    float l = static_cast<float>(minX), t = static_cast<float>(minY);
    const float r = static_cast<float>(maxX), b = static_cast<float>(maxY);
    *bounds = RectF(l, t, r - l, b - t);
    if (keep) {
        bounds_[0].store(l, std::memory_order_relaxed);
        bounds_[1].store(t, std::memory_order_relaxed);
        bounds_[2].store(r, std::memory_order_relaxed);
        bounds_[3].store(b, std::memory_order_relaxed);
        boundsKnown_.store(true, std::memory_order_release);
    }
    return Ok;
}

Status GraphicsPath::Flatten(const Matrix* matrix, float flatness) {
    Changed();
    // Changed runs before the check, even though a rejected flatness changes no points.
    if (!(flatness > 0.0f)) return InvalidParameter;
    // The matrix is applied first, so flatness is measured in the units of the transformed points.
    Transform(matrix);
    const int n = GetPointCount();
    const PointF* points = Points();
    const BYTE* types = Types();
    // Pieces of the curve whose first control point is at i (0: no curve there).
    auto curvePieces = [&](int i) {
        // Needs i > 0 because the curve begins at the point before its first control point.
        bool bez = (types[i] & kTypeMask) == PathPointTypeBezier && i > 0 && i + 2 < n &&
                   (types[i + 1] & kTypeMask) == PathPointTypeBezier &&
                   (types[i + 2] & kTypeMask) == PathPointTypeBezier;
        return bez ? PiecesFor(D(points[i - 1]), D(points[i]), D(points[i + 1]), D(points[i + 2]), flatness)
                   : 0;
    };
    // The first pass counts the result, so it gets a block of its exact size.
    size_t total = 0;
    bool hasCurve = false;
    for (int i = 0; i < n; ++i) {
        const int pieces = curvePieces(i);
        if (pieces == 0) {
            // A Bezier point outside a full triple counts as one point. It still sets hasCurve, so
            // the second pass runs and retypes it as a line.
            hasCurve = hasCurve || (types[i] & kTypeMask) == PathPointTypeBezier;
            ++total;
            continue;
        }
        hasCurve = true;
        total += static_cast<size_t>(pieces);
        i += 2;
    }
    // Without a Bezier type the points stay as they are (already transformed) and the block is not
    // replaced.
    if (!hasCurve) return Ok;
    PointF* pts = NewBlock(total);
    BYTE* tps = reinterpret_cast<BYTE*>(pts + total);
    size_t k = 0;
    for (int i = 0; i < n; ++i) {
        const int pieces = curvePieces(i);
        if (pieces == 0) {
            const BYTE base = types[i] & kTypeMask;
            pts[k] = points[i];
            tps[k++] = base == PathPointTypeBezier
                           ? static_cast<BYTE>((types[i] & ~kTypeMask) | PathPointTypeLine)
                           : types[i];
            continue;
        }
        const DPoint p0 = D(points[i - 1]), p1 = D(points[i]), p2 = D(points[i + 1]), p3 = D(points[i + 2]);
        // pieces - 1 inner points at t = j / pieces, then the exact end point: 7 pieces replace
        // the 3 curve points with 7 line points. Flags on the two control points are dropped.
        for (int j = 1; j < pieces; ++j) {
            const DPoint q = BezierAt(p0, p1, p2, p3, static_cast<double>(j) / pieces);
            pts[k] = F(q.x, q.y);
            tps[k++] = PathPointTypeLine;
        }
        // The curve's end keeps the flags of its end point (close, marker).
        pts[k] = points[i + 2];
        tps[k++] = static_cast<BYTE>((types[i + 2] & ~kTypeMask) | PathPointTypeLine);
        i += 2;
    }
    ::operator delete(points_);
    points_ = pts;
    count_ = capacity_ = static_cast<int32_t>(total);
    return Ok;
}

Status GraphicsPath::Reverse() {
    Changed();
    const int n = GetPointCount();
    if (n == 0) return Ok;
    const PointF* points = Points();
    const BYTE* types = Types();
    PointF* pts = NewBlock(static_cast<size_t>(n));
    BYTE* tps = reinterpret_cast<BYTE*>(pts + n);
    int k = 0;
    // Both the order of the figures and the order of points within each figure are reversed.
    std::vector<Figure> figs = GetFigures();
    for (auto it = figs.rbegin(); it != figs.rend(); ++it) {
        int f = it->first, l = it->last;
        for (int m = 0; m <= l - f; ++m) {
            int j = l - m;  // original index of this point
            BYTE type = PathPointTypeStart;
            // The segment that ran from j to j + 1 now runs from j + 1 to j, so point j takes the
            // type of j + 1. For example, S, L, B, B, B reversed gives S, B, B, B, L, and the
            // control points also come out in reverse order.
            if (m > 0) type = types[j + 1] & kTypeMask;  // the segment now ending here
            // Markers stay on their points. Only the marker bit is copied, so the old close flag
            // is dropped and set again below on the new last point.
            type |= types[j] & kMarker;
            pts[k] = points[j];
            tps[k++] = type;
        }
        if (it->closed) tps[k - 1] |= kClose;
    }
    ::operator delete(points_);
    points_ = pts;
    count_ = capacity_ = k;
    return Ok;
}

// ---- hit tests ---------------------------------------------------------------------------------

double GraphicsPath::DistanceToOutline(const PointF& point, float flatness) const {
    // -1 marks an empty path.
    if (GetPointCount() == 0) return -1.0;
    GraphicsPath flat(*this);
    // A flatness Flatten rejects falls back to FlatnessDefault.
    if (flat.Flatten(nullptr, flatness) != Ok) flat.Flatten(nullptr, FlatnessDefault);
    const vl::geom::PointD q = vl::geom::AsPointD(point);
    const PointF* p = flat.Points();
    auto at = [&](int i) { return vl::geom::AsPointD(p[i]); };
    double best = std::numeric_limits<double>::max();
    for (const Figure& f : flat.GetFigures()) {
        // A one-point figure is measured as a point.
        if (f.first == f.last) best = std::min(best, vl::geom::Distance(at(f.first), q));
        for (int i = f.first; i < f.last; ++i)
            best = std::min(best, vl::geom::DistanceToSegment(at(i), at(i + 1), q));
        // A closed figure's closing segment counts as part of the outline.
        if (f.closed && f.last > f.first)
            best = std::min(best, vl::geom::DistanceToSegment(at(f.last), at(f.first), q));
    }
    return best;
}

BOOL GraphicsPath::IsOutlineVisible(const PointF& point, float tolerance, float flatness) const {
    // The negated test also rejects a NaN tolerance.
    if (GetPointCount() == 0 || !(tolerance >= 0.0f)) return FALSE;
    // Far from the bounds: no need to flatten.
    RectF b = GetBounds();
    // The bounds, grown by the tolerance, reject far points without flattening.
    if (point.X < b.X - tolerance || point.X > b.GetRight() + tolerance || point.Y < b.Y - tolerance ||
        point.Y > b.GetBottom() + tolerance)
        return FALSE;
    double d = DistanceToOutline(point, flatness);
    return d >= 0.0 && d <= tolerance ? TRUE : FALSE;
}

BOOL GraphicsPath::IsOutlineVisible(float x, float y, float tolerance, float flatness) const {
    return IsOutlineVisible(PointF(x, y), tolerance, flatness);
}

BOOL GraphicsPath::IsVisible(const PointF& point, float flatness) const {
    if (GetPointCount() == 0) return FALSE;
    const RectF bounds = GetBounds();
    // Points on the bounds' edge still go on to the full test.
    if (point.X < bounds.X || point.X > bounds.GetRight() || point.Y < bounds.Y ||
        point.Y > bounds.GetBottom())
        return FALSE;
    GraphicsPath flat(*this);
    if (flat.Flatten(nullptr, flatness) != Ok) flat.Flatten(nullptr, FlatnessDefault);
    double px = point.X, py = point.Y;
    int winding = 0, crossings = 0;
    for (const Figure& f : flat.GetFigures()) {
        const PointF* p = flat.Points();
        // Every figure is filled as if closed: the edge from its last point back to its first is
        // counted whether or not it has the close flag.
        for (int i = f.first; i <= f.last; ++i) {
            const PointF& a = p[i];
            const PointF& b = p[i == f.last ? f.first : i + 1];
            double ay = a.Y, by = b.Y;
            // Half-open test: a vertex on the horizontal line through the point is counted for one
            // of its edges only. A horizontal edge never passes, so by - ay is never zero below.
            if ((ay <= py) != (by <= py)) {
                double x = a.X + (py - ay) * (b.X - a.X) / (by - ay);
                if (x > px) {
                    ++crossings;
                    // Edges going down the page count +1 and edges going up count -1.
                    winding += by > ay ? 1 : -1;
                }
            }
        }
    }
    // Inside two overlapping squares drawn the same way there are 2 crossings and winding 2, so
    // the point is outside under Alternate and inside under Winding.
    bool inside = fillMode_ == FillModeWinding ? winding != 0 : (crossings & 1) != 0;
    return inside ? TRUE : FALSE;
}

BOOL GraphicsPath::IsVisible(float x, float y, float flatness) const {
    return IsVisible(PointF(x, y), flatness);
}
