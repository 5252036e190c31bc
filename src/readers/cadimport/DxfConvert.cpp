#include "DxfConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "MText.h"
#include "ShxText.h"
#include "TextDecode.h"
#include "platform/DynLib.h"
#include "readers/common/NearestAci.h"
#include "readers/common/TextOutline.h"

namespace cadimport {

namespace {

using vl::budget::kCurvePoints;
using vl::budget::kShapePoints;

constexpr double kRadToDeg = 180.0 / kPi;
// A bulge counts as zero below this; a bulge segment shorter than this in x and y is skipped.
constexpr double kZeroBulge = 1e-11;
constexpr double kMinBulgeChord = 0.0001;
constexpr double kJoinEps = 1e-6;

const Affine kMirrorX{-1, 0, 0, 1, 0, 0};

bool Same(Pt a, Pt b, double eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

void Widen(SPath* p, Pt q) {
    p->minX = std::min(p->minX, q.x);
    p->minY = std::min(p->minY, q.y);
    p->maxX = std::max(p->maxX, q.x);
    p->maxY = std::max(p->maxY, q.y);
}

SPath* NewLinePath(Pt first) {
    SPath* p = NewPath();
    p->kind = PATH_LINE;
    p->minX = p->maxX = first.x;
    p->minY = p->maxY = first.y;
    return p;
}

// The arc of a bulge from p to q (4 atan(bulge) turned counter-clockwise when positive).
ArcGeom BulgeArc(Pt p, Pt q, double bulge) {
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double chord = std::hypot(dx, dy);
    ArcGeom a;
    const double k = (1 - bulge * bulge) / (4 * bulge);
    a.c = {(p.x + q.x) / 2 - dy * k, (p.y + q.y) / 2 + dx * k};
    a.r = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
    a.start = std::atan2(p.y - a.c.y, p.x - a.c.x);
    a.sweep = 4 * std::atan(bulge);
    return a;
}

std::string Upper(const std::string& s) {
    return UpperAscii(s);
}

}  // namespace

double SegmentFactor(double q) {
    q = std::clamp(q, 0.0, 100.0);
    const double t = (100 - q) / 100;
    if (q > 90) return 4 * t + 0.1;
    if (q > 20) return t + 0.6;
    return 3 * t + 1.4;
}

long long DimensionCopyBudgetFor(size_t inputBytes) {
    return std::min(kDimensionCopyAllowance + static_cast<long long>(inputBytes), kMaxInsertedEntities);
}

// ---- curve points -------------------------------------------------------------------------------

std::vector<Pt> SegmentArc(const ArcGeom& a, double factor) {
    std::vector<Pt> pts;
    const double r = std::fabs(a.r);
    const double sweep = std::fabs(a.sweep);
    if (!(sweep > 0) || !std::isfinite(sweep) || !std::isfinite(r)) return pts;
    double step = sweep / 3;
    if (r > 0 && factor > 0) step = std::min(factor / r, step);
    step = std::max(step, sweep / kMaxCurvePoints);
    const double dir = a.sweep < 0 ? -1 : 1;
    auto at = [&](double ang) { return Pt{a.c.x + r * std::cos(ang), a.c.y + r * std::sin(ang)}; };
    pts.push_back(at(a.start));
    for (double t = step; t < sweep - step * 1e-6; t += step) pts.push_back(at(a.start + dir * t));
    pts.push_back(at(a.start + dir * sweep));
    return pts;
}

std::vector<Pt> SegmentEllipse(const EllipseGeom& e, double factor) {
    std::vector<Pt> pts;
    const double A = std::hypot(e.major.x, e.major.y);
    const double B = A * e.ratio;
    double s = e.start, t1 = e.end;
    if (!std::isfinite(s) || !std::isfinite(t1) || !(A > 0)) return pts;
    // The end within one turn after the start (a full turn when they are a whole number of
    // turns apart); fmod keeps huge parameters from looping.
    double d = t1 - s;
    if (std::fabs(d) > kTwoPi + 0.0001) d = std::fmod(d, kTwoPi);
    if (d <= 0) d += kTwoPi;
    s = std::fmod(s, kTwoPi);
    t1 = s + d;
    const double span = t1 - s;
    double step = span / 3;
    if (A + B > 0 && factor > 0) step = std::min(2 * factor / (A + B), step);
    step = std::max(step, span / kMaxCurvePoints);
    const double sg = e.extrusionZ > 0 ? 1 : -1;
    const Pt u = e.major, v{-e.major.y * e.ratio * sg, e.major.x * e.ratio * sg};
    auto at = [&](double t) {
        return Pt{e.c.x + u.x * std::cos(t) + v.x * std::sin(t),
                  e.c.y + u.y * std::cos(t) + v.y * std::sin(t)};
    };
    pts.push_back(at(s));
    for (double t = step; t < span - step * 1e-6; t += step) pts.push_back(at(s + t));
    pts.push_back(at(t1));
    return pts;
}

// ---- the converter ------------------------------------------------------------------------------

Converter::Converter(const Drawing& d, CCurveKitApi* kit, double factor)
    : d_(d),
      kit_(kit),
      factor_(factor),
      blockActive_(d.blocks.size(), 0),
      fonts_(std::make_unique<ShxFontSet>(vl::ProgramFolder() + "Template/")),
      outputLeft_(OutputBudgetFor(d.sourceBytes)) {}

void Converter::SetFontFolder(const std::string& folder) {
    fonts_ = std::make_unique<ShxFontSet>(folder);
}

Converter::~Converter() {
    if (waiting_) {
        FreeSegmentRing(&waiting_->segments);
        DeletePath(waiting_);
    }
    FreePathGroupRing(&groups_);
}

SPathGroup* Converter::TakeGroups() {
    SPathGroup* g = groups_;
    groups_ = nullptr;
    std::fill(std::begin(byColor_), std::end(byColor_), nullptr);
    byTrueColour_.clear();
    leaders_.clear();
    return g;
}

void Converter::Run(STextItem** textTail, std::vector<SLayerOutput>* release) {
    textTail_ = textTail;
    CopyLineTypeTable(d_, lineTypes_);
    Ctx top;
    const std::vector<SLayerOutputCopy> outputs = CopyLayerOutputs(d_);
    for (size_t i = 0; i < outputs.size(); ++i) {
        SLayerOutput* spent = release && i < release->size() ? &(*release)[i] : nullptr;
        if (outputs[i].on) ConvertItems(*outputs[i].shared, top, spent);
        if (spent) *spent = SLayerOutput();
    }
    HandOver();
}

namespace {
// Frees a container's records of one output kind.
void ClearKind(Container& c, EDXF_KIND kind) {
    switch (kind) {
        case DXF_KIND_POINT:
            c.points = {};
            break;
        case DXF_KIND_LINE:
            c.lines = {};
            break;
        case DXF_KIND_XLINE:
            c.xlines = {};
            break;
        case DXF_KIND_MLINE:
            c.mlines = {};
            break;
        case DXF_KIND_POLYLINE:
            c.polylines = {};
            break;
        case DXF_KIND_LWPOLYLINE:
            c.lwpolylines = {};
            break;
        case DXF_KIND_SPLINE:
            c.splines = {};
            break;
        case DXF_KIND_ARC:
            c.arcs = {};
            break;
        case DXF_KIND_CIRCLE:
            c.circles = {};
            break;
        case DXF_KIND_ELLIPSE:
            c.ellipses = {};
            break;
        case DXF_KIND_TEXT:
            c.texts = {};
            break;
        case DXF_KIND_MTEXT:
            c.mtexts = {};
            break;
        case DXF_KIND_INSERT:
            c.inserts = {};
            break;
        case DXF_KIND_HATCH:
            c.hatches = {};
            break;
        case DXF_KIND_DIMENSION:
            c.dimensions = {};
            break;
        case DXF_KIND_RESERVED:
            break;
    }
}
}  // namespace

void Converter::ConvertItems(const SLayerOutput& o, const Ctx& ctx, SLayerOutput* spent) {
    // With spent (o itself, writable), each kind's records go as soon as they are converted.
    bool any = false;
    EDXF_KIND last = DXF_KIND_POINT;
    for (const SOutputItem& it : o.items) {
        if (cutShort_) break;
        if (spent && any && it.kind != last) ClearKind(spent->records, last);
        any = true;
        last = it.kind;
        switch (it.kind) {
            case DXF_KIND_POINT:
                DoPoint(it.Record<PointEntity>(), ctx);
                break;
            case DXF_KIND_LINE:
            case DXF_KIND_XLINE:  // already a segment
                DoLine(it.Record<LineEntity>(), ctx, false);
                break;
            case DXF_KIND_MLINE:
                if (it.group) ConvertMLineGroup(*it.group, ctx);
                break;
            case DXF_KIND_POLYLINE:
                DoPolyline(it.Record<PolylineEntity>(), ctx, false);
                break;
            case DXF_KIND_LWPOLYLINE:
                DoPolyline(it.Record<PolylineEntity>(), ctx, true);
                break;
            case DXF_KIND_SPLINE:
                DoSpline(it.Record<SplineEntity>(), ctx);
                break;
            case DXF_KIND_ARC:
                DoArc(it.Record<ArcEntity>(), ctx);
                break;
            case DXF_KIND_CIRCLE:
                DoCircle(it.Record<CircleEntity>(), ctx);
                break;
            case DXF_KIND_ELLIPSE:
                DoEllipse(it.Record<EllipseEntity>(), ctx);
                break;
            case DXF_KIND_TEXT:
                DoText(it.Record<TextEntity>(), ctx);
                break;
            case DXF_KIND_MTEXT:
                DoMText(it.Record<MTextEntity>(), ctx);
                break;
            case DXF_KIND_INSERT:
                if (it.group) DoInsert(it.Record<InsertEntity>(), ctx, it.group->block);
                break;
            case DXF_KIND_HATCH:  // a hatch's boundary and a dimension's block give no paths
            case DXF_KIND_DIMENSION:
            case DXF_KIND_RESERVED:
                break;
        }
    }
}

void Converter::ConvertContainer(const Container& c, const Ctx& ctx) {
    auto each = [&](const auto& v, auto&& f) {
        for (const auto& e : v) {
            if (cutShort_) return;
            if (!Visible(e.h, ctx)) continue;
            if (!CountInserted(ctx)) return;
            f(e);
        }
    };
    each(c.points, [&](const auto& e) { DoPoint(e, ctx); });
    each(c.lines, [&](const auto& e) { DoLine(e, ctx, false); });
    each(c.xlines, [&](const auto& e) { DoLine(e, ctx, true); });
    each(c.texts, [&](const auto& e) { DoText(e, ctx); });
    each(c.mtexts, [&](const auto& e) { DoMText(e, ctx); });
    each(c.lwpolylines, [&](const auto& e) { DoPolyline(e, ctx, true); });
    each(c.arcs, [&](const auto& e) { DoArc(e, ctx); });
    each(c.circles, [&](const auto& e) { DoCircle(e, ctx); });
    each(c.ellipses, [&](const auto& e) { DoEllipse(e, ctx); });
    each(c.polylines, [&](const auto& e) { DoPolyline(e, ctx, false); });
    each(c.mlines, [&](const auto& e) { DoMLine(e, ctx); });
    each(c.inserts, [&](const auto& e) { DoInsert(e, ctx, d_.FindBlock(e.block)); });
    each(c.splines, [&](const auto& e) { DoSpline(e, ctx); });
    // A block's hatches give no paths.
}

bool Converter::CountInserted(const Ctx& ctx) {
    if (cutShort_) return false;
    if (!ctx.inBlock) return true;
    return ++inserted_ <= budget_;
}

bool Converter::Spend(long long n) {
    if (cutShort_) return false;
    if (n > outputLeft_) {
        cutShort_ = true;
        outputLeft_ = 0;
        return false;
    }
    outputLeft_ -= n;
    return true;
}

bool Converter::Inside(const Affine& m, Pt p) const {
    return Inside(m.Apply(p));
}

bool Converter::InsideCircle(const Affine& m, Pt c, double r) const {
    // The map's largest stretch is at most the root of the sum of its squared coefficients.
    const double reach = std::fabs(r) * std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
    const Pt q = m.Apply(c);
    return Inside(q) && reach <= limit_ && std::fabs(q.x) + reach <= limit_ &&
           std::fabs(q.y) + reach <= limit_;
}

int Converter::EffectiveLayer(const EntityHeader& h, const Ctx& ctx) const {
    if (ctx.inBlock && ctx.layer0 >= 0 && h.layer >= 0 && static_cast<size_t>(h.layer) < d_.layers.size() &&
        d_.layers[h.layer].name == "0")
        return ctx.layer0;
    return h.layer;
}

bool Converter::Visible(const EntityHeader& h, const Ctx& ctx) const {
    int l = EffectiveLayer(h, ctx);
    return l < 0 || static_cast<size_t>(l) >= d_.layers.size() || d_.layers[l].on;
}

COLORREF ColourOfKey(int key) {
    if (key & kTrueColourKey) return RGB((key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF);
    return aci::AciToRgb(key);
}

int AciOfKey(int key) {
    return key & kTrueColourKey ? readers::NearestAci(ColourOfKey(key)) : key;
}

int Converter::ColorOf(const EntityHeader& h, const Ctx& ctx) const {
    // A 24-bit colour is the colour itself; the number beside it is the nearest one for readers
    // that know no other.
    if (h.trueColor >= 0) return TrueColourKey(h.trueColor);
    int c = h.color;
    if (c == kColorByBlock) return ctx.inBlock ? ctx.byBlockColor : 7;
    if (c == kColorByLayer) {
        int l = EffectiveLayer(h, ctx);
        if (l < 0 || static_cast<size_t>(l) >= d_.layers.size()) return 7;
        if (d_.layers[l].trueColor >= 0) return TrueColourKey(d_.layers[l].trueColor);
        c = d_.layers[l].color;
    }
    if (c < 1 || c > 255) c = 7;
    return c;
}

std::string Converter::LineTypeNameOf(const EntityHeader& h, const Ctx& ctx) const {
    const std::string& given = d_.LineTypeName(h.lineType);
    std::string u = Upper(given);
    if (u.empty() || u == "BYLAYER") {
        int l = EffectiveLayer(h, ctx);
        return (l >= 0 && static_cast<size_t>(l) < d_.layers.size()) ? d_.layers[l].lineType : "CONTINUOUS";
    }
    if (u == "BYBLOCK") return ctx.inBlock ? ctx.byBlockLineType : "CONTINUOUS";
    return given;
}

Converter::LineTypeUse Converter::LineTypeOf(const EntityHeader& h, const Ctx& ctx) const {
    LineTypeUse use;
    use.scale = h.lineTypeScale > 0 ? h.lineTypeScale : 1.0;
    const std::string name = Upper(LineTypeNameOf(h, ctx));
    // The copy keeps the table's order: the drawing's index finds the entry in it.
    if (auto it = d_.lineTypeByName.find(name); it != d_.lineTypeByName.end()) {
        const LineType& t = lineTypes_[it->second];
        use.lt = &t;
        if (t.dashes.size() < 2)
            use.mode = 0;
        else if (t.complex)
            use.mode = 2;
        else
            use.mode = 1;
        return use;
    }
    // Not in the table: the built-in continuous line type is solid; any other name cuts
    // curves into straight pieces without dashes.
    use.mode = (name == "CONTINUOUS" || name == "CONTINUOS") ? 0 : 1;
    return use;
}

// ---- groups -------------------------------------------------------------------------------------

SPathGroup* Converter::GroupOf(int color, bool sorted) {
    if (!(color & kTrueColourKey) && (color < 1 || color > 255)) color = 7;
    SPathGroup*& known = (color & kTrueColourKey) ? byTrueColour_[color] : byColor_[color];
    if (known) return known;
    SPathGroup* g = NewPathGroup();
    g->index = color;
    if (!groups_) {
        g->prev = g->next = g;
        groups_ = g;
    } else {
        SPathGroup* before = groups_;  // new group goes in front of this one, or at the end
        bool found = false;
        if (sorted) {
            // The first group whose index reaches the colour.
            if (auto it = leaders_.lower_bound(color); it != leaders_.end()) {
                before = it->second;
                found = true;
            }
        }
        g->next = before;
        g->prev = before->prev;
        before->prev->next = g;
        before->prev = g;
        if (found && before == groups_) groups_ = g;
    }
    // Every group before a sorted one is below it; one at the end leads when it is above them all.
    if (sorted || leaders_.empty() || color > leaders_.rbegin()->first) leaders_.emplace(color, g);
    known = g;
    return g;
}

void Converter::PlaceSorted(SPath* p, int color) {
    Place(p, GroupOf(color, true));
}
void Converter::PlaceAppended(SPath* p, int color) {
    Place(p, GroupOf(color, false));
}

void Converter::Place(SPath* p, SPathGroup* g) {
    if (!sink_) {
        AppendPath(&g->paths, p);
        return;
    }
    HandOver();
    p->prev = p->next = p;
    waiting_ = p;
    waitingGroup_ = g;
}

void Converter::HandOver() {
    if (!waiting_) return;
    SPath* p = waiting_;
    waiting_ = nullptr;
    if (sinkScale_ != 1.0) {  // as the result's groups are scaled without a sink
        SPathGroup one{};
        one.paths = p;
        one.prev = one.next = &one;
        ScalePathGroups(sinkScale_, 0, 0, &one);
    }
    sink_->TakePath(waitingGroup_, p);
}

// ---- output primitives --------------------------------------------------------------------------

void Converter::PointPath(Pt p, int color, bool appended) {
    if (!Spend(kShapePoints + 2)) return;  // a line from the point to itself
    SPath* path = NewLinePath(p);
    AddLineSegment(path, p.x, p.y, p.x, p.y);
    appended ? PlaceAppended(path, color) : PlaceSorted(path, color);
}

void Converter::AddPolylinePath(const std::vector<Pt>& pts, int color, bool appended) {
    if (pts.empty() || !Spend(kShapePoints + std::max<long long>(2, static_cast<long long>(pts.size()))))
        return;
    SPath* path = NewLinePath(pts[0]);
    if (pts.size() == 1) AddLineSegment(path, pts[0].x, pts[0].y, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) {
        AddLineSegment(path, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
        Widen(path, pts[i]);
    }
    appended ? PlaceAppended(path, color) : PlaceSorted(path, color);
}

void Converter::AddBezierPath(const std::vector<Pt>& pts, int color) {
    if (pts.size() < 4 || !Spend(kShapePoints + static_cast<long long>(pts.size()))) return;
    SPath* path = NewLinePath(pts[0]);
    path->kind = PATH_BEZIER;
    for (size_t i = 1; i < pts.size(); ++i) {
        AddLineSegment(path, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
        Widen(path, pts[i]);
    }
    PlaceAppended(path, color);
}

SPath* Converter::AddLinePiece(SPath* current, Pt from, Pt to, int color) {
    // With a sink only the path placed last is still here to grow.
    if (current && (!sink_ || current == waiting_) && current->segments) {
        const SSegment* first = current->segments;
        const SSegment* last = first->prev;
        const bool closed = Same({first->x0, first->y0}, {last->x1, last->y1}, kJoinEps);
        if (!closed && Same({last->x1, last->y1}, from, kJoinEps)) {
            if (!Spend(1)) return nullptr;
            AddLineSegment(current, from.x, from.y, to.x, to.y);
            Widen(current, to);
            return current;
        }
    }
    if (!Spend(kShapePoints + 2)) return nullptr;
    SPath* p = NewLinePath(from);
    AddLineSegment(p, from.x, from.y, to.x, to.y);
    Widen(p, to);
    PlaceSorted(p, color);
    return p;
}

void Converter::EmitPolyline(const std::vector<Pt>& pts, int color, const LineTypeUse& lt) {
    if (lt.mode == 1)
        DashPolyline(pts, color, lt);
    else
        AddPolylinePath(pts, color, false);
}

void Converter::DashPolyline(const std::vector<Pt>& pts, int color, const LineTypeUse& lt) {
    if (pts.empty()) return;
    double L = 0;
    for (size_t i = 1; i < pts.size(); ++i) L += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    std::vector<double> d;
    double P = 0;
    if (lt.lt) {
        const size_t k = lt.lt->dashes.size();
        if (k >= 1 && k <= 1024) {
            for (double dash : lt.lt->dashes) d.push_back(dash * lt.scale);
            const bool countAgrees = static_cast<size_t>(lt.lt->elementCount) == k;
            P = countAgrees ? std::fabs(lt.lt->totalLength * lt.scale) : 0.0;
            if (!(P > 1e-9)) {  // no total length given (or none to trust): the sum of the elements
                P = 0;
                for (double x : d) P += std::fabs(x);
            }
        }
    }
    double g = (P > 1e-9 && std::isfinite(L)) ? std::floor(L / P) : 0;
    if (g * static_cast<double>(d.size()) > kMaxDashPieces) g = 0;
    SPath* cur = nullptr;
    if (g < 1) {
        for (size_t i = 1; i < pts.size(); ++i) cur = AddLinePiece(cur, pts[i - 1], pts[i], color);
        return;
    }
    // The pattern is centred: head and tail pieces of element 0 share what is left over.
    const size_t k = d.size();
    const double h = (L - P * g + std::fabs(d[0])) / 2;
    const long long reps = static_cast<long long>(g);
    const long long total = 2 + static_cast<long long>(k - 1) + (reps - 1) * static_cast<long long>(k);
    size_t seg = 1;
    double pos = 0;  // along segment seg (from pts[seg - 1])
    for (long long n = 0; n < total && seg < pts.size(); ++n) {
        if (!Spend(1)) return;  // every step counts, gaps too
        double len, val;
        if (n == 0 || n == total - 1) {
            len = h;
            val = d[0];
        } else {
            const size_t idx = static_cast<size_t>((n - 1 + 1) % static_cast<long long>(k));
            val = d[idx];
            len = std::fabs(val);
        }
        const bool dash = val > 1e-6, dot = std::fabs(val) <= 1e-6;
        double left = len;
        Pt here{};
        while (seg < pts.size()) {
            const Pt a = pts[seg - 1], b = pts[seg];
            const double sl = std::hypot(b.x - a.x, b.y - a.y);
            const double avail = sl - pos;
            const double take = std::min(left, avail);
            auto at = [&](double t) {
                return sl > 0 ? Pt{a.x + (b.x - a.x) * t / sl, a.y + (b.y - a.y) * t / sl} : a;
            };
            const Pt from = at(pos);
            here = at(pos + take);
            if (dash && take > 0) cur = AddLinePiece(cur, from, here, color);
            pos += take;
            left -= take;
            if (pos >= sl - 1e-12) {
                ++seg;
                pos = 0;
                if (left <= 1e-12) break;
            } else {
                break;
            }
        }
        if (dot) PointPath(here, color);
        if (!dash) cur = nullptr;
    }
}

void Converter::EmitArc(const ArcGeom& a, int color, const LineTypeUse& lt, bool circle) {
    if (!std::isfinite(a.r) || !std::isfinite(a.c.x) || !std::isfinite(a.c.y)) return;
    if (lt.mode == 1) {
        std::vector<Pt> pts = SegmentArc(a, factor_);
        if (Spend(static_cast<long long>(pts.size()))) DashPolyline(pts, color, lt);
        return;
    }
    if (!Spend(kShapePoints + kCurvePoints)) return;
    const double r = std::fabs(a.r);
    SPath* p = NewPath();
    p->kind = circle ? PATH_CIRCLE : PATH_ARC;
    SSegment* s = AddLineSegment(p, a.c.x - r, a.c.y - r, a.c.x + r, a.c.y + r);
    if (!circle) {
        // Page angles: the drawing seen with y down.
        s->z0 = (kTwoPi - Norm2Pi(a.start)) * kRadToDeg;
        s->z1 = -a.sweep * kRadToDeg;
    }
    PlaceAppended(p, color);
}

void Converter::EmitEllipse(const EllipseGeom& e, int color, const LineTypeUse& lt) {
    if (lt.mode == 1) {
        std::vector<Pt> pts = SegmentEllipse(e, factor_);
        if (Spend(static_cast<long long>(pts.size()))) DashPolyline(pts, color, lt);
        return;
    }
    if (!Spend(kShapePoints + kCurvePoints)) return;
    const double a = std::hypot(e.major.x, e.major.y);
    const double b = e.ratio * a;
    if (!(a > 0) || !std::isfinite(a) || !std::isfinite(b)) return;
    double J = Norm2Pi(std::atan2(e.major.y, e.major.x));
    auto polar = [&](double t, bool* zero) {
        double x = a * std::cos(t), y = b * std::sin(t);
        if (std::fabs(x) <= 1e-6) x = 0;
        if (std::fabs(y) <= 1e-6) y = 0;
        *zero = x == 0 && y == 0;
        return Norm2Pi(std::atan2(y, x));
    };
    bool z1 = false, z2 = false;
    const double H = polar(e.start, &z1), E = polar(e.end, &z2);
    if (z1 || z2) return;
    double I = (E == 0 ? kTwoPi : E) - H;
    if (!(I > 0)) I += kTwoPi;
    double start, sweep;
    if (e.extrusionZ > 0) {
        start = kTwoPi - H;
        sweep = -I;
    } else {
        start = H;
        sweep = I;
    }
    SPath* p = NewPath();
    p->kind = PATH_ARC;
    p->minZ = (kTwoPi - J) * kRadToDeg;
    SSegment* s = AddLineSegment(p, e.c.x - a, e.c.y - b, e.c.x + a, e.c.y + b);
    s->z0 = start * kRadToDeg;
    s->z1 = sweep * kRadToDeg;
    PlaceAppended(p, color);
}

void Converter::EmitCurve(const ArcGeom& a, const Affine& m, int color, const LineTypeUse& lt, bool circle) {
    double scale = 1;
    if (m.IsSimilar(&scale)) {
        EmitArc(MapArc(a, m, scale), color, lt, circle);
        return;
    }
    EllipseGeom e;
    if (MapEllipse(ArcAsEllipse(a), m, &e)) EmitEllipse(e, color, lt);
}

// ---- entities -----------------------------------------------------------------------------------

void Converter::DoPoint(const PointEntity& e, const Ctx& ctx) {
    const Pt p = ctx.m.Apply({e.p.x, e.p.y});
    if (Inside(p)) PointPath(p, ColorOf(e.h, ctx));
}

void Converter::DoLine(const LineEntity& e, const Ctx& ctx, bool xline) {
    Pt a{e.p0.x, e.p0.y};
    Pt b = xline ? Pt{e.p0.x + 10 * e.p1.x, e.p0.y + 10 * e.p1.y} : Pt{e.p1.x, e.p1.y};
    a = ctx.m.Apply(a);
    b = ctx.m.Apply(b);
    if (!Inside(a) || !Inside(b)) return;
    EmitPolyline({a, b}, ColorOf(e.h, ctx), LineTypeOf(e.h, ctx));
}

void Converter::DoArc(const ArcEntity& e, const Ctx& ctx) {
    if (e.start == e.end) return;
    if (!InsideCircle(e.h.mirrored ? ctx.m * kMirrorX : ctx.m, {e.c.x, e.c.y}, e.r)) return;
    // Each angle within a turn before the difference: angles far apart (1e308 and -1e308) would
    // overflow it and give no sweep at all.
    double sweep = std::fmod(std::fmod(e.end, 360.0) - std::fmod(e.start, 360.0), 360.0);
    if (sweep <= 0) sweep += 360.0;
    ArcGeom a{{e.c.x, e.c.y}, e.r, e.start / kRadToDeg, sweep / kRadToDeg};
    const Affine m = e.h.mirrored ? ctx.m * kMirrorX : ctx.m;
    EmitCurve(a, m, ColorOf(e.h, ctx), LineTypeOf(e.h, ctx), false);
}

void Converter::DoCircle(const CircleEntity& e, const Ctx& ctx) {
    if (!InsideCircle(e.h.mirrored ? ctx.m * kMirrorX : ctx.m, {e.c.x, e.c.y}, e.r)) return;
    const LineTypeUse lt = LineTypeOf(e.h, ctx);
    const double sweep = d_.angleDir == 1 ? -kTwoPi : kTwoPi;
    ArcGeom a{{e.c.x, e.c.y}, e.r, 0, sweep};
    const Affine m = e.h.mirrored ? ctx.m * kMirrorX : ctx.m;
    EmitCurve(a, m, ColorOf(e.h, ctx), lt, true);
}

void Converter::DoEllipse(const EllipseEntity& e, const Ctx& ctx) {
    const double reach = std::hypot(e.major.x, e.major.y) * std::max(1.0, std::fabs(e.ratio));
    if (!InsideCircle(ctx.m, {e.c.x, e.c.y}, reach)) return;
    EllipseGeom g{{e.c.x, e.c.y}, {e.major.x, e.major.y}, e.ratio, e.start, e.end, e.extrusionZ};
    EllipseGeom out = g;
    const bool identity = !ctx.inBlock;
    if (!identity && !MapEllipse(g, ctx.m, &out)) return;
    EmitEllipse(out, ColorOf(e.h, ctx), LineTypeOf(e.h, ctx));
}

namespace {
// The cubics of an arc in pieces of at most 45 degrees (the curve then stays within a few
// millionths of the radius of the circle), appended to a control polygon that ends at the
// arc's start; the last point is exactly q.
void AppendArcCubics(const ArcGeom& a, Pt q, const Affine& m, std::vector<Pt>& out) {
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(a.sweep) / (kPi / 4) - 1e-9)));
    const double step = a.sweep / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double t) { return Pt{a.c.x + a.r * std::cos(t), a.c.y + a.r * std::sin(t)}; };
    for (int i = 0; i < pieces; ++i) {
        const double t0 = a.start + step * i, t1 = t0 + step;
        const Pt p0 = at(t0), p3 = i + 1 == pieces ? q : at(t1);
        out.push_back(m.Apply({p0.x - k * a.r * std::sin(t0), p0.y + k * a.r * std::cos(t0)}));
        out.push_back(m.Apply({p3.x + k * a.r * std::sin(t1), p3.y - k * a.r * std::cos(t1)}));
        out.push_back(m.Apply(p3));
    }
}
}  // namespace

void Converter::DoPolyline(const PolylineEntity& e, const Ctx& ctx, bool lw) {
    if (e.v.empty()) return;
    const Affine m = e.h.mirrored ? ctx.m * kMirrorX : ctx.m;
    for (const PolyVertex& pv : e.v)
        if (!Inside(m, {pv.x, pv.y})) return;
    // A closed polyline runs back to its first vertex (one of a layer's output already does).
    std::vector<PolyVertex> closedCopy;
    if (e.closed) {
        closedCopy.reserve(e.v.size() + 1);
        closedCopy = e.v;
        PolyVertex first = closedCopy.front();
        first.bulge = 0;
        closedCopy.push_back(first);
    }
    const std::vector<PolyVertex>& v = e.closed ? closedCopy : e.v;
    const double stretch = std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
    // A bulge counts when its arc is a real one: not flat, over a chord that is not a speck,
    // with a radius within reach (a flatter arc is drawn straight).
    auto isArc = [&](size_t i) {
        const double b = v[i].bulge;
        if (!(std::fabs(b) >= kZeroBulge) || !std::isfinite(b) ||
            (std::fabs(v[i + 1].x - v[i].x) < kMinBulgeChord &&
             std::fabs(v[i + 1].y - v[i].y) < kMinBulgeChord))
            return false;
        const double chord = std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y);
        return chord * (1 + b * b) / (4 * std::fabs(b)) * stretch <= limit_;
    };
    bool hasBulge = false;
    for (size_t i = 0; i + 1 < v.size(); ++i) hasBulge = hasBulge || isArc(i);
    const int color = ColorOf(e.h, ctx);
    const LineTypeUse lt = LineTypeOf(e.h, ctx);
    auto P = [&](size_t i) { return m.Apply({v[i].x, v[i].y}); };
    // A polyline of one spot is a point, as a LINE of no length is.
    const bool spot =
        std::all_of(v.begin(), v.end(), [&](const PolyVertex& q) { return q.x == v[0].x && q.y == v[0].y; });
    if (spot) {
        PointPath(P(0), color, lw);  // placed as the polyline's other paths are
        return;
    }
    if (!lw && !hasBulge) {
        std::vector<Pt> pts;
        for (size_t i = 0; i < v.size(); ++i) pts.push_back(P(i));
        EmitPolyline(pts, color, lt);
        return;
    }
    double scale = 1;
    const bool similar = m.IsSimilar(&scale);
    if (lt.mode == 1) {
        std::vector<Pt> pts{P(0)};
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            if (!isArc(i)) {
                pts.push_back(P(i + 1));
                continue;
            }
            ArcGeom a = BulgeArc({v[i].x, v[i].y}, {v[i + 1].x, v[i + 1].y}, v[i].bulge);
            std::vector<Pt> arc;
            EllipseGeom eg;
            if (similar)
                arc = SegmentArc(MapArc(a, m, scale), factor_);
            else if (MapEllipse(ArcAsEllipse(a), m, &eg))
                arc = SegmentEllipse(eg, factor_);
            if (!Spend(static_cast<long long>(arc.size()))) return;
            if (arc.size() > 1)
                pts.insert(pts.end(), arc.begin() + 1, arc.end());
            else
                pts.push_back(P(i + 1));
        }
        DashPolyline(pts, color, lt);
        return;
    }
    // One figure: a straight polyline, or with arcs a cubic chain (its straight pieces as
    // straight cubics). A closed polyline ends on its first vertex.
    if (!hasBulge) {
        std::vector<Pt> run{P(0)};
        for (size_t i = 1; i < v.size(); ++i) {
            const Pt q = P(i);
            if (!(q.x == run.back().x && q.y == run.back().y)) run.push_back(q);
        }
        AddPolylinePath(run, color, true);
        return;
    }
    std::vector<Pt> cubic{P(0)};
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const Pt p{v[i].x, v[i].y}, q{v[i + 1].x, v[i + 1].y};
        if (isArc(i)) {
            AppendArcCubics(BulgeArc(p, q, v[i].bulge), q, m, cubic);
        } else if (!(p.x == q.x && p.y == q.y)) {
            cubic.push_back(m.Apply({p.x + (q.x - p.x) / 3, p.y + (q.y - p.y) / 3}));
            cubic.push_back(m.Apply({p.x + (q.x - p.x) * 2 / 3, p.y + (q.y - p.y) * 2 / 3}));
            cubic.push_back(m.Apply(q));
        }
    }
    AddBezierPath(cubic, color);
}

