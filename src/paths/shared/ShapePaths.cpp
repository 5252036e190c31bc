#include "ShapePaths.h"

#include <cmath>

namespace vl::paths {

std::vector<Figure> DataFigures(const PointF* pts, const BYTE* types, int count) {
    std::vector<Figure> out;
    if (!pts || !types) return out;
    for (int i = 0; i < count; ++i) {
        const bool start = (types[i] & PathPointTypePathTypeMask) == PathPointTypeStart;
        if (out.empty() || start) out.push_back({});
        out.back().pts.push_back({pts[i].X, pts[i].Y});
        if (types[i] & PathPointTypeCloseSubpath) {
            out.back().closed = true;
            if (i + 1 < count && (types[i + 1] & PathPointTypePathTypeMask) != PathPointTypeStart)
                out.push_back({});
        }
    }
    for (Figure& f : out)
        if (!f.closed && f.pts.size() >= 3 && SamePoint(f.pts.front(), f.pts.back())) f.closed = true;
    std::erase_if(out, [](const Figure& f) { return f.pts.empty(); });
    return out;
}

std::vector<Figure> FlattenedFigures(const GraphicsPath& path, float flatness) {
    GraphicsPath flat(path);
    flat.Flatten(nullptr, flatness);
    return DataFigures(flat.Points(), flat.Types(), flat.GetPointCount());
}

Contour AllPoints(const GraphicsPath& path) {
    Contour c;
    c.reserve(path.GetPointCount());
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
        if (f.pts.empty()) continue;
        pts.clear();
        for (const Pt& p : f.pts) pts.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        path.StartFigure();
        path.AddLines(pts.data(), static_cast<int>(pts.size()));
        if (f.closed) path.CloseFigure();
    }
    return path;
}

CShape* NewResultShape(const CShape& src) {
    CShape* s = nullptr;
    if (src.GetShapeType() == SHAPE_TYPE_VECTOR) {
        s = src.Clone();
        static_cast<CShapeVector*>(s)->SetVectorType(VECTOR_TYPE_NONE);
    } else {
        s = CShape::NewShape(SHAPE_TYPE_VECTOR);
        s->SetColor(src.GetColor());
        s->SetGuideLine(src.GetGuideLine());
    }
    s->SetPath(nullptr);
    return s;
}

ShapeNest BuildShapeNestTree(const CShapeList& list) {
    ShapeNest nest;
    std::vector<NestItem> items;
    for (int i = 0; i < list.GetCount(); ++i) {
        CShape* s = list.GetShape(i);
        s->InitPathTmp();
        NestItem it;
        if (const PathData* d = s->GetPathDataTmp())
            for (int k = 0; k < d->Count; ++k) it.pts.push_back({d->Points[k].X, d->Points[k].Y});
        const RectF r = s->GetRect(0);
        it.bounds = {r.X, r.Y, r.Width, r.Height};
        const ESHAPE_TYPE kind = s->GetShapeType();
        it.closed = kind != SHAPE_TYPE_IMAGE && kind != SHAPE_TYPE_TEXT && s->IsClose();
        nest.shapes.push_back(s);
        items.push_back(std::move(it));
    }
    nest.top = BuildNestTree(items);
    for (CShape* s : nest.shapes) s->ExitPathTmp();
    return nest;
}

}  // namespace vl::paths
