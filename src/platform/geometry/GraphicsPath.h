// The path every shape keeps its geometry in: float points, each with a type byte, grouped into
// figures. Units are the caller's (millimetres on the page, pixels in the view); y grows downwards.
//
// Type byte of a point (low 3 bits, plus flags):
//   0 PathPointTypeStart   the first point of a figure
//   1 PathPointTypeLine    a straight line from the previous point to this one
//   3 PathPointTypeBezier  cubic Bezier: three points in a row (two control points, then the end)
//   0x20 PathPointTypeMarker  a marker after this point (kept by every operation)
//   0x80 PathPointTypeCloseSubpath  the figure ends here and is closed back to its start
// The path remembers whether the next added point starts a new figure: true when empty, after
// StartFigure or CloseFigure and after AddEllipse/AddRectangle/AddPolygon/AddClosedCurve. The Add*
// calls continue an open figure otherwise: their first point becomes a line point (it is left out
// when it equals the figure's last point), so the figure runs on without a break.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "interfaces/Export.h"
#include "interfaces/WinTypes.h"
#include "platform/geometry/GeomTypes.h"
#include "platform/geometry/Matrix.h"

enum PathPointType : uint8_t {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
    PathPointTypeBezier3 = 3,
};

// Alternate: even-odd rule; Winding: non-zero rule.
enum FillMode : int {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

// Default flatness of Flatten: the largest distance allowed between a curve and its lines.
constexpr float FlatnessDefault = 0.25f;

// A copy of a path's points and types that owns its arrays (freed by its destructor).
class VL_EXPORT PathData {
public:
    PathData() = default;
    ~PathData();
    PathData(const PathData&) = delete;
    PathData& operator=(const PathData&) = delete;
    PathData(PathData&& o) noexcept;
    PathData& operator=(PathData&& o) noexcept;
    void Clear();

    int Count = 0;
    PointF* Points = nullptr;
    BYTE* Types = nullptr;
};

class VL_EXPORT GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
    // A path made of the given points and types as they stand (types are taken literally).
    GraphicsPath(const PointF* points, const BYTE* types, int count, FillMode fillMode = FillModeAlternate);
    GraphicsPath(const GraphicsPath& other);
    GraphicsPath& operator=(const GraphicsPath& other);
    GraphicsPath(GraphicsPath&& other) noexcept;
    GraphicsPath& operator=(GraphicsPath&& other) noexcept;
    ~GraphicsPath();

    GraphicsPath* Clone() const;  // a new copy the caller deletes

    // A number naming the path's present contents (points, types, fill mode), for caches of what
    // is made from a path: every change gives the path a new number, never used before in the
    // process, and a copy carries the number of its source until either of them changes. Never 0.
    uint64_t ContentStamp() const;
    // A number naming the path's contents up to a move: a Transform that only moves the points
    // keeps it, every other change gives a new one. Two paths of the same number differ by a move
    // alone (each point by the same offset, up to the rounding of float points: compare their
    // first points for it). A copy carries the number of its source. Never 0.
    uint64_t FormStamp() const;

    // Empties the path; the fill mode goes back to Alternate and a new figure starts.
    Status Reset();
    FillMode GetFillMode() const { return static_cast<FillMode>(fillMode_); }
    Status SetFillMode(FillMode mode);

    // Point access. GetPathPoints/GetPathTypes copy up to count entries.
    int GetPointCount() const { return count_; }
    Status GetPathPoints(PointF* points, int count) const;
    Status GetPathTypes(BYTE* types, int count) const;
    Status GetPathData(PathData* data) const;
    // InvalidParameter when the path is empty.
    Status GetLastPoint(PointF* lastPoint) const;
    // Direct access for walking the points (valid until the path changes).
    const PointF* Points() const { return points_; }
    const BYTE* Types() const {
        return points_ ? reinterpret_cast<const BYTE*>(points_ + capacity_) : nullptr;
    }
    // Moves one existing point (index checked; false when out of range).
    bool SetPoint(int index, const PointF& p);
    // Replaces the whole contents by points and types taken literally; later Add* calls continue
    // the last figure unless it is closed (as after the constructor with points and types).
    Status SetPathData(const PointF* points, const BYTE* types, int count);

    // Figures.
    Status StartFigure();
    Status CloseFigure();      // closes the current figure (nothing when it is empty or closed)
    Status CloseAllFigures();  // closes every figure
    Status SetMarker();        // marks the last point
    Status ClearMarkers();
    bool IsNewFigure() const { return newFigure_; }

