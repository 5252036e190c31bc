/*
 * Converts between GDI+ paths and the point-list figures the path core works on, and prepares
 * result shapes and nesting trees. FlattenedFigures and AllPoints read paths into double points,
 * while FiguresToPath writes figures back as straight lines. NewResultShape gives an empty vector
 * shape carrying the source's attributes. BuildShapeNestTree flattens each shape at 0.01 mm and
 * passes points, bounds and closedness to BuildNestTree.
 */
#include "ShapePaths.h"

#include <utility>

#include "platform/geometry/FlatFigures.h"

namespace vl::paths {

namespace {
// The flatness of the outlines the nesting tree compares (mm).
constexpr float kNestFlatnessMm = 0.01f;
}  // namespace

std::vector<Figure> FlattenedFigures(const GraphicsPath& path, float flatness) {
    std::vector<Figure> out;
    for (const vl::geom::FlatFigure& f :
         vl::geom::FlattenedFigures(path, flatness, vl::geom::FigureClosing::FlagOrMeetingEnds)) {
        Figure fig;
        fig.closed = f.closed;
        fig.pts.reserve(f.points.size());
        for (const PointF& p : f.points) fig.pts.push_back(vl::geom::AsPointD(p));
        out.push_back(std::move(fig));
    }
    return out;
}

Contour AllPoints(const GraphicsPath& path) {
    Contour c;
    c.reserve(path.GetPointCount());
    // Figure boundaries and point types are dropped, so curve control points come out as plain
    // points.
    for (int i = 0; i < path.GetPointCount(); ++i) c.push_back({path.Points()[i].X, path.Points()[i].Y});
    return c;
}

int CountPoints(const std::vector<Figure>& figures) {
    int n = 0;
    for (const Figure& f : figures) n += static_cast<int>(f.pts.size());
    return n;
}

GraphicsPath FiguresToPath(const std::vector<Figure>& figures) {
    GraphicsPath path;
    std::vector<PointF> pts;
    for (const Figure& f : figures) {
        // Empty figures are skipped so no figure is started without lines.
        if (f.pts.empty()) continue;
        pts.clear();
        for (const Pt& p : f.pts) pts.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        // StartFigure keeps each figure separate, so consecutive figures are not joined by a line.
        path.StartFigure();
        path.AddLines(pts.data(), static_cast<int>(pts.size()));
        if (f.closed) path.CloseFigure();
    }
    return path;
}

ShapePtr NewResultShape(const CShape& src) {
    ShapePtr s;
    if (src.GetShapeType() == SHAPE_TYPE_VECTOR) {
        s = src.Clone();
        // The clone keeps the source's colour, lead lines and flags; only its vector kind is
        // reset.
        static_cast<CShapeVector*>(s.get())->SetVectorType(VECTOR_TYPE_NONE);
    } else {
        s.reset(CShape::NewShape(SHAPE_TYPE_VECTOR));
        s->SetColor(src.GetColor());
        s->SetGuideLine(src.GetGuideLine());
    }
    // Either way the path is emptied; callers set the result path.
    s->SetPath(nullptr);
    return s;
}

ShapeNest BuildShapeNestTree(const CShapeList& list, bool closeOpen) {
    ShapeNest nest;
    std::vector<NestItem> items;
    GraphicsPath flat;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CShape* s = list.GetShape(i);
        NestItem it;
        // flat is reassigned from each shape's path, so the shape's own path is never flattened.
        flat = *s->GetPath();
        flat.Flatten(nullptr, kNestFlatnessMm);
        const PointF* pts = flat.Points();
        for (int k = 0; k < flat.GetPointCount(); ++k) it.pts.push_back({pts[k].X, pts[k].Y});
        const RectF r = s->GetRect(0);
        it.bounds = {r.X, r.Y, r.Width, r.Height};
        const ESHAPE_TYPE kind = s->GetShapeType();
        // Images and texts never enclose others even when closed; with closeOpen an open vector
        // path with any point counts as closed.
        it.closed = kind != SHAPE_TYPE_IMAGE && kind != SHAPE_TYPE_TEXT &&
                    (s->IsClose() || (closeOpen && kind == SHAPE_TYPE_VECTOR && flat.GetPointCount() > 0));
        nest.shapes.push_back(s);
        items.push_back(std::move(it));
    }
    // Items were pushed in list order, so each node's item indexes nest.shapes.
    nest.top = BuildNestTree(items);
    return nest;
}

}  // namespace vl::paths
