#include "DxfEntities.h"

#include <dxflib/dl_attributes.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "interfaces/AciColors.h"
#include "interfaces/SharedEnums.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/FigureClosing.h"

namespace cadplus {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kEps = 1e-6;

bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Every value within the coordinate limit (false for anything not finite).
bool Within(double limit, std::initializer_list<double> values) {
    for (double v : values)
        if (!(std::fabs(v) <= limit)) return false;
    return true;
}

// A circle about (x, y) of radius r within the limit.
bool CircleWithin(double limit, double x, double y, double r) {
    return Within(limit, {x, y, r}) &&
           Within(limit, {std::fabs(x) + std::fabs(r), std::fabs(y) + std::fabs(r)});
}

// The path an entity's outline is built in, empty: kept from one entity to the next, so that
// its room is not grown afresh for every shape (the shape takes a copy of its exact size). A very
// long outline's room is not kept.
GraphicsPath& ScratchPath() {
    constexpr int kKeptPoints = 1 << 16;
    thread_local GraphicsPath path;
    if (path.GetPointCount() > kKeptPoints)
        path = GraphicsPath();
    else
        path.Reset();
    return path;
}

// A vector shape holding the path, or null when the path is empty or left the float range. A
// figure whose ends meet is closed (the readers' one closing rule: an arc a hair short of its full
// turn, a whole ellipse, a polyline back at its start).
ShapePtr MakeShape(GraphicsPath& path, const SConvertContext& ctx) {
    const int n = path.GetPointCount();
    if (n == 0) return nullptr;
    const PointF* p = path.Points();
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(p[i].X) || !std::isfinite(p[i].Y)) return nullptr;
    vl::geom::CloseWhereEndsMeet(path, ctx.closeTolerance);
    ShapePtr shape(CShape::NewShape(SHAPE_TYPE_VECTOR));
    if (shape) shape->SetPath(&path);
    return shape;
}

// An entity of a block on a layer that is off is left out; one on layer "0" takes its insert's
// layer, which is on.
bool LeftOut(const CDX_Base& e, const SConvertContext& ctx) {
    return !ctx.offLayers.empty() && e.layer != "0" && ctx.offLayers.count(e.layer) != 0;
}

// Polar angle classes of the ellipse rule: 1-4 the quadrants, 5-8 the half axes, 0 the origin.
int QuadrantCode(double x, double y) {
    if (y > 0) return x > 0 ? 1 : x < 0 ? 2 : 8;
    if (y < 0) return x > 0 ? 4 : x < 0 ? 3 : 7;
    return x > 0 ? 6 : x < 0 ? 5 : 0;
}

double QuadrantAngle(int code, double x, double y) {
    const double a = std::fabs(x) <= kEps ? std::fabs(std::atan2(y, x)) : std::fabs(std::atan(y / x));
    switch (code) {
        case 1:
            return a;
        case 2:
            return kPi - a;
        case 3:
            return kPi + a;
        case 4:
            return 2 * kPi - a;
        case 5:
            return kPi;
        case 6:
            return 0;
        case 7:
            return 1.5 * kPi;
        default:
            return 0.5 * kPi;
    }
}

double Snap(double v) {
    return std::fabs(v) <= kEps ? 0.0 : v;
}

template <class T>
void ConvertAll(const std::vector<std::unique_ptr<T>>& list, CShapeList* out, double dx, double dy,
                SConvertContext& ctx, bool inBlock) {
    for (const auto& e : list) {
        if (inBlock && LeftOut(*e, ctx)) continue;
        // A block's shapes count against the insert budget as they are made (besides the count
        // taken before, which is an upper bound but for cycles).
        if (inBlock && ctx.insertMade >= ctx.budget) {
            ctx.cutShort = true;
            return;
        }
        if (inBlock) ++ctx.insertMade;
        ShapePtr s = e->ToShape(dx, dy, ctx);
        if (!s) continue;
        // And their points, as each is made.
        if (inBlock) {
            const long long points = InsertedPoints(*s);
            if (points > ctx.pointBudget - ctx.insertPoints) {
                ctx.cutShort = true;
                return;
            }
            ctx.insertPoints += points;
        }
        ++ctx.shapesMade;
        e->ApplyColor(s.get(), ctx);
        out->Add(std::move(s));
    }
}