    // Adding geometry (see the figure rule at the top).
    Status AddLine(const PointF& pt1, const PointF& pt2);
    Status AddLine(float x1, float y1, float x2, float y2);
    Status AddLines(const PointF* points, int count);  // a polyline, count >= 1
    Status AddBezier(const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4);
    Status AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    // count = 1 + 3k: start point then (control, control, end) per curve.
    Status AddBeziers(const PointF* points, int count);
    // An arc of the ellipse inscribed in rect: startAngle and sweepAngle in degrees, measured from
    // the +x axis clockwise on the y-down page (angles are true directions from the centre, not the
    // ellipse parameter); a negative sweep runs counterclockwise. Built of Bezier pieces of at most
    // 90 degrees; a sweep of 360 degrees or more gives the whole ellipse (still an open figure).
    Status AddArc(const RectF& rect, float startAngle, float sweepAngle);
    Status AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
    // A closed figure of 13 points: the start at angle 0 (the right end of the horizontal axis),
    // then four Bezier quarters clockwise on the page (bottom, left, top, back to the right).
    Status AddEllipse(const RectF& rect);
    Status AddEllipse(float x, float y, float width, float height);
    // A closed figure of 4 points: top-left, top-right, bottom-right, bottom-left.
    Status AddRectangle(const RectF& rect);
    Status AddRectangles(const RectF* rects, int count);
    // A closed polyline figure (count >= 2).
    Status AddPolygon(const PointF* points, int count);
    // A cardinal spline through every point (count >= 2), as Bezier curves; with tension t the
    // control points lie t * 0.3 of the neighbours' chord beside each point (0: straight lines).
    Status AddCurve(const PointF* points, int count, float tension = 0.5f);
    // The closed cardinal spline through every point (count >= 3), ending at the first point.
    Status AddClosedCurve(const PointF* points, int count, float tension = 0.5f);
    // Appends another path's figures. With connect set and the current figure open, the added
    // path's first point becomes a line point, so its first figure continues the current one.
    Status AddPath(const GraphicsPath* addingPath, BOOL connect);
    // A pie: the arc plus lines to and from the centre, closed.
    Status AddPie(const RectF& rect, float startAngle, float sweepAngle);

    // Geometry.
    Status Transform(const Matrix* matrix);  // null matrix: no change
    // Tight bounds of the outline (curves by their extremes, not their control points), after the
    // matrix when one is given. An empty path gives an empty rectangle at 0, 0.
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr) const;
    RectF GetBounds() const;
    // Replaces every curve by lines so that no point of the curve is farther than flatness from
    // them (after the matrix when one is given). Close flags and markers stay on their figures.
    Status Flatten(const Matrix* matrix = nullptr, float flatness = FlatnessDefault);
    // Reverses the order of the points: figures in reverse order, each run backwards from its
    // last point; closed figures stay closed, Bezier triples stay Bezier triples.
    Status Reverse();

    // Hit tests. IsOutlineVisible: the point lies within tolerance of the outline (closing lines
    // of closed figures included; curves flattened at flatness). IsVisible: inside the filled area
    // under the fill mode (every figure taken as closed).
    BOOL IsOutlineVisible(const PointF& point, float tolerance, float flatness = FlatnessDefault) const;
    BOOL IsOutlineVisible(float x, float y, float tolerance, float flatness = FlatnessDefault) const;
    BOOL IsVisible(const PointF& point, float flatness = FlatnessDefault) const;
    BOOL IsVisible(float x, float y, float flatness = FlatnessDefault) const;
    // Shortest distance from the point to the outline as IsOutlineVisible measures it; a negative
    // value for an empty path.
    double DistanceToOutline(const PointF& point, float flatness = FlatnessDefault) const;

    // Figure ranges [first, last] in point indices, in order.
    struct Figure {
        int first;
        int last;
        bool closed;
    };
    std::vector<Figure> GetFigures() const;

private:
    // The points and their types live in one block: capacity_ points, then capacity_ type
    // bytes. A path that never held a point has none; Reset keeps the room for the next contents
    // (as a scratch path wants), a copy gets a block of its exact size.
    static PointF* NewBlock(size_t capacity);
    PointF* MutablePoints() { return points_; }
    BYTE* MutableTypes() { return const_cast<BYTE*>(Types()); }
    // Room for more points after the present ones: the capacity grows to at least twice what it
    // was, so a run of additions costs amortised constant time per point.
    void Room(size_t more);
    // True when p lies in this path's own points (an addition must copy them first).
    bool OwnsPoints(const PointF* p) const;
    // Replaces the contents by count points and types (the caller names the change).
    void Assign(const PointF* points, const BYTE* types, int count);
    // The type the first added point gets (start or line), or -1 when it repeats the last point
    // of the open figure and is left out.
    int BeginAdd(const PointF& first);
    void Push(const PointF& p, BYTE type);
    // Marks the last point (close flag or marker); nothing when the path is empty.
    void FlagLast(BYTE flag);
    // Every change of the contents calls this: the next ContentStamp gives a new number.
    void Changed() {
        stamp_.store(0, std::memory_order_relaxed);
        form_.store(0, std::memory_order_relaxed);
        boundsKnown_.store(false, std::memory_order_relaxed);
    }

    PointF* points_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    mutable std::atomic<uint64_t> stamp_{0};  // 0: not named since the last change
    mutable std::atomic<uint64_t> form_{0};   // 0: not named since the last change but a move
    // GetBounds of the present contents when boundsKnown_: left, top, right, bottom.
    void CopyBounds(const GraphicsPath& other);
    mutable std::atomic<float> bounds_[4] = {};
    uint8_t fillMode_ = FillModeAlternate;
    bool newFigure_ = true;
    mutable std::atomic<bool> boundsKnown_{false};
};