namespace {
// The kit's paths as paths of ours: new path records take over the kit's segments (segments
// come from the process's one allocator, so they need no copy: a copy would leave the
// originals' holes in the segment slabs), and the kit's records, emptied, go back to it.
SPath* TakeKitPaths(CCurveKitApi* kit, SPath* ring) {
    SPath* own = nullptr;
    try {
        for (SPath* p : RingRange<SPath>(ring)) {
            SPath* c = NewPath();
            c->kind = p->kind;
            c->minX = p->minX, c->minY = p->minY, c->minZ = p->minZ;
            c->maxX = p->maxX, c->maxY = p->maxY, c->maxZ = p->maxZ;
            c->segments = p->segments;
            p->segments = nullptr;
            AppendPath(&own, c);
        }
    } catch (...) {
        FreePathChain(own, TRUE);
        kit->FreePath(ring);
        throw;
    }
    kit->FreePath(ring);
    return own;
}
}  // namespace

void Converter::DoSpline(const SplineEntity& e, const Ctx& ctx) {
    for (const auto* points : {&e.control, &e.fit})
        for (const DxfPoint& q : *points)
            if (!Inside(ctx.m, {q.x, q.y})) return;
    const int color = ColorOf(e.h, ctx);
    if (!Spend(1 + static_cast<long long>(e.control.size() + e.fit.size()))) return;
    if (kit_ && !e.control.empty() && !e.knots.empty()) {
        std::vector<double> cp(e.control.size() * 4);
        for (size_t i = 0; i < e.control.size(); ++i) {
            Pt q = ctx.m.Apply({e.control[i].x, e.control[i].y});
            cp[4 * i] = q.x;
            cp[4 * i + 1] = q.y;
            cp[4 * i + 2] = e.control[i].z;
            cp[4 * i + 3] = 1;
        }
        std::vector<double> knots = e.knots;
        SSpline s;
        s.color = color;
        s.controlPoints = cp.data();
        s.controlCount = static_cast<int>(e.control.size());
        s.knots = knots.data();
        s.knotCount = static_cast<int>(knots.size());
        s.degree = e.degree;
        SPath* out = nullptr;
        kit_->ConvertSpline(&s, &out);
        if (out) {
            SPath* copy = TakeKitPaths(kit_, out);
            while (copy) {  // a ring of one, placed path by path all the same
                SPath* next = copy->next == copy ? nullptr : copy->next;
                if (next) {
                    copy->prev->next = next;
                    next->prev = copy->prev;
                }
                copy->prev = copy->next = nullptr;
                if (!Spend(kShapePoints + 1 + CountSegments(copy->segments))) {
                    FreeSegmentRing(&copy->segments);
                    DeletePath(copy);
                    if (next) FreePathChain(next, TRUE);
                    return;
                }
                PlaceSorted(copy, color);
                copy = next;
            }
            return;
        }
    }
    // A spline that cannot be converted still shows where it runs: through its fit points.
    if (e.fit.size() >= 2) {
        std::vector<Pt> pts;
        for (const DxfPoint& f : e.fit) pts.push_back(ctx.m.Apply({f.x, f.y}));
        AddPolylinePath(pts, color, false);
    }
}

