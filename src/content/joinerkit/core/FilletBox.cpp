// The rounded box: one long strip that bends around the corners through slit hinges, and lids
// whose tabs enter the notches along the strip's edges.
#include <algorithm>
#include <cmath>

#include "content/joinerkit/core/GeneratorParts.h"
#include "content/joinerkit/core/Generators.h"
#include "outside/shape/Shape.h"

namespace joinerkit {

namespace {

constexpr double kMinRadius = 3.0;
constexpr double kMinXSpace = 0.5, kMinYSpace = 1.0;
constexpr double kHingeFactor = 1.7;  // a hinge is this many radii long
constexpr double kMaxKerf = 2.0;
// The spacing between the strip and the lids, and between two lids, when they are laid out.
constexpr double kLidGap = 2.0;
// Slits of one hinge at most (columns x slits per column).
constexpr double kMaxSlitsPerHinge = 100000.0;

// The record after the generator's own preparation: inner width and depth, outer height.
struct SPrepared {
    double w, h, d, e, t, k, r, xSpace, ySpace;
    int yCount;
};

SPrepared Prepare(const SFilletBoxParam& p) {
    SPrepared s{};
    s.t = p.dThickness;
    s.e = p.dFlute;
    s.w = p.dWidth;
    s.d = p.dDepth;
    s.h = p.dHeight;
    // With bInSize the height grows by one thickness per lid. With thickness 3 and both lids
    // present it grows by 6.
    if (p.bInSize) s.h += s.t * ((p.bNoTop == 0) + (p.bNoBottom == 0));
    s.yCount = std::max(p.sCorner.nYCount, 1);
    s.ySpace = std::max(p.sCorner.dYSpace, kMinYSpace);
    s.xSpace = std::max(p.sCorner.dXSpace, kMinXSpace);
    s.r = std::max(p.sCorner.dRadius, kMinRadius);
    // The radius is capped at a quarter of the smaller of w and d, using the values before the 2t
    // cut below. For w 40, d 20 and radius 8 it becomes 5.
    if (std::min(s.w, s.d) / 4 < s.r) s.r = std::min(s.w, s.d) / 4;
    if (!p.bInSize) {
        s.w -= 2 * s.t;
        s.d -= 2 * s.t;
    }
    s.k = std::min(p.dLaserWidth, kMaxKerf);
    return s;
}

double HingeLength(double r) {
    return kHingeFactor * r;
}
double LatticeLength(double r) {
    // Rounds 1.7r to the nearest whole number. For r 5 the hinge is 8.5 long, but its lattice is
    // 9.
    return std::trunc(kHingeFactor * r + 0.5);
}

int ColumnCount(double length, double xSpace) {
    const int u = static_cast<int>(std::trunc(length / xSpace));
    // The count is always odd, so the first and last columns have even indices and are closed
    // ones. Length 9 with space 0.5 gives u 18 and 19 columns; space 2 gives u 4 and 5 columns.
    return ((u + 1) / 2) * 2 + 1;
}

void AddLine(std::vector<PointF>& pts, double x0, double x1, double y) {
    AppendPoint(pts, x0, y);
    AppendPoint(pts, x1, y);
}

void AddSlit(CShapeList* list, double x, double y0, double y1) {
    std::vector<PointF> pts;
    AppendPoint(pts, x, y0);
    AppendPoint(pts, x, y1);
    list->Add(NewOpenVector(pts));
}

PointF LastPoint(const CShape* shape) {
    PointF in, out;
    // The out point is where the shape's path currently ends, so the next edge starts there.
    shape->GetInAndOutPoint(in, out);
    return out;
}

void AddEdgeToShape(CShape* shape, const std::vector<PointF>& pts) {
    shape->GetPath()->AddLines(pts.data(), static_cast<int>(pts.size()));
}

}  // namespace

bool CheckFilletBox(const SFilletBoxParam& p) {
    const double values[] = {p.dWidth,          p.dHeight,         p.dDepth,
                             p.dFlute,          p.dThickness,      p.dLaserWidth,
                             p.sCorner.dRadius, p.sCorner.dXSpace, p.sCorner.dYSpace};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    if (p.dFlute <= 0 || p.dThickness <= 0 || p.dWidth <= 0 || p.dHeight <= 0 || p.dDepth <= 0) return false;
    const SPrepared s = Prepare(p);
    if (!std::isfinite(s.h) || !std::isfinite(s.w) || !std::isfinite(s.d)) return false;
    // Every straight section in GenerateFilletBox must have a length of zero or more.
    if (s.w / 2 - s.r < 0 || s.d - 2 * s.r < 0 || s.w - 2 * s.r < 0 || !(s.r > 0)) return false;
    // Slits of positive length in both kinds of column (the closed columns are the shorter).
    if (!(s.h / s.yCount - s.ySpace > 0) || !((s.h - s.ySpace) / s.yCount - s.ySpace > 0)) return false;
    // An upper estimate of the hinge's columns. With a lattice of 9 and space 0.5 it gives 20
    // columns, times yCount + 1 slits each.
    const double columns = std::trunc(LatticeLength(s.r) / s.xSpace) + 2;
    if (columns * (s.yCount + 1.0) > kMaxSlitsPerHinge) return false;
    return std::max(s.w, s.d) / s.e <= kMaxPiecesPerEdge;
}

void AddFingerEdge(double x0, double x1, double y, double e, double d, double k,
                   std::vector<PointF>& points) {
    const double lift = d < 0 ? -d : 0.0;
    // Positive d keeps the baseline at y and raises the fingers to y - d. Negative d moves the
    // baseline to y + d and brings the fingers to y. The top edge (y t, d -t) therefore has its
    // baseline at 0 and its fingers at t.
    const double yb = y - lift, yf = yb - d;
    const double length = x1 - x0;
    const int n = std::max(1, FingerCount(length, e));
    // The n fingers of width e share the length with n + 1 equal gaps, and k widens each finger on
    // both sides. If FingerCount gives 3 over a length of 30 with e 5, the gap is 3.75 and the
    // fingers start at 3.75, 12.5 and 21.25.
    const double gap = (length - n * e) / (n + 1);
    AppendPoint(points, x0, yb);
    for (int i = 0; i < n; ++i) {
        const double a = x0 + gap + i * (e + gap);
        AppendPoints(points, {{a - k, yb}, {a - k, yf}, {a + e + k, yf}, {a + e + k, yb}});
    }
    AppendPoint(points, x1, yb);
}

void AddSlitLattice(CShapeList* list, double x0, double x1, double y0, double y1, double xSpace,
                    double ySpace, int yCount) {
    const double length = x1 - x0, h = y1 - y0;
    const int columns = ColumnCount(length, xSpace);
    for (int i = 0; i < columns; ++i) {
        // The first column sits (length - xSpace·columns) / 2 from x0. With 19 columns at 0.5 over
        // a length of 9, that is -0.25.
        const double x = x0 + (length - xSpace * columns) / 2 + i * xSpace;
        if (i % 2 == 1) {
            // Open at both ends: half a slit at each end, full slits between.
            const double s = h / yCount - ySpace;
            double y = y0;
            AddSlit(list, x, y, y + s / 2);
            y += s / 2 + ySpace;
            for (int j = 1; j < yCount; ++j) {
                AddSlit(list, x, y, y + s);
                y += s + ySpace;
            }
            AddSlit(list, x, y1 - s / 2, y1);
        } else {
            // Closed at both ends: a bridge before the first slit and after the last.
            const double s = (h - ySpace) / yCount - ySpace;
            double y = y0 + ySpace;
            for (int j = 0; j < yCount; ++j) {
                AddSlit(list, x, y, y + s);
                y += s + ySpace;
            }
        }
    }
}

int GenerateFilletBox(CShapeList* list, SFilletBoxParam p) {
    if (!list || !CheckFilletBox(p)) return 1;
    const SPrepared s = Prepare(p);
    // The strip starts and ends halfway along a width wall, with hinges between the walls. For w
    // 40, d 20 and r 5 the sections are 15, 8.5, 10, 8.5, 30, 8.5, 10, 8.5 and 15.
    const double sections[9] = {s.w / 2 - s.r,    HingeLength(s.r), s.d - 2 * s.r,
                                HingeLength(s.r), s.w - 2 * s.r,    HingeLength(s.r),
                                s.d - 2 * s.r,    HingeLength(s.r), s.w / 2 - s.r};
    constexpr int kPlainSection = 6;  // the second side wall, plain with bNoFlute3Edge

    std::vector<PointF> top, bottom;
    ShapePtr lid(CShape::NewShape(SHAPE_TYPE_VECTOR));
    double x = 0;
    for (int i = 0; i < 9; ++i) {
        const double xa = x, xb = x + sections[i];
        // Even sections are walls with finger edges on the strip and on the lid. Odd sections are
        // hinges with straight edges and slits.
        if (i % 2 == 0) {
            const bool plainSide = i == kPlainSection && p.bNoFlute3Edge;
            if (p.bNoTop || plainSide)
                AddLine(top, xa, xb, 0);
            else
                AddFingerEdge(xa, xb, s.t, s.e, -s.t, 0, top);
            if (p.bNoBottom || plainSide)
                AddLine(bottom, xa, xb, s.h);
            else
                AddFingerEdge(xa, xb, s.h, s.e, s.t, 0, bottom);

            std::vector<PointF> edge;
            if (i == 0) {
                // The lid's fingers are widened by the kerf, while the strip's notches use 0. Each
                // later wall continues from the lid path's current end.
                AddFingerEdge(0, sections[0], s.h, s.e, s.t, s.k, edge);
            } else {
                const PointF at = LastPoint(lid.get());
                if (plainSide)
                    AddLine(edge, at.X, at.X + sections[i], at.Y);
                else
                    AddFingerEdge(at.X, at.X + sections[i], at.Y, s.e, s.t, s.k, edge);
            }
            AddEdgeToShape(lid.get(), edge);
        } else {
            AddLine(top, xa, xb, 0);
            AddLine(bottom, xa, xb, s.h);
            AddSlitLattice(list, xa, xa + LatticeLength(s.r), 0, s.h, s.xSpace, s.ySpace, s.yCount);
            // The edge just drawn turns to run up into the corner, which the quarter arc rounds.
            const PointF at = LastPoint(lid.get());
            // The whole lid turns about its current end, so each wall edge, although always drawn
            // along x, follows the previous one around the outline.
            lid->Rotate(-90.0, at);
            lid->GetPath()->AddArc(at.X, static_cast<float>(at.Y - s.r), static_cast<float>(2 * s.r),
                                   static_cast<float>(2 * s.r), 180.0f, 90.0f);
        }
        x = xb;
    }
    lid->GetPath()->CloseFigure();

    // Reversed, the bottom edge runs right to left after the top edge, so both make one closed
    // contour.
    std::reverse(bottom.begin(), bottom.end());
    std::vector<PointF> outline = top;
    for (const PointF& pt : bottom) AppendPoint(outline, pt.X, pt.Y);
    list->Add(NewClosedVector(outline));

    const int lids = (p.bNoTop == 0) + (p.bNoBottom == 0);
    // With no lids, the strip and its slits are only moved to the origin.
    if (lids == 0) {
        const RectF r = list->GetRect(0);
        list->Offset(-r.X, -r.Y);
        return 1;
    }
    RectF box = lid->GetRect(0);
    lid->Offset(-box.X, -box.Y);
    box = lid->GetRect(0);
    const RectF strip = list->GetRect(0);
    // The lid is moved to the origin, and the strip goes below it with the gap. A lid 60 tall puts
    // the strip's top at 62.
    list->Offset(box.X - strip.X, box.GetBottom() + kLidGap - strip.Y);
    if (lids == 2) {
        ShapePtr other = lid->Clone();
        other->Offset(box.Width + kLidGap, 0);
        const RectF moved = other->GetRect(0);
        // The second lid sits one width and one gap to the right and is mirrored about its own
        // centre line, so it stays in place.
        other->MirrorX(moved.X + moved.Width / 2);
        list->Add(std::move(lid));
        list->Add(std::move(other));
    } else {
        list->Add(std::move(lid));
    }
    return 1;
}

}  // namespace joinerkit
