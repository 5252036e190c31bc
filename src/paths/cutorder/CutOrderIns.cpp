#include "CutOrderIns.h"

#include "common/PluginLoader.h"
#include "paths/core/Order.h"
#include "paths/core/StartPoint.h"
#include "paths/shared/ShapePaths.h"

using namespace vl::paths;

namespace {

constexpr float kCutRuleFlatnessMm = 0.25f;

OrderRecord RecordOf(const CShape& s) {
    const GraphicsPath* p = s.GetPath();
    OrderRecord r;
    r.pts = AllPoints(*p);
    const RectF b = s.GetRect(0);
    r.bounds = {b.X, b.Y, b.Width, b.Height};
    PathData d;
    p->GetPathData(&d);
    r.closed = CShape::IsClose(d) != 0;
    return r;
}

// The shapes in nearest-neighbour order from p; p moves to the last exit point.
std::vector<CShape*> NearestShapes(const std::vector<CShape*>& shapes, Pt* p) {
    std::vector<OrderRecord> recs;
    recs.reserve(shapes.size());
    for (CShape* s : shapes) recs.push_back(RecordOf(*s));
    std::vector<CShape*> out;
    out.reserve(shapes.size());
    for (int i : NearestOrder(recs, *p, p)) out.push_back(shapes[i]);
    return out;
}

void WalkSortLevels(const NestLevel& level, const ShapeNest& nest, Pt* p, CShapeList* out) {
    std::vector<CShape*> shapes;
    std::vector<const NestNode*> nodes;
    for (const auto& n : level) shapes.push_back(nest.shapes[n->item]);
    Pt start = *p;
    const std::vector<CShape*> order = NearestShapes(shapes, &start);
    for (CShape* s : order) {
        for (const auto& n : level)
            if (nest.shapes[n->item] == s) {
                WalkSortLevels(n->children, nest, p, out);
                break;
            }
        out->AddTail(s);
        PointF in, last;
        s->GetInAndOutPoint(in, last);
        *p = {in.X, in.Y};
    }
}

struct PathCopy {
    Contour pts;
    TypeList types;
    bool closed = false;
};

PathCopy CopyOf(const GraphicsPath& path) {
    PathCopy c;
    c.pts = AllPoints(path);
    c.types.assign(path.Types(), path.Types() + path.GetPointCount());
    PathData d;
    path.GetPathData(&d);
    c.closed = CShape::IsClose(d) != 0;
    return c;
}

}  // namespace

int CCutOrderIns::Init(HWND host, UINT msg) {
    host_ = host;
    msg_ = msg;
    return 0;
}

int CCutOrderIns::SortNearest(CShapeList* shapes, float x, float y) {
    if (!shapes || shapes->GetCount() < 2) return 0;
    std::vector<CShape*> list;
    for (int i = 0; i < shapes->GetCount(); ++i) list.push_back(shapes->GetShape(i));
    Pt p{x, y};
    const std::vector<CShape*> order = NearestShapes(list, &p);
    shapes->RemoveAll();
    for (CShape* s : order) shapes->AddTail(s);
    return 0;
}

int CCutOrderIns::SortInnerFirst(CShapeList* shapes, float x, float y) {
    if (!shapes || shapes->GetCount() == 0) return 0;
    // Open paths are closed on working copies so that they can hold others in the tree.
    ShapeListPtr work(shapes->Clone());
    for (int i = 0; i < work->GetCount(); ++i) {
        CShape* c = work->GetShape(i);
        if (c->GetShapeType() == SHAPE_TYPE_VECTOR && !c->IsClose()) c->Close(-1.0);
        c->SetShapeTmp(shapes->GetShape(i));
    }
    const ShapeNest nest = BuildShapeNestTree(*work);
    work->RemoveAll();
    Pt p{x, y};
    WalkSortLevels(nest.top, nest, &p, work.get());
    shapes->RemoveAll();
    for (int i = 0; i < work->GetCount(); ++i) shapes->AddTail(work->GetShape(i)->GetShapeTmp());
    return 0;
}

int CCutOrderIns::SetStartPoints(CShapeList* shapes, ESTART_POINT_TYPE mode) {
    if (!shapes || shapes->GetCount() == 0) return 0;
    const RectF r = shapes->GetRect(0);
    Pt c{r.X, r.Y};
    Pt q{r.X - 10.0, r.Y};
    for (int i = 0; i < shapes->GetCount(); ++i) {
        CShape* s = shapes->GetShape(i);
        if (s->GetShapeType() != SHAPE_TYPE_VECTOR) continue;
        StartChoice choice;
        if (mode == START_POINT_MIN_SPACE || mode == START_POINT_CROSS) {
            const PathCopy pc = CopyOf(*s->GetPath());
            choice = mode == START_POINT_MIN_SPACE ? PickStartMinSpace(pc.pts, pc.types, pc.closed, c)
                                                   : PickStartCross(pc.pts, pc.types, pc.closed, c);
        } else {
            GraphicsPath flat(*s->GetPath());
            flat.Flatten(nullptr, kCutRuleFlatnessMm);
            const PathCopy pc = CopyOf(flat);
            choice = PickStartCut(pc.pts, pc.closed, q, c);
            q = choice.previous;
        }
        SetStartPoint(s, static_cast<float>(choice.start.x), static_cast<float>(choice.start.y));
        if (choice.reverse) s->ReverseDir();
        c = choice.exit;
    }
    return 0;
}

int CCutOrderIns::SetStartPoint(CShape* shape, float x, float y) {
    if (!shape) return 0;
    const PathCopy pc = CopyOf(*shape->GetPath());
    if (shape->IsClose()) {
        int index = 0;
        double t = 0;
        if (!LocatePointOnPath(pc.pts, pc.types, pc.closed, {x, y}, &index, &t)) return 0;
        // Reports only a start that was really moved (a shape of several figures has none).
        return shape->SetInPoint(index, t) ? 1 : 0;
    }
    if (pc.pts.size() < 2) return 0;
    if (SamePoint(pc.pts.back(), {x, y})) shape->ReverseDir();
    return 1;
}

VL_PLUGIN_EXPORTS(CCutOrderIns, CCutOrderApi)
