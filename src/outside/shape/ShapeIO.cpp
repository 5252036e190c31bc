/*
 * Provides stream helpers and geometry helpers for shapes. Strings are written with a u32 length
 * prefix. A path is written as its fill mode, its point count, then X, Y and type for each point.
 * Readers check every value they take in and mark the reader failed on bad data, so callers can
 * test one Ok state. ReverseKeepingStart rebuilds a path with its direction reversed, and
 * AllFiguresClosed tests each figure for a close flag or meeting ends.
 */
#include "ShapeIO.h"

#include <cmath>
#include <vector>

#include "platform/geometry/PlaneGeometry.h"

namespace {

// Ends of a figure that are the same point (kSamePointMm) meet.
bool Near(const PointF& a, const PointF& b) {
    return vl::geom::SamePoint(vl::geom::AsPointD(a), vl::geom::AsPointD(b));
}

}  // namespace

namespace shapeio {

void WriteStr(vl::ByteWriter& w, const std::string& s) {
    w.WriteU32(static_cast<uint32_t>(s.size()));
    w.WriteString(s);
}

bool ReadStr(vl::ByteReader& r, std::string& s) {
    uint32_t n = 0;
    // A length above kMaxString fails the reader before any bytes are read.
    if (!r.ReadU32(n) || n > kMaxString) {
        r.Fail();
        return false;
    }
    return r.ReadString(s, n);
}

// Each point takes 9 bytes, two floats and a type byte, which matches the CanHold(n, 9) check in
// ReadPath.
void WritePath(vl::ByteWriter& w, const GraphicsPath& p) {
    w.WriteI32(p.GetFillMode());
    int n = p.GetPointCount();
    w.WriteU32(static_cast<uint32_t>(n));
    const PointF* pts = p.Points();
    const BYTE* tps = p.Types();
    for (int i = 0; i < n; ++i) {
        w.Write(pts[i].X);
        w.Write(pts[i].Y);
        w.Write(tps[i]);
    }
}

bool ReadPath(vl::ByteReader& r, GraphicsPath& p) {
    int32_t fill = 0;
    uint32_t n = 0;
    if (!r.ReadI32(fill) || !r.ReadU32(n)) return false;
    // Only the two known fill modes are accepted. The room check runs before the vectors are sized
    // by n, so a huge stored count is rejected first.
    if ((fill != FillModeAlternate && fill != FillModeWinding) || !r.CanHold(n, 9)) {
        r.Fail();
        return false;
    }
    std::vector<PointF> pts(n);
    std::vector<BYTE> tps(n);
    // The loop keeps reading after a failure, and the single Ok check below covers both short data
    // and non-finite coordinates.
    for (uint32_t i = 0; i < n; ++i) {
        r.Read(pts[i].X);
        r.Read(pts[i].Y);
        r.Read(tps[i]);
        if (!std::isfinite(pts[i].X) || !std::isfinite(pts[i].Y)) r.Fail();
    }
    if (!r.Ok()) return false;
    // The first point must start a figure.
    if (n > 0 && (tps[0] & PathPointTypePathTypeMask) != PathPointTypeStart) {
        r.Fail();
        return false;
    }
    p.SetPathData(pts.data(), tps.data(), static_cast<int>(n));
    p.SetFillMode(static_cast<FillMode>(fill));
    return true;
}

}  // namespace shapeio

// ---- geometry helpers --------------------------------------------------------------------------

namespace shapegeo {

// An empty path is not closed. An unflagged figure still counts as closed when it has at least
// three points (last - first >= 2) and its ends meet; a figure of points 0..2 whose point 2 equals
// point 0 passes.
bool AllFiguresClosed(const PointF* pts, const BYTE* types, int count) {
    if (count <= 0) return false;
    GraphicsPath p(pts, types, count);
    for (const GraphicsPath::Figure& f : p.GetFigures()) {
        if (f.closed) continue;
        if (f.last - f.first >= 2 && Near(pts[f.first], pts[f.last])) continue;
        return false;
    }
    return true;
}

// A point's type describes the segment that arrives at it. After reversal, the segment from j+1 to
// j therefore takes the type of t[j+1], which keeps Bezier runs intact.
GraphicsPath ReverseKeepingStart(const GraphicsPath& path) {
    const PointF* p = path.Points();
    const BYTE* t = path.Types();
    std::vector<GraphicsPath::Figure> figs = path.GetFigures();
    bool allClosed =
        !figs.empty() && std::all_of(figs.begin(), figs.end(), [](const auto& f) { return f.closed; });
    if (!allClosed) {
        // Open figures: plain reversal; closed figures among them keep their start below.
        std::reverse(figs.begin(), figs.end());
    }
    std::vector<PointF> pts;
    std::vector<BYTE> tps;
    // The extra room per figure covers the one point a closed figure may gain, its closing line
    // made explicit.
    pts.reserve(path.GetPointCount() + figs.size());
    tps.reserve(path.GetPointCount() + figs.size());
    for (const GraphicsPath::Figure& f : figs) {
        if (!f.closed) {
            for (int j = f.last; j >= f.first; --j) {
                pts.push_back(p[j]);
                tps.push_back(j == f.last ? BYTE(PathPointTypeStart)
                                          : BYTE(t[j + 1] & PathPointTypePathTypeMask));
            }
            continue;
        }
        // Closed: start stays; the closing line (when the ends differ) becomes the first segment.
        pts.push_back(p[f.first]);
        tps.push_back(PathPointTypeStart);
        // Example: the closed triangle A,B,C with types Start, Line, Line|Close comes out as
        // A(start), C, B. The loop also pushes A with Line type, and the implicit-close step below
        // pops it.
        bool explicitEnd = p[f.last].Equals(p[f.first]) && f.last > f.first;
        int from = f.last;
        if (!explicitEnd && f.last > f.first) {
            pts.push_back(p[f.last]);
            tps.push_back(PathPointTypeLine);
        }
        for (int j = from - 1; j >= f.first; --j) {
            pts.push_back(p[j]);
            tps.push_back(BYTE(t[j + 1] & PathPointTypePathTypeMask));
        }
        // A last straight step back to the start is the implicit closing line.
        if (!explicitEnd && f.last > f.first &&
            (tps.back() & PathPointTypePathTypeMask) == PathPointTypeLine) {
            pts.pop_back();
            tps.pop_back();
        }
        // A single-point closed figure skips both branches above and is only re-flagged as closed.
        tps.back() |= PathPointTypeCloseSubpath;
    }
    GraphicsPath out(pts.data(), tps.data(), static_cast<int>(pts.size()), path.GetFillMode());
    return out;
}

}  // namespace shapegeo