long long SaturatedAdd(long long a, long long b, long long cap) {
    return a >= cap || b >= cap - a ? cap : a + b;
}

long long SaturatedMul(long long a, long long b, long long cap) {
    if (a == 0 || b == 0) return 0;
    return a >= cap || b > cap / a ? cap : a * b;
}

SConvertContext::SBlockWork Work(const CDX_Block* b, SConvertContext& ctx,
                                 std::vector<const CDX_Block*>& stack) {
    if (auto it = ctx.work.find(b); it != ctx.work.end()) return it->second;
    if (std::find(stack.begin(), stack.end(), b) != stack.end() ||
        static_cast<int>(stack.size()) >= kMaxInsertDepth)
        return {0, 0};
    const long long cap = std::max(0LL, ctx.budget) + 1;
    stack.push_back(b);
    const long long own = std::min<long long>(cap, static_cast<long long>(b->entities.OwnCount()));
    SConvertContext::SBlockWork w{own, own};
    for (const auto& ins : b->entities.inserts) {
        if (!ins->block || ins->cols < 1 || ins->rows < 1 || ins->blockName == b->name) continue;
        const long long copies = static_cast<long long>(ins->cols) * ins->rows;
        const SConvertContext::SBlockWork child = Work(ins->block, ctx, stack);
        const long long copied = SaturatedMul(copies, child.shapes, cap);
        w.shapes = SaturatedAdd(w.shapes, copied, cap);
        // The insert itself is a unit of work, even of a block that gives nothing.
        w.made = SaturatedAdd(w.made, SaturatedAdd(1 + child.made, copied, cap), cap);
    }
    stack.pop_back();
    ctx.work.emplace(b, w);
    return w;
}

}  // namespace

SConvertContext::SBlockWork BlockWork(const CDX_Block* block, SConvertContext& ctx) {
    std::vector<const CDX_Block*> stack;
    return block ? Work(block, ctx, stack) : SConvertContext::SBlockWork{0, 0};
}

void CDX_Base::SetAttributes(const DL_Attributes& a) {
    layer = a.getLayer();
    color = a.getColor();
    color24 = a.getColor24();
    width = a.getWidth();
    lineType = a.getLinetype();
    lineTypeScale = a.getLinetypeScale();
    handle = a.getHandle();
    paperSpace = a.isInPaperSpace();
}

ShapePtr CDX_Base::ToShape(double, double, const SConvertContext&) const {
    return nullptr;
}

void CDX_Base::ApplyColor(CShape* shape, const SConvertContext& ctx) const {
    // A 24-bit colour (group 420, 0xRRGGBB) is the colour itself; the number beside it is
    // only the nearest one for readers that know no other. By layer (256), the layer gives the
    // number and, when the entity has none of its own, the 24-bit colour.
    int n = color, rgb = color24;
    if (color == 256) {
        n = -1;
        if (ctx.layers)
            for (const auto& l : *ctx.layers)
                if (l->name == layer) {
                    n = l->color;
                    if (rgb < 0) rgb = l->color24;
                    break;
                }
    }
    COLORREF c = 0;
    if (rgb >= 0)
        c = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    else if (n >= 1 && n <= 255)
        c = aci::AciToRgb(n);
    shape->SetColor(aci::VisibleOnPage(c));
}

ShapePtr CDX_Point::ToShape(double dx, double dy, const SConvertContext& ctx) const {
    if (!Within(ctx.limit, {x + dx, y + dy})) return nullptr;
    GraphicsPath& p = ScratchPath();
    const float px = static_cast<float>(x + dx), py = static_cast<float>(-(y + dy));
    p.AddLine(px, py, px, py);
    return MakeShape(p, ctx);
}

ShapePtr CDX_Line::ToShape(double dx, double dy, const SConvertContext& ctx) const {
    if (!Within(ctx.limit, {x1 + dx, y1 + dy, x2 + dx, y2 + dy})) return nullptr;
    GraphicsPath& p = ScratchPath();
    p.AddLine(static_cast<float>(x1 + dx), static_cast<float>(-(y1 + dy)), static_cast<float>(x2 + dx),
              static_cast<float>(-(y2 + dy)));
    return MakeShape(p, ctx);
}

