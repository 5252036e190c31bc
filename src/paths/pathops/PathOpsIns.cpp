#include "PathOpsIns.h"

#include <cmath>
#include <vector>

#include "common/PluginLoader.h"
#include "paths/core/Boolean.h"
#include "paths/core/Join.h"
#include "paths/core/Offset.h"
#include "paths/core/Trim.h"
#include "paths/shared/ShapePaths.h"

using namespace vl::paths;

namespace {

constexpr float kBooleanFlatnessMm = 0.01f;
constexpr float kTrimFlatnessMm = 0.05f;

// OffsetInPlace's outcome for OffsetList: moved, unchanged, or nothing left.
enum class InPlace { Moved, Unchanged, Vanished };

// The outline of shape moved by distance: what becomes of it, and the new path when it moved.
InPlace OffsetOutline(const CShape& shape, double distance, GraphicsPath* moved) {
    const std::vector<Figure> figs =
        FlattenedFigures(*shape.GetPath(), static_cast<float>(kOffsetFlatnessMm));
    if (CountPoints(figs) < 2) return InPlace::Unchanged;
    bool any = false;
    const std::vector<Figure> out = OffsetFigures(figs, distance, &any);
    if (!any) return InPlace::Unchanged;
    if (out.empty()) return InPlace::Vanished;
    *moved = FiguresToPath(out);
    return InPlace::Moved;
}

// The outline of the shape (its caller's own) moved by distance; a vanished outline is emptied.
InPlace OffsetPathInPlace(CShape* shape, double distance) {
    GraphicsPath moved;
    const InPlace r = OffsetOutline(*shape, distance, &moved);
    if (r == InPlace::Vanished) shape->SetPath(nullptr);
    if (r == InPlace::Moved) shape->SetPath(&moved);
    return r;
}

// The signed distance of the outermost level (a positive distance moves an outline inward):
// "all inwards" (1) and "outer inwards, inner outwards" (3) shrink the outer outlines, "all
// outwards" (2) and "outer outwards, inner inwards" (4) grow them.
double OuterLevelDistance(int type, double distance) {
    return (type == OFFSET_ALL_MINUS || type == OFFSET_OUTER_PLUS) ? distance : -distance;
}

// The items of a level, deepest first (every shape after everything it contains), with the signed
// distance each is moved by; here is the distance of this level.
void WalkOffsetLevels(const NestLevel& level, int type, double here,
                      std::vector<std::pair<int, double>>& out) {
    // Types 3 and 4 alternate the sign per level.
    const double next = (type == OFFSET_OUTER_PLUS || type == OFFSET_OUTER_MINUS) ? -here : here;
    for (const auto& node : level) {
        WalkOffsetLevels(node->children, type, next, out);
        out.emplace_back(node->item, here);
    }
}

std::vector<Contour> ClosedContours(const CShape& s) {
    std::vector<Contour> out;
    for (Figure& f : FlattenedFigures(*s.GetPath(), kBooleanFlatnessMm)) out.push_back(std::move(f.pts));
    return out;
}

int Boolean(const CShape* a, const CShape* b, CShapeList* out, BoolOp op) {
    if (!a || !b || !out) return 0;
    for (Contour& c : BooleanContours(ClosedContours(*a), ClosedContours(*b), op)) {
        ShapePtr s = NewResultShape(*a);
        const GraphicsPath path = FiguresToPath({{std::move(c), true}});
        s->SetPath(&path);
        out->Add(std::move(s));
    }
    return 0;
}

// A shape holding the figures, derived from src; null when there is nothing to hold.
ShapePtr ShapeOf(const CShape& src, const std::vector<Figure>& figures) {
    if (figures.empty()) return nullptr;
    ShapePtr s = NewResultShape(src);
    const GraphicsPath path = FiguresToPath(figures);
    s->SetPath(&path);
    return s;
}

// A copy of the shape moved by distance; null when nothing of its outline is left.
ShapePtr OffsetCopy(const CShape& src, double distance) {
    ShapePtr s = NewResultShape(src);
    s->SetPath(src.GetPath());
    if (OffsetPathInPlace(s.get(), distance) == InPlace::Vanished) return nullptr;
    return s;
}

// Joins the open vector paths of the list in place: the list holds its other shapes first, in
// their order, then one shape per chain (the chain's first, taking the joined outline); the
// chains' other shapes are deleted. Only the shapes whose outline changes are made the list's own.
// Returns how many shapes lead (passed through).
int JoinInList(CShapeList* shapes, double tolerance) {
    const int n = shapes->GetCount();
    // Closed shapes and everything that is not a vector path pass through; only the open paths
    // are gathered.
    std::vector<int> passing, open;
    for (int i = 0; i < n; ++i) {
        const CShape* s = shapes->GetShape(i);
        (s->GetShapeType() != SHAPE_TYPE_VECTOR || s->IsClose() ? passing : open).push_back(i);
    }
    // The ends go as the paths hold them, in floats; they are freed before any path is joined.
    const JoinPlan plan = [&] {
        std::vector<JoinItemF> items;
        items.reserve(open.size());
        for (int i : open) {
            const CShape* s = shapes->GetShape(i);
            const GraphicsPath* p = s->GetPath();
            const int count = p->GetPointCount();
            JoinItemF it;
            if (count > 0) {
                const PointF& a = p->Points()[0];
                const PointF& b = p->Points()[count - 1];
                it.firstX = a.X, it.firstY = a.Y, it.lastX = b.X, it.lastY = b.Y;
            }
            it.colour = s->GetColor();
            it.joinable = count > 1;
            items.push_back(it);
        }
        return PlanJoins(items, open.size() > 1 ? tolerance : -1);
    }();
    // The new order: passing shapes, then the chains' heads, then the parts that go.
    std::vector<int> order = passing, doomed;
    order.reserve(static_cast<size_t>(n));
    for (size_t c = 0; c < plan.size(); ++c) {
        const ChainView chain = plan[c];
        const int head = open[chain.parts.front().item];
        if (chain.parts.size() > 1) {
            // Each part continues the previous one's last figure; a gap (within the tolerance)
            // is bridged by a straight line.
            GraphicsPath joined;
            for (const ChainPart& part : chain.parts) {
                const GraphicsPath* path = shapes->GetShape(open[part.item])->GetPath();
                if (part.reversed) {
                    GraphicsPath piece(*path);
                    piece.Reverse();
                    joined.AddPath(&piece, TRUE);
                } else {
                    joined.AddPath(path, TRUE);
                }
            }
            if (chain.closed) joined.CloseFigure();
            shapes->EditShape(head)->SetPath(&joined);
            for (size_t k = 1; k < chain.parts.size(); ++k) doomed.push_back(open[chain.parts[k].item]);
        }
        order.push_back(head);
    }
    order.insert(order.end(), doomed.begin(), doomed.end());
    shapes->Reorder(order);
    for (size_t k = 0; k < doomed.size(); ++k) shapes->Delete(shapes->GetCount() - 1);
    return static_cast<int>(passing.size());
}

}  // namespace

