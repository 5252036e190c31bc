#include "ResultShapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "interfaces/AciColors.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/FigureClosing.h"

namespace reader {
namespace {

// The readers' one closing rule (FigureClosing.h): ends this near each other close a figure.
constexpr double kCloseEps = vl::geom::kSamePointMm;
constexpr int kKeptScratchPoints = 1 << 16;

PointF Page(double x, double y) {
    return PointF(static_cast<float>(x), static_cast<float>(-y));
}

// The page rectangle of a circle or arc path's segment (its box, y up).
RectF PageBox(const SSegment& s) {
    const double x0 = std::fmin(s.x0, s.x1), x1 = std::fmax(s.x0, s.x1);
    const double y0 = std::fmin(s.y0, s.y1), y1 = std::fmax(s.y0, s.y1);
    return RectF(static_cast<float>(x0), static_cast<float>(-y1), static_cast<float>(x1 - x0),
                 static_cast<float>(y1 - y0));
}

bool Finite(const SSegment& s) {
    return std::isfinite(s.x0) && std::isfinite(s.y0) && std::isfinite(s.x1) && std::isfinite(s.y1) &&
           std::isfinite(s.z0) && std::isfinite(s.z1);
}

void AddLinePath(const SPath& path, GraphicsPath& gp, std::vector<PointF>& pts) {
    pts.clear();
    auto flush = [&] {
        if (pts.size() >= 2) {
            const bool closed = pts.size() >= 3 && std::fabs(pts.front().X - pts.back().X) <= kCloseEps &&
                                std::fabs(pts.front().Y - pts.back().Y) <= kCloseEps;
            if (closed) pts.pop_back();
            gp.StartFigure();
            gp.AddLines(pts.data(), static_cast<int>(pts.size()));
            if (closed) gp.CloseFigure();
        } else if (pts.size() == 1) {
            gp.StartFigure();
            gp.AddLine(pts[0], pts[0]);
        }
        pts.clear();
    };
    for (SSegment* s : RingRange<SSegment>(path.segments)) {
        if (!Finite(*s)) continue;
        PointF a = Page(s->x0, s->y0), b = Page(s->x1, s->y1);
        // A segment that does not start where the last one ended starts a new figure.
        if (!pts.empty() &&
            (std::fabs(pts.back().X - a.X) > kCloseEps || std::fabs(pts.back().Y - a.Y) > kCloseEps))
            flush();
        if (pts.empty()) pts.push_back(a);
        pts.push_back(b);
    }
    flush();
}

void AddBezierPath(const SPath& path, GraphicsPath& gp, std::vector<PointF>& pts) {
    pts.clear();
    for (SSegment* s : RingRange<SSegment>(path.segments)) {
        if (!Finite(*s)) return;
        if (pts.empty()) pts.push_back(Page(s->x0, s->y0));
        pts.push_back(Page(s->x1, s->y1));
    }
    if (pts.size() < 4 || (pts.size() - 1) % 3 != 0) {
        AddLinePath(path, gp, pts);  // not cubic triples: the control polygon as lines
        return;
    }
    gp.StartFigure();
    gp.AddBeziers(pts.data(), static_cast<int>(pts.size()));
    // A chain that ends where it starts (a closed polyline with arcs) is a closed figure.
    if (std::fabs(pts.front().X - pts.back().X) <= kCloseEps &&
        std::fabs(pts.front().Y - pts.back().Y) <= kCloseEps)
        gp.CloseFigure();
}

}  // namespace

ShapePtr PathToShape(const SPath& path, COLORREF colour) {
    if (!path.segments) return nullptr;
    // The outline is built in paths kept from one call to the next and then copied at its exact
    // size: no growing arrays per shape, no spare room kept by the shape.
    thread_local GraphicsPath gp;
    thread_local std::vector<PointF> pts;
    gp.Reset();
    const SSegment& s = *path.segments;
    switch (path.kind) {
        case PATH_CIRCLE:
            if (!Finite(s)) return nullptr;
            gp.AddEllipse(PageBox(s));
            break;
        case PATH_ARC: {
            if (!Finite(s) || !std::isfinite(path.minZ)) return nullptr;
            const RectF box = PageBox(s);
            gp.AddArc(box, static_cast<float>(s.z0), static_cast<float>(s.z1));
            if (std::fabs(s.z1) >= 360.0) gp.CloseFigure();
            vl::geom::CloseWhereEndsMeet(gp, kCloseEps);  // a hair short of a full turn
            if (std::fmod(path.minZ, 360.0) != 0) {
                Matrix m;
                m.RotateAt(static_cast<float>(path.minZ),
                           PointF(box.X + box.Width / 2, box.Y + box.Height / 2));
                gp.Transform(&m);
            }
            break;
        }
        case PATH_BEZIER:
            AddBezierPath(path, gp, pts);
            break;
        default:
            AddLinePath(path, gp, pts);
            break;
    }
    const int count = gp.GetPointCount();
    if (count == 0) return nullptr;
    ShapePtr shape(CShape::NewShape(SHAPE_TYPE_VECTOR));
    if (!shape) return nullptr;
    GraphicsPath& own = *shape->GetPath();
    // Points and types taken literally leave a closed last figure's successor a new figure and an
    // open one continued, as the additions above left gp; otherwise gp is copied as it stands.
    const bool lastClosed = (gp.Types()[count - 1] & PathPointTypeCloseSubpath) != 0;
    if (gp.IsNewFigure() == lastClosed && gp.GetFillMode() == FillModeAlternate)
        own.SetPathData(gp.Points(), gp.Types(), count);
    else
        own = gp;
    if (count > kKeptScratchPoints) {  // a very long outline's room is not kept
        gp = GraphicsPath();
        pts = std::vector<PointF>();
    }
    shape->SetColor(colour);
    return shape;
}

std::string FaceNameOfStyle(const char* style) {
    return readers::TextFaceOfStyle(style);
}

namespace {

COLORREF GroupColour(const SImportResult& result, const SPathGroup* g) {
    return (g->index >= 1 && g->index <= result.count &&
            static_cast<size_t>(g->index) <= result.colours.size())
               ? aci::VisibleOnPage(result.colours[g->index - 1])
               : RGB(0, 0, 0);
}

// The height of a capital H of the text's font over the font's em size, as the text outline
// gives it (0 when it gives none).
double CapitalsPerEm(const SText& rec) {
    constexpr double kEm = 100.0;
    static const char kH[] = "H";
    SText probe = rec;
    probe.pText = const_cast<char*>(kH);
    probe.dHeight = kEm;
    CShapeText h;
    h.SetTextAt(probe, 0);
    const RectF box = h.GetRect(0);
    return box.Height > 0 && std::isfinite(box.Height) ? box.Height / kEm : 0.0;
}

int AppendTexts(const STextItem* texts, CShapeList* out) {
    int n = 0;
    std::vector<std::pair<std::string, double>> capitals;  // per face, measured once
    for (const STextItem* t = texts; t; t = t->next) {
        if (!t->text || !*t->text || !std::isfinite(t->x) || !std::isfinite(t->y) || !(t->height > 0) ||
            !std::isfinite(t->height))
            continue;
        ShapePtr made(CShape::NewShape(SHAPE_TYPE_TEXT));
        auto* shape = static_cast<CShapeText*>(made.get());
        if (!shape) continue;
        SText rec;
        rec.pText = t->text;
        const std::string face = FaceNameOfStyle(t->style);
        std::strncpy(rec.szFaceName, face.c_str(), sizeof rec.szFaceName - 1);
        rec.dHeight = t->height;
        // A DXF text's height is its capitals': the em size is the one whose capitals are that high
        // in the face the outline is drawn with.
        if (t->capitalHeight) {
            auto known = std::find_if(capitals.begin(), capitals.end(),
                                      [&](const auto& c) { return c.first == rec.szFaceName; });
            if (known == capitals.end())
                known = capitals.insert(capitals.end(), {rec.szFaceName, CapitalsPerEm(rec)});
            if (known->second > 0) rec.dHeight = t->height / known->second;
        }
        // A DXF text's first line stands on its base line through the insertion point; another
        // text's (Illustrator's) outline has its bottom there. The point is at the left end, middle
        // or right end; the outline itself is built when first needed.
        const int align = t->alignment == 1 || t->alignment == 4    ? 1
                          : t->alignment == 2 || t->alignment == -1 ? 2
                                                                    : 0;
        if (t->capitalHeight)
            shape->SetTextOnBaseLine(rec, align);
        else
            shape->SetTextAt(rec, align);
        shape->SetColor(aci::AciToPageRgb(t->color == 0 ? 7 : t->color));
        shape->Offset(t->x, t->y);
        if (t->rotation != 0 && std::isfinite(t->rotation))
            shape->Rotate(-t->rotation, PointF(static_cast<float>(t->x), static_cast<float>(t->y)));
        out->Add(std::move(made));
        ++n;
    }
    return n;
}

}  // namespace

int AppendResultShapes(const SImportResult& result, CShapeList* out) {
    if (!out) return 0;
    int n = 0;
    for (SPathGroup* g : RingRange<SPathGroup>(result.groups)) {
        const COLORREF colour = GroupColour(result, g);
        for (SPath* p : RingRange<SPath>(g->paths)) {
            ShapePtr shape = PathToShape(*p, colour);
            if (!shape) continue;
            out->Add(std::move(shape));
            ++n;
        }
    }
    return n + AppendTexts(result.texts, out);
}

int MoveResultShapes(SImportResult& result, CShapeList* out) {
    if (!out) return 0;
    int n = 0;
    // The segments' slabs go back to the system as they empty, group by group and every so many
    // paths, rather than waiting for the shapes' memory to come on top of theirs.
    constexpr int kPathsPerRelease = 1 << 12;
    int sinceRelease = 0;
    while (SPathGroup* g = result.groups) {
        const COLORREF colour = GroupColour(result, g);
        // Each path goes as soon as its shape is made (the ring is taken apart from its head).
        while (SPath* p = g->paths) {
            ShapePtr shape = PathToShape(*p, colour);
            SPath* next = p->next != p ? p->next : nullptr;
            if (next) {
                next->prev = p->prev;
                p->prev->next = next;
            }
            g->paths = next;
            FreeSegmentRing(&p->segments);
            DeletePath(p);
            if (++sinceRelease == kPathsPerRelease) {
                ReleaseFreeSegmentSlabs();
                sinceRelease = 0;
            }
            if (shape) {
                out->Add(std::move(shape));
                ++n;
            }
        }
        SPathGroup* nextGroup = g->next != g ? g->next : nullptr;
        if (nextGroup) {
            nextGroup->prev = g->prev;
            g->prev->next = nextGroup;
        }
        result.groups = nextGroup;
        DeletePathGroup(&g);
        ReleaseFreeSegmentSlabs();
        sinceRelease = 0;
    }
    n += AppendTexts(result.texts, out);
    FreeTextItems(result.texts);
    result.texts = nullptr;
    return n;
}

ShapeSink::~ShapeSink() {
    for (Taken& t : groups_)
        for (CShape* s : t.shapes) CShape::Release(s);
}

ShapeSink::Taken* ShapeSink::Find(const SPathGroup* group, bool make) {
    // The group of the path before is the likeliest.
    if (last_ < groups_.size() && groups_[last_].group == group) return &groups_[last_];
    auto it = slots_.find(group);
    if (it == slots_.end()) {
        if (!make) return nullptr;
        groups_.push_back(Taken{group, {}});
        it = slots_.emplace(group, groups_.size() - 1).first;
    }
    last_ = it->second;
    return &groups_[last_];
}

void ShapeSink::TakePath(SPathGroup* group, SPath* path) {
    struct Free {
        SPath* p;
        ~Free() {
            FreeSegmentRing(&p->segments);
            DeletePath(p);
        }
    } free{path};
    // The colour comes with MoveShapes, once the groups' colours are known.
    ShapePtr shape = PathToShape(*path, 0);
    if (!shape) return;
    Find(group, true)->shapes.push_back(shape.get());
    shape.release();
}

int ShapeSink::MoveShapes(SImportResult& result, CShapeList* out) {
    int n = 0;
    if (out) {
        for (SPathGroup* g : RingRange<SPathGroup>(result.groups)) {
            Taken* it = Find(g, false);
            if (!it) continue;
            const COLORREF colour = GroupColour(result, g);
            std::vector<CShape*> shapes = std::move(it->shapes);
            it->shapes.clear();
            for (size_t i = 0; i < shapes.size(); ++i) {
                shapes[i]->SetColor(colour);
                try {
                    out->Add(ShapePtr(shapes[i]));
                } catch (...) {
                    // shapes[i] went with the handle Add was given.
                    for (size_t k = i + 1; k < shapes.size(); ++k) CShape::Release(shapes[k]);
                    throw;
                }
                ++n;
            }
        }
        n += AppendTexts(result.texts, out);
    }
    FreeTextItems(result.texts);
    result.texts = nullptr;
    // Shapes of groups the result does not hold (none, but for a reader that lost one) go.
    for (Taken& t : groups_)
        for (CShape* s : t.shapes) CShape::Release(s);
    groups_.clear();
    slots_.clear();
    last_ = 0;
    ReleaseFreeSegmentSlabs();
    return n;
}

}  // namespace reader