void Converter::DoMLine(const MLineEntity& e, const Ctx& ctx) {
    ConvertMLineGroup(*BuildMLineGroup(e), ctx);
}

void Converter::ConvertMLineGroup(const SEntityGroup& g, const Ctx& ctx) {
    std::vector<Pt> pts;
    for (const PolylineEntity& line : g.bucket.polylines) {
        pts.clear();
        for (const PolyVertex& v : line.v) pts.push_back(ctx.m.Apply({v.x, v.y}));
        // An element line beyond reach leaves out the multiline's remaining elements.
        if (!std::all_of(pts.begin(), pts.end(), [&](Pt q) { return Inside(q); })) return;
        EmitPolyline(pts, ColorOf(line.h, ctx), LineTypeOf(line.h, ctx));
    }
}

void Converter::AppendText(STextItem* item) {
    *textTail_ = item;
    textTail_ = &item->next;
}

namespace {
STextItem* NewTextItem() {
    STextItem* t = new STextItem();
    SetTextItemStyle("STANDARD", t);
    return t;
}
// Degrees of the direction a map gives to a direction at angle deg.
double MappedAngle(const Affine& m, double deg) {
    const double r = deg / kRadToDeg;
    Pt d = m.Linear({std::cos(r), std::sin(r)});
    return std::atan2(d.y, d.x) * kRadToDeg;
}
double MappedHeight(const Affine& m, double deg, double h) {
    const double r = deg / kRadToDeg;
    Pt up = m.Linear({-std::sin(r), std::cos(r)});
    return h * std::hypot(up.x, up.y);
}
}  // namespace