ShapePtr CDX_Circle::ToShape(double dx, double dy, const SConvertContext& ctx) const {
    if (!CircleWithin(ctx.limit, cx + dx, cy + dy, radius) || radius <= 0) return nullptr;
    GraphicsPath& p = ScratchPath();
    const double x = cx + dx, y = -(cy + dy);
    p.AddEllipse(static_cast<float>(x - radius), static_cast<float>(y - radius),
                 static_cast<float>(2 * radius), static_cast<float>(2 * radius));
    return MakeShape(p, ctx);
}

ShapePtr CDX_Arc::ToShape(double dx, double dy, const SConvertContext& ctx) const {
    if (!Finite({startAngle, endAngle}) || !CircleWithin(ctx.limit, cx + dx, cy + dy, radius) || radius <= 0)
        return nullptr;
    double sweep = endAngle - startAngle;
    if (startAngle > endAngle) sweep += 360.0;
    sweep = std::clamp(sweep, 0.0, 360.0);  // far-off angles give at most one turn
    // An arc that starts where it ends has no outline (its path would be a lone point).
    if (!(sweep > 0)) return nullptr;
    const double start = std::fmod(startAngle, 360.0);
    GraphicsPath& p = ScratchPath();
    const double x = cx + dx, y = -(cy + dy);
    p.AddArc(static_cast<float>(x - radius), static_cast<float>(y - radius), static_cast<float>(2 * radius),
             static_cast<float>(2 * radius), static_cast<float>(360.0 - start), static_cast<float>(-sweep));
    return MakeShape(p, ctx);
}

ShapePtr CDX_Ellipse::ToShape(double dx, double dy, const SConvertContext& ctx) const {
    if (!Finite({cx, cy, mx, my, ratio, angle1, angle2, extrusionZ}) || ratio <= 0) return nullptr;
    const double a = std::hypot(mx, my), b = a * ratio;
    if (!(a > 0) || !std::isfinite(b) || !(b > 0)) return nullptr;
    if (!CircleWithin(ctx.limit, cx + dx, cy + dy, std::max(a, b))) return nullptr;
    const double sx = Snap(a * std::cos(angle1)), sy = Snap(b * std::sin(angle1));
    const double ex = Snap(a * std::cos(angle2)), ey = Snap(b * std::sin(angle2));
    const int cs = QuadrantCode(sx, sy), ce = QuadrantCode(ex, ey), cm = QuadrantCode(mx, my);
    if (cs == 0 || ce == 0 || cm == 0) return nullptr;
    const double l = QuadrantAngle(cs, sx, sy);
    double m = QuadrantAngle(ce, ex, ey);
    if (std::fabs(m) <= kEps) m = 2 * kPi;
    double sweep = m - l;
    if (sweep <= 0) sweep += 2 * kPi;
    double start = l;
    if (extrusionZ > 0) {
        start = 2 * kPi - l;
        sweep = -sweep;
    }
    const double rotation = (2 * kPi - QuadrantAngle(cm, mx, my)) * kRadToDeg;
    const double x = cx + dx, y = -(cy + dy);
    GraphicsPath& p = ScratchPath();
    p.AddArc(static_cast<float>(x - a), static_cast<float>(y - b), static_cast<float>(2 * a),
             static_cast<float>(2 * b), static_cast<float>(start * kRadToDeg),
             static_cast<float>(sweep * kRadToDeg));
    ShapePtr s = MakeShape(p, ctx);
    if (s && std::fabs(rotation) > kEps)
        s->Rotate(rotation, PointF(static_cast<float>(x), static_cast<float>(y)));
    return s;
}