int CPathOpsIns::Init(HWND host, UINT msg) {
    host_ = host;
    msg_ = msg;
    return 0;
}

int CPathOpsIns::Reserved2(UINT, UINT) {
    return 0;
}
int CPathOpsIns::Reserved7(UINT, UINT, UINT, UINT) {
    return 0;
}

int CPathOpsIns::OffsetList(CShapeList* shapes, EOFFSET_TYPE type, double distance) {
    if (!shapes) return 0;
    std::vector<std::pair<int, double>> walk;
    WalkOffsetLevels(BuildShapeNestTree(*shapes).top, type, OuterLevelDistance(type, distance), walk);
    const bool offsets = type >= OFFSET_ALL_MINUS && type <= OFFSET_OUTER_MINUS;
    std::vector<int> order, vanished;
    for (const auto& [item, d] : walk) {
        // Only vector outlines are moved: texts, images and groups rebuild their own paths.
        GraphicsPath moved;
        const InPlace r = offsets && shapes->GetShape(item)->GetShapeType() == SHAPE_TYPE_VECTOR
                              ? OffsetOutline(*shapes->GetShape(item), d, &moved)
                              : InPlace::Unchanged;
        if (r == InPlace::Moved) shapes->EditShape(item)->SetPath(&moved);
        (r == InPlace::Vanished ? vanished : order).push_back(item);
    }
    order.insert(order.end(), vanished.begin(), vanished.end());
    shapes->Reorder(order);
    for (size_t k = 0; k < vanished.size(); ++k) shapes->Delete(shapes->GetCount() - 1);
    return 0;
}

