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

// Indices into shapes in nearest-neighbour order from p; p moves to the last exit point.
std::vector<int> NearestShapes(const std::vector<const CShape*>& shapes, Pt* p) {
    std::vector<OrderRecord> recs;
    recs.reserve(shapes.size());
    for (const CShape* s : shapes) recs.push_back(RecordOf(*s));
    return NearestOrder(recs, *p, p);
}

// The items of the level, inner ones before the shape that holds them, appended to out.
void WalkSortLevels(const NestLevel& level, const ShapeNest& nest, Pt* p, std::vector<int>& out) {
    std::vector<const CShape*> shapes;
    for (const auto& n : level) shapes.push_back(nest.shapes[n->item]);
    Pt start = *p;
    for (int k : NearestShapes(shapes, &start)) {
        const NestNode& node = *level[static_cast<size_t>(k)];
        WalkSortLevels(node.children, nest, p, out);
        out.push_back(node.item);
        PointF in, last;
        nest.shapes[node.item]->GetInAndOutPoint(in, last);
        *p = {in.X, in.Y};
    }
}

struct PathCopy {
    Contour pts;
    TypeList types;
    bool closed = false;
};

PathCopy CopyOf(const GraphicsPath& path);

// Whether SetStartPoint(shape, x, y) would change the shape: a closed path whose start lies
// elsewhere, or an open one that ends there (it is turned round).
bool MovesStart(const CShape& shape, float x, float y) {
    const Contour pts = AllPoints(*shape.GetPath());
    if (shape.IsClose()) return !pts.empty() && !SamePoint(pts.front(), {x, y});
    return pts.size() >= 2 && SamePoint(pts.back(), {x, y});
}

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
    std::vector<const CShape*> list;
    for (int i = 0; i < shapes->GetCount(); ++i) list.push_back(shapes->GetShape(i));
    Pt p{x, y};
    shapes->Reorder(NearestShapes(list, &p));
    return 0;
}

int CCutOrderIns::SortInnerFirst(CShapeList* shapes, float x, float y) {
    if (!shapes || shapes->GetCount() == 0) return 0;
    // Open paths count as closed so that they can hold others in the tree.
    const ShapeNest nest = BuildShapeNestTree(*shapes, true);
    Pt p{x, y};
    std::vector<int> order;
    WalkSortLevels(nest.top, nest, &p, order);
    shapes->Reorder(order);
    return 0;
}

int CCutOrderIns::SetStartPoints(CShapeList* shapes, ESTART_POINT_TYPE mode) {
    if (!shapes || shapes->GetCount() == 0) return 0;
    const RectF r = shapes->GetRect(0);
    Pt c{r.X, r.Y};
    Pt q{r.X - 10.0, r.Y};
    for (int i = 0; i < shapes->GetCount(); ++i) {
        const CShape* s = shapes->GetShape(i);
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
        const float x = static_cast<float>(choice.start.x), y = static_cast<float>(choice.start.y);
        c = choice.exit;
        // Only a shape whose start or direction changes is made the list's own.
        if (!choice.reverse && !MovesStart(*s, x, y)) continue;
        CShape* own = shapes->EditShape(i);
        SetStartPoint(own, x, y);
        if (choice.reverse) own->ReverseDir();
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