int Converter::DrawWithShx(const std::string& styleName, double width, const Ctx& ctx, int color,
                           const std::function<void(CShxRead&, int, double)>& draw) {
    const TextStyle* st = d_.FindStyle(styleName);
    const int kind = st ? ShxFontKind(st->bigFont) : -1;
    const std::string bigPath = kind >= 0 ? fonts_->Find(st->bigFont) : std::string();
    if (bigPath.empty()) return -1;
    CShxRead reader(fonts_->Load(bigPath), fonts_->Load(fonts_->Find("txt.shx")));
    // The strokes draw on the output budget as they are made: a long text in a big font stops
    // there instead of filling memory.
    reader.SetPointBudget(outputLeft_);
    draw(reader, kind, std::fabs(width) < 1e-6 ? st->widthFactor : width);
    // Nothing drawn (no glyph found, or a font that cannot be read): the text stays a text.
    if (reader.strokes.empty() && !reader.Exhausted()) return 0;
    std::vector<Pt> pts;
    for (const std::vector<Pt>& stroke : reader.strokes) {
        pts.clear();
        for (Pt p : stroke) pts.push_back(ctx.m.Apply(p));
        if (std::all_of(pts.begin(), pts.end(), [&](Pt p) { return Inside(p); }))
            AddPolylinePath(pts, color, false);
    }
    if (reader.Exhausted()) Spend(outputLeft_ + 1);  // what did not fit cuts the import short
    return 1;
}