ShapePtr CDX_Polyline::ToShape(double dx, double dy, const SConvertContext& ctx) const {
    if (vertices.empty() || refused) return nullptr;
    for (const SPlusVertex& v : vertices)
        if (!Finite({v.bulge}) || !Within(ctx.limit, {v.x + dx, v.y + dy})) return nullptr;
    GraphicsPath& p = ScratchPath();
    const SPlusVertex& first = vertices.front();
    const bool spot = std::all_of(vertices.begin(), vertices.end(),
                                  [&](const SPlusVertex& v) { return v.x == first.x && v.y == first.y; });
    if (spot) {  // a polyline of one spot is a point, as a LINE of no length is
        const float px = static_cast<float>(first.x + dx), py = static_cast<float>(-(first.y + dy));
        p.AddLine(px, py, px, py);
        return MakeShape(p, ctx);
    }
    // One figure, closed when the polyline's flag says so.
    auto seg = [&](const SPlusVertex& a, const SPlusVertex& b) {
        AddBulgeSegment(p, a.bulge, a.x + dx, -(a.y + dy), b.x + dx, -(b.y + dy), ctx.limit);
    };
    for (size_t i = 0; i + 1 < vertices.size(); ++i) seg(vertices[i], vertices[i + 1]);
    if (flags & 1) {
        seg(vertices.back(), vertices.front());
        p.CloseFigure();
    }
    return MakeShape(p, ctx);
}

ShapePtr CDX_SPLine::ToShape(double dx, double dy, const SConvertContext& ctx) const {
    if (!ctx.kit) return nullptr;
    for (const auto& c : controlPoints)
        if (!Within(ctx.limit, {c[0] + dx, c[1] + dy})) return nullptr;
    for (const auto& f : fitPoints)
        if (!Within(ctx.limit, {f[0] + dx, f[1] + dy})) return nullptr;
    const size_t nc = std::min<size_t>(nControl, controlPoints.size());
    const size_t nk = std::min<size_t>(nKnots, knots.size());
    std::vector<double> cps(nc * 4, 0.0), fits(fitPoints.size() * 4, 0.0),
        kn(knots.begin(), knots.begin() + nk);
    for (size_t i = 0; i < nc; ++i) {
        cps[i * 4] = controlPoints[i][0] + dx;
        cps[i * 4 + 1] = controlPoints[i][1] + dy;
    }
    for (size_t i = 0; i < fitPoints.size(); ++i) {
        fits[i * 4] = fitPoints[i][0] + dx;
        fits[i * 4 + 1] = fitPoints[i][1] + dy;
    }
    SSpline sp;
    sp.degree = static_cast<int>(std::min(degree, 64u));
    sp.knotCount = static_cast<int>(nk);
    sp.controlCount = static_cast<int>(nc);
    sp.controlPoints = cps.empty() ? nullptr : cps.data();
    sp.fitPoints = fits.empty() ? nullptr : fits.data();
    sp.knots = kn.empty() ? nullptr : kn.data();
    SPath* ring = nullptr;
    ctx.kit->ConvertSpline(&sp, &ring);
    if (!ring) return nullptr;
    SPath* copy = nullptr;
    CopyPathRing(ring, &copy);
    ctx.kit->FreePath(ring);
    if (!copy) return nullptr;

    std::vector<PointF> pts;
    const SSegment* first = copy->segments;
    const SSegment* last = first ? first->prev : nullptr;
    if (first) {
        pts.emplace_back(static_cast<float>(first->x0), static_cast<float>(-first->y0));
        const SSegment* s = first;
        do {
            pts.emplace_back(static_cast<float>(s->x1), static_cast<float>(-s->y1));
            s = s->next;
        } while (s && s != first);
    }
    GraphicsPath& p = ScratchPath();
    for (size_t i = 0; i + 3 < pts.size(); i += 3) p.AddBezier(pts[i], pts[i + 1], pts[i + 2], pts[i + 3]);
    if (first && std::fabs(first->x0 - last->x1) <= kEps && std::fabs(first->y0 - last->y1) <= kEps)
        p.CloseFigure();
    FreePathChain(copy, TRUE);
    return MakeShape(p, ctx);
}