int CPathOpsIns::OffsetShape(const CShape* shape, EOFFSET_SIDE side, double distance, EOFFSET_CAP cap,
                             CShapeList* out) {
    if (!shape || !out) return 0;
    auto add = [out](ShapePtr s) {
        if (s) out->Add(std::move(s));
    };
    switch (side) {
        case OFFSET_SIDE_MINUS:
            add(OffsetCopy(*shape, -distance));
            return 0;
        case OFFSET_SIDE_PLUS:
            add(OffsetCopy(*shape, distance));
            return 0;
        case OFFSET_SIDE_BOTH:
            break;
        default:
            return 0;
    }
    if (shape->IsClose()) {
        add(OffsetCopy(*shape, distance));
        add(OffsetCopy(*shape, -distance));
        return 0;
    }
    // An open path: one closed outline around each open figure, its ends capped. Round caps are
    // welded on in a list of our own; the caller's out only ever receives the finished shapes.
    const std::vector<Figure> figs =
        FlattenedFigures(*shape->GetPath(), static_cast<float>(kOffsetFlatnessMm));
    const CapStyle style = cap == OFFSET_CAP_SQUARE ? CapStyle::Square
                           : cap == OFFSET_CAP_FLAT ? CapStyle::Flat
                                                    : CapStyle::Round;
    std::vector<Figure> outlines;
    int result = 0;
    for (const Figure& f : figs) {
        if (f.closed) {
            for (double d : {distance, -distance}) {
                OffsetResult r = OffsetFigure(f.pts, true, d);
                if (r.status == OffsetStatus::Done) outlines.push_back({std::move(r.pts), true});
            }
            continue;
        }
        std::vector<Contour> band = StrokeOpenFigure(f.pts, distance, style);
        if (band.empty() && style == CapStyle::Round && std::fabs(distance) > 1e-8 && f.pts.size() > 1)
            result = 1;
        for (Contour& c : band) outlines.push_back({std::move(c), true});
    }
    if (style == CapStyle::Round) {
        // As the welded caps come back: one closed shape per contour.
        for (const Figure& f : outlines) add(ShapeOf(*shape, {f}));
    } else {
        add(ShapeOf(*shape, outlines));
    }
    return result;
}

int CPathOpsIns::OffsetInPlace(CShape* shape, double distance) {
    if (!shape) return 1;
    const InPlace r = OffsetPathInPlace(shape, distance);
    if (r == InPlace::Vanished) return 1;
    if (r == InPlace::Unchanged &&
        CountPoints(FlattenedFigures(*shape->GetPath(), static_cast<float>(kOffsetFlatnessMm))) < 2)
        return 1;
    return 0;
}

int CPathOpsIns::JoinPaths(const CShapeList* in, double tolerance, CShapeList* out) {
    if (!in || !out) return 0;
    ShapeListPtr work = in->Clone();
    const int passing = JoinInList(work.get(), tolerance);
    // The shapes passing through lead out, ahead of what out held; the chains follow it.
    ShapeListPtr chains = NewShapeList(), held = NewShapeList();
    chains->Splice(*work, passing);
    held->Splice(*out);
    out->Splice(*work);
    out->Splice(*held);
    out->Splice(*chains);
    return 0;
}

int CPathOpsIns::JoinPathsInPlace(CShapeList* shapes, double tolerance) {
    if (shapes) JoinInList(shapes, tolerance);
    return 0;
}

int CPathOpsIns::CloseShapes(const CShapeList* in, double tolerance, CShapeList* out) {
    if (!in || !out) return 0;
    for (int i = 0; i < in->GetCount(); ++i) {
        ShapePtr s = in->GetShape(i)->Clone();
        s->Close(tolerance);
        out->Add(std::move(s));
    }
    return 0;
}

int CPathOpsIns::Union(const CShape* a, const CShape* b, CShapeList* out) {
    return Boolean(a, b, out, BoolOp::Union);
}
int CPathOpsIns::Intersect(const CShape* a, const CShape* b, CShapeList* out) {
    return Boolean(a, b, out, BoolOp::Intersect);
}
int CPathOpsIns::Subtract(const CShape* a, const CShape* b, CShapeList* out) {
    return Boolean(a, b, out, BoolOp::Difference);
}

int CPathOpsIns::Trim(const CShape* a, const CShape* b, CShapeList* out) {
    if (!a || !b || !out) return 0;
    const std::vector<Figure> fa = FlattenedFigures(*a->GetPath(), kTrimFlatnessMm);
    const std::vector<Figure> fb = FlattenedFigures(*b->GetPath(), kTrimFlatnessMm);
    for (TrimPiece& piece : TrimFigures(fa, fb)) {
        ShapePtr s(CShape::NewShape(SHAPE_TYPE_VECTOR));
        s->SetColor(a->GetColor());
        const GraphicsPath path = FiguresToPath({{std::move(piece.pts), piece.closed}});
        s->SetPath(&path);
        out->Add(std::move(s));
    }
    return 0;
}

VL_PLUGIN_EXPORTS(CPathOpsIns, CPathOpsApi)
