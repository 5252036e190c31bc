/*
 * Converts between GraphicsPath figures and QPainterPath subpaths in both directions, copying
 * coordinates unchanged. ToQPainterPath walks each figure's points by their type bytes, emitting
 * lines or cubics and closing flagged figures. AppendQPainterPath gathers Qt's elements into point
 * and type arrays, turns a subpath that ends back at its start into a close flag, and appends the
 * result to out.
 */
#include "platform/geometry/qt/QtPath.h"

#include <vector>

namespace vl {

QPainterPath ToQPainterPath(const GraphicsPath& path) {
    QPainterPath out;
    // Any fill mode other than winding is painted odd-even.
    out.setFillRule(path.GetFillMode() == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    const PointF* p = path.Points();
    const BYTE* t = path.Types();
    for (const GraphicsPath::Figure& f : path.GetFigures()) {
        out.moveTo(p[f.first].X, p[f.first].Y);
        for (int i = f.first + 1; i <= f.last; ++i) {
            // A Bezier point starts a triple of control, control and end point. With fewer than
            // three points left in the figure, it is drawn as a line instead.
            if ((t[i] & PathPointTypePathTypeMask) == PathPointTypeBezier && i + 2 <= f.last) {
                out.cubicTo(p[i].X, p[i].Y, p[i + 1].X, p[i + 1].Y, p[i + 2].X, p[i + 2].Y);
                i += 2;
            } else {
                out.lineTo(p[i].X, p[i].Y);
            }
        }
        if (f.closed) out.closeSubpath();
    }
    return out;
}

void AppendQPainterPath(GraphicsPath& out, const QPainterPath& in) {
    const int n = in.elementCount();
    std::vector<PointF> pts;
    std::vector<BYTE> types;
    // Example: moveTo(0,0), lineTo(10,0), lineTo(10,10), lineTo(0,0) gives the types start, line,
    // line, line. The last point equals the first and is a line, so it is dropped and the second
    // line carries the close flag. A curve ending at the start keeps its end point, and a figure
    // of only two points keeps both and is just flagged.
    auto closeIfBack = [&](size_t figStart) {
        // Qt closes a subpath by a line back to its start: keep it as our close flag.
        if (types.size() > figStart + 1 && pts.back().Equals(pts[figStart])) {
            if ((types.back() & PathPointTypePathTypeMask) == PathPointTypeLine &&
                types.size() > figStart + 2) {
                pts.pop_back();
                types.pop_back();
            }
            types.back() |= PathPointTypeCloseSubpath;
        }
    };
    size_t figStart = 0;
    for (int i = 0; i < n; ++i) {
        QPainterPath::Element e = in.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                // Each new subpath first settles whether the previous one closed.
                if (!pts.empty()) closeIfBack(figStart);
                figStart = pts.size();
                pts.emplace_back(float(e.x), float(e.y));
                types.push_back(PathPointTypeStart);
                break;
            case QPainterPath::LineToElement:
                pts.emplace_back(float(e.x), float(e.y));
                types.push_back(PathPointTypeLine);
                break;
            // Qt stores a cubic as this element followed by two data elements (second control
            // point and end point), which are consumed together here. A curve cut short at the end
            // of the element list is dropped.
            case QPainterPath::CurveToElement:
                if (i + 2 < n) {
                    QPainterPath::Element c2 = in.elementAt(i + 1), end = in.elementAt(i + 2);
                    pts.emplace_back(float(e.x), float(e.y));
                    pts.emplace_back(float(c2.x), float(c2.y));
                    pts.emplace_back(float(end.x), float(end.y));
                    types.insert(types.end(), 3, PathPointTypeBezier);
                    i += 2;
                }
                break;
            // Stray data elements and any other element type are skipped.
            default:
                break;
        }
    }
    if (!pts.empty()) {
        // A closed last subpath: Qt's glyph outlines end every contour back at its start.
        closeIfBack(figStart);
        // All subpaths reach out through one temporary path built from the collected arrays.
        GraphicsPath add(pts.data(), types.data(), static_cast<int>(pts.size()));
        out.AddPath(&add, FALSE);
        out.StartFigure();
    }
}

}  // namespace vl