void SEntityLists::Convert(CShapeList* out, double dx, double dy, SConvertContext& ctx, bool inBlock) const {
    ConvertAll(points, out, dx, dy, ctx, inBlock);
    ConvertAll(lines, out, dx, dy, ctx, inBlock);
    ConvertAll(circles, out, dx, dy, ctx, inBlock);
    ConvertAll(arcs, out, dx, dy, ctx, inBlock);
    ConvertAll(ellipses, out, dx, dy, ctx, inBlock);
    ConvertAll(splines, out, dx, dy, ctx, inBlock);
    ConvertAll(polylines, out, dx, dy, ctx, inBlock);
    for (const auto& ins : inserts)
        if (!inBlock || !LeftOut(*ins, ctx)) ins->Expand(dx, dy, out, ctx);
}

size_t SEntityLists::OwnCount() const {
    return points.size() + lines.size() + circles.size() + arcs.size() + ellipses.size() + splines.size() +
           polylines.size();
}

void CDX_Block::Convert(CShapeList* out, SConvertContext& ctx) const {
    ShapeListPtr tmp(CShapeList::New());
    entities.Convert(tmp.get(), 0, 0, ctx, true);
    tmp->Offset(-bx, by);
    out->Splice(*tmp);
}

void CDX_Insert::Expand(double dx, double dy, CShapeList* out, SConvertContext& ctx) const {
    if (!block || cols < 1 || rows < 1 || ctx.depth >= kMaxInsertDepth) return;
    if (std::find(ctx.open.begin(), ctx.open.end(), block) != ctx.open.end()) return;  // A -> B -> A
    if (!Finite({ipx, ipy, sx, sy, angle, colSp, rowSp, dx, dy})) return;
    // Every insert followed counts, even one of a block that gives nothing.
    if (ctx.insertMade >= ctx.budget) {
        ctx.cutShort = true;
        return;
    }
    ++ctx.insertMade;
    long long copies = static_cast<long long>(cols) * rows;
    if (ctx.depth == 0) {
        // The budget is taken before anything is converted: the shapes the block's conversion
        // makes, copies of copies included, and its shapes again for every copy of this insert.
        // Copies beyond it are not made.
        const SConvertContext::SBlockWork w = BlockWork(block, ctx);
        const long long left = ctx.budget - ctx.insertedShapes - 1 - w.made;
        const long long fit = left < 0 ? 0 : left / std::max(1LL, w.shapes);
        if (fit < copies) {
            ctx.cutShort = true;
            copies = fit;
        }
        if (copies == 0) return;
        ctx.insertedShapes += 1 + w.made + copies * w.shapes;
    }
    ShapeListPtr tmp(CShapeList::New());
    ctx.open.push_back(block);
    ++ctx.depth;
    const long long pointsBefore = ctx.insertPoints;
    block->Convert(tmp.get(), ctx);
    --ctx.depth;
    ctx.open.pop_back();
    // The block's own conversion holds its points while the copies are made, and gives them back
    // when it goes.
    struct Refund {
        SConvertContext& ctx;
        long long points;
        ~Refund() { ctx.insertPoints -= points; }
    } refund{ctx, ctx.insertPoints - pointsBefore};
    const int n = tmp->GetCount();
    if (n == 0) return;
    // How far the copies' offsets reach in x and y.
    const double reachX = std::max(std::fabs(ipx + dx), std::fabs(ipx + dx + (cols - 1) * colSp));
    const double reachY = std::max(std::fabs(ipy + dy), std::fabs(ipy + dy + (rows - 1) * rowSp));
    for (int i = n - 1; i >= 0; --i) {
        CShape* s = tmp->EditShape(i);
        const RectF r = s->GetRect(0);
        s->Resize(RectF(static_cast<float>(r.X * sx), static_cast<float>(r.Y * sy),
                        static_cast<float>(r.Width * sx), static_cast<float>(r.Height * sy)));
        if (std::fabs(angle) > kEps) s->Rotate(360.0 - angle, PointF(0, 0));
        // A shape whose copies would leave the coordinate limit is left out, as such an entity is.
        const RectF b = s->GetRect(0);
        if (!Within(ctx.limit - reachX, {b.X, b.X + b.Width}) ||
            !Within(ctx.limit - reachY, {b.Y, b.Y + b.Height}))
            tmp->Delete(i);
    }
    const int kept = tmp->GetCount();
    if (kept == 0) return;
    // What a copy holds: every copy takes its points as the block's own shapes took theirs.
    long long copyPoints = 0;
    for (int i = 0; i < kept; ++i) copyPoints += InsertedPoints(*tmp->GetShape(i));
    long long made = 0;
    for (int c = 0; c < cols && made < copies; ++c) {
        for (int k = 0; k < rows && made < copies; ++k, ++made) {
            if (ctx.insertMade + kept > ctx.budget || copyPoints > ctx.pointBudget - ctx.insertPoints) {
                ctx.cutShort = true;
                return;
            }
            ctx.insertMade += kept;
            ctx.insertPoints += copyPoints;
            ShapeListPtr copy = tmp->Clone();
            copy->Offset(ipx + dx + c * colSp, -(ipy + dy) - k * rowSp);
            out->Splice(*copy);
            ctx.shapesMade += kept;
        }
    }
}