void Converter::DoText(const TextEntity& e, const Ctx& ctx) {
    if (!Inside(ctx.m, {e.p.x, e.p.y}) || (e.hasP2 && !Inside(ctx.m, {e.p2.x, e.p2.y})) ||
        !InsideCircle(ctx.m, {e.p.x, e.p.y}, e.height))
        return;
    if (!Spend(vl::budget::TextItemPoints(e.text.size()))) return;
    // Once a TEXT of the import has no big font to be drawn with, the later ones do not try.
    if (shxText_) {
        const int drawn = DrawWithShx(
            e.style, e.widthFactor, ctx, ColorOf(e.h, ctx),
            [&](CShxRead& r, int kind, double w) { DrawShxText(r, kind, DecodeTextCodes(e.text), e, w); });
        if (drawn > 0) return;
        shxText_ = drawn == 0;
    }
    // Characters outside the drawing's code page come as "\U+XXXX" escapes in TEXT as well.
    const std::string text = DecodeTextCodes(e.text);
    const TextStyle* st = d_.FindStyle(e.style);
    const char* style = st ? st->font.c_str() : "";
    if (!Spend(readers::TextOutlinePoints(style, text))) return;
    STextItem* t = NewTextItem();
    SetTextItemText(text.c_str(), t);
    t->color = AciOfKey(ColorOf(e.h, ctx));
    // The item stands on its base line, at its left end, middle or right end.
    Pt p = ctx.m.Apply(TextBaseOf(e).at);
    t->x = p.x;
    t->y = -p.y;
    t->height = MappedHeight(ctx.m, e.rotation, e.height);
    t->capitalHeight = true;
    t->rotation = ctx.inBlock ? MappedAngle(ctx.m, e.rotation) : e.rotation;
    t->alignment = e.hJust;
    SetTextItemStyle(style, t);
    AppendText(t);
}

void Converter::DoMText(const MTextEntity& e, const Ctx& ctx) {
    if (!InsideCircle(ctx.m, {e.p.x, e.p.y}, e.height)) return;
    if (!Spend(vl::budget::TextItemPoints(e.text.size()))) return;
    CleanedMText c = CleanMText(e.text);
    // Every MTEXT tries its big font; the formatting codes are gone, its line feeds start lines.
    if (DrawWithShx(e.style, 0.0, ctx, ColorOf(e.h, ctx),
                    [&](CShxRead& r, int kind, double w) { DrawShxMText(r, kind, e, c.text, w); }) > 0)
        return;
    // Each line is an item of its own (an empty line one without text): each is aligned by itself,
    // and editing one leaves the others' places and steps alone.
    const long long lines = 1 + static_cast<long long>(std::count(c.text.begin(), c.text.end(), '\n'));
    const int color = AciOfKey(ColorOf(e.h, ctx));
    const double rot = e.hasDir ? std::atan2(e.dir.y, e.dir.x) * kRadToDeg : e.rotation;
    const double rotation = ctx.inBlock ? MappedAngle(ctx.m, rot) : rot;
    const double height = MappedHeight(ctx.m, rot, e.height);
    const TextStyle* st = c.font.empty() ? d_.FindStyle(e.style) : nullptr;
    const char* style = !c.font.empty() ? c.font.c_str() : st ? st->font.c_str() : "";
    // The first line stands on the base line one height below the top of the lines' block, each
    // next one a step lower (5/3 of the height times the drawing's line-spacing factor, taken
    // within the 0.25 to 4 drawings use), along the text's own "down": the block hangs from a top
    // attachment point, is centred on a middle one and stands on a bottom one. Each line stands
    // at the attachment point's column, its own left end, middle or right end there.
    const double factor = e.lineSpacing > 0 ? std::clamp(e.lineSpacing, 0.25, 4.0) : 1.0;
    const double step = 5.0 / 3.0 * factor * e.height;
    const double block = e.height + static_cast<double>(lines - 1) * step;
    const double first = e.height - (e.row == 0 ? 0.0 : e.row == 1 ? block / 2 : block);
    const double rr = rot / kRadToDeg;
    const Pt p0 = ctx.m.Apply({e.p.x + first * std::sin(rr), e.p.y - first * std::cos(rr)});
    // The next lines go down the text as it is drawn (turned by the mapped rotation, upright), the
    // step scaled as the height is: the block's map of the step itself would, in a mirrored block,
    // run up the turned text (the lines read in reverse) and, in an unevenly scaled one, along it.
    const double dr = rotation / kRadToDeg;
    const double mappedStep = MappedHeight(ctx.m, rot, step);
    const Pt down{mappedStep * std::sin(dr), -mappedStep * std::cos(dr)};
    // A line beyond the coordinate limit leaves the MTEXT out whole, as a point beyond it leaves
    // any entity out (the lines lie in a row: the first and the last decide). The first line's
    // item and the text were charged above; every further line's item takes an item's points
    // more, and the lines their outline's (each line's own move besides).
    const double last = static_cast<double>(lines - 1);
    if (!Inside(p0) || !Inside({p0.x + last * down.x, p0.y + last * down.y})) return;
    if (!Spend((lines - 1) * (vl::budget::TextItemPoints(0) + 1) + readers::TextOutlinePoints(style, c.text)))
        return;
    size_t from = 0;
    for (long long k = 0; k < lines; ++k) {
        const size_t end = std::min(c.text.find('\n', from), c.text.size());
        STextItem* t = NewTextItem();
        AppendText(t);
        SetTextItemText(c.text.substr(from, end - from).c_str(), t);
        from = end + 1;
        t->color = color;
        const double kd = static_cast<double>(k);
        t->x = p0.x + kd * down.x;
        t->y = -(p0.y + kd * down.y);
        t->rotation = rotation;
        t->height = height;
        t->capitalHeight = true;
        t->alignment = e.column;
        SetTextItemStyle(style, t);
    }
}