void ResolveBlocks(std::vector<std::unique_ptr<CDX_Layer>>& layers,
                   std::vector<std::unique_ptr<CDX_Block>>& blocks) {
    std::unordered_map<std::string, const CDX_Block*> byName;
    for (const auto& b : blocks) byName.emplace(b->name, b.get());  // the first of a name wins
    auto bind = [&](CDX_Insert& ins) {
        auto it = byName.find(ins.blockName);
        if (it != byName.end()) ins.block = it->second;
    };
    for (auto& l : layers)
        for (auto& ins : l->entities.inserts) bind(*ins);
    for (auto& b : blocks) {
        auto& list = b->entities.inserts;
        std::erase_if(list,
                      [&](const std::unique_ptr<CDX_Insert>& ins) { return ins->blockName == b->name; });
        for (auto& ins : list) bind(*ins);
    }
}

double PointAngle(double cx, double cy, double px, double py) {
    const double dx = px - cx, dy = py - cy;
    if (std::fabs(dy) <= kEps) return dx < 0 ? kPi : 0.0;
    if (std::fabs(dx) <= kEps) return dy < 0 ? 1.5 * kPi : 0.5 * kPi;
    const double a = std::atan(std::fabs(dy / dx));
    if (dx > 0 && dy > 0) return a;
    if (dx < 0 && dy > 0) return kPi - a;
    if (dx < 0) return kPi + a;
    return 2 * kPi - a;
}

void AddBulgeSegment(GraphicsPath& path, double bulge, double x0, double y0, double x1, double y1,
                     double maxRadius) {
    const double chord = std::hypot(x1 - x0, y1 - y0);
    const double radius = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
    if (std::fabs(bulge) <= kEps || chord <= kEps || !(radius <= maxRadius)) {
        path.AddLine(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                     static_cast<float>(y1));
        return;
    }
    double cx, cy, r, sweep;
    if (std::fabs(std::fabs(bulge) - 1.0) <= kEps) {
        cx = (x0 + x1) / 2;
        cy = (y0 + y1) / 2;
        r = chord / 2;
        sweep = bulge < 0 ? 180.0 : -180.0;
    } else {
        const double t = 4 * std::atan(std::fabs(bulge));
        r = chord / (2 * std::sin(t / 2));
        const double d = r * std::cos(t / 2);
        // In drawing coordinates (y up) the centre of a counter-clockwise arc lies to the left of
        // the chord P0 -> P1; shape y is drawing -y.
        const double ux = (x1 - x0) / chord, uy = -(y1 - y0) / chord;  // chord direction, drawing
        const double side = bulge > 0 ? 1.0 : -1.0;
        const double mx = (x0 + x1) / 2, my = -(y0 + y1) / 2;
        const double dcx = mx - uy * d * side, dcy = my + ux * d * side;
        cx = dcx;
        cy = -dcy;
        sweep = (bulge > 0 ? -t : t) * kRadToDeg;
    }
    if (!Finite({cx, cy, r})) {
        path.AddLine(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                     static_cast<float>(y1));
        return;
    }
    const double start = PointAngle(cx, cy, x0, y0) * kRadToDeg;
    path.AddArc(static_cast<float>(cx - r), static_cast<float>(cy - r), static_cast<float>(2 * r),
                static_cast<float>(2 * r), static_cast<float>(start), static_cast<float>(sweep));
}

}  // namespace cadplus