void Converter::DoInsert(const InsertEntity& e, const Ctx& ctx, const Block* b) {
    if (!b) return;
    const size_t bi = static_cast<size_t>(b - d_.blocks.data());
    // A block that contains itself, directly or not, is drawn once at each level only.
    if (blockActive_[bi] || ctx.depth >= kMaxInsertDepth) return;
    Ctx in;
    in.inBlock = true;
    in.depth = ctx.depth + 1;
    in.byBlockColor = ColorOf(e.h, ctx);
    in.layer0 = EffectiveLayer(e.h, ctx);
    in.byBlockLineType = LineTypeNameOf(e.h, ctx);
    const double rot = e.rotation / kRadToDeg;
    const Affine scaleBase = Affine::Scale(e.sx, e.sy) * Affine::Translate(-b->base.x, -b->base.y);
    Affine place = Affine::Translate(e.p.x, e.p.y) * Affine::Rotate(rot);
    if (e.h.mirrored) place = kMirrorX * place;
    const int cols = std::max(1, e.columns), rows = std::max(1, e.rows);
    blockActive_[bi] = 1;
    for (int r = 0; r < rows && inserted_ <= budget_ && !cutShort_; ++r) {
        for (int c = 0; c < cols && inserted_ <= budget_ && !cutShort_; ++c) {
            const Affine cell = Affine::Translate(c * e.columnSpacing, r * e.rowSpacing);
            in.m = ctx.m * place * cell * scaleBase;
            ConvertContainer(b->content, in);
            ++inserted_;
        }
    }
    blockActive_[bi] = 0;
}

}  // namespace cadimport
