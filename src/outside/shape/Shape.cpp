/*
 * Gives every shape its outline in one GraphicsPath (path_), with a colour, selected and locked
 * flags and a lead-line guide that is stored only when it differs from the default one. Each shape
 * gets an id from a process-wide counter; copies get a fresh id unless CopyForChange hands over
 * the original's. Save writes a type, version and patched body length ahead of the body, and Read
 * checks that header before it parses the body from a reader bounded by that length. Most methods
 * call EnsurePath before they touch path_, and the geometric edits all pass through ApplyMatrix.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>

#include "ShapeIO.h"
#include "platform/geometry/PlaneGeometry.h"

namespace {

// Pixels within which a click hits an outline.
constexpr double kHitPixels = 4.0;
// Ids start at 1 and come from a relaxed fetch_add, which makes them unique across threads but
// orders no other memory.
std::atomic<uint64_t> nextId{1};
// Counts copy constructions and MakeClone calls; CopiesMade reads it.
std::atomic<uint64_t> copiesMade{0};

ShapeId NewId() {
    return nextId.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// ---- CShape ------------------------------------------------------------------------------------

CShape* CShape::NewShape(ESHAPE_TYPE type) {
    // A value that names no case here falls through to nullptr.
    switch (type) {
        case SHAPE_TYPE_IMAGE:
            return new CShapeImage();
        case SHAPE_TYPE_VECTOR:
            return new CShapeVector();
        case SHAPE_TYPE_TEXT:
            return new CShapeText();
        case SHAPE_TYPE_GROUP:
            return new CShapeGroup();
    }
    return nullptr;
}

CShape* CShape::NewShape(int type) {
    // The range check comes before the cast, so a type word read from a stream that lies outside
    // the enum gives null instead of a cast to an unlisted value.
    if (type < SHAPE_TYPE_IMAGE || type > SHAPE_TYPE_GROUP) return nullptr;
    return NewShape(static_cast<ESHAPE_TYPE>(type));
}

void CShape::Release(CShape* shape) {
    // Only the owner whose decrement takes the count from 1 to 0 deletes. acq_rel makes the other
    // owners' writes visible before the delete. A null shape is ignored.
    if (shape && shape->owners_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete shape;
}

CShape::CShape() : id_(NewId()) {}

// A copy is a distinct shape with a new id; only the colour, flags, guide and outline are carried
// over.
CShape::CShape(const CShape& other)
    : id_(NewId()), colour_(other.colour_), selected_(other.selected_), locked_(other.locked_) {
    copiesMade.fetch_add(1, std::memory_order_relaxed);
    StoreGuide(other.GetGuideLine());
    CopyPath(other);
}

uint64_t CShape::CopiesMade() {
    return copiesMade.load(std::memory_order_relaxed);
}

ShapePtr CShape::CopyForChange() const {
    ShapePtr copy = Clone();
    // The clone keeps the original's id, so the changed copy can stand in for the same shape.
    copy->TakeIdentity(*this);
    return copy;
}

void CShape::TakeIdentity(const CShape& original) {
    id_ = original.id_;
}

void CShape::StoreGuide(const SGuideLine& guide) {
    const SGuideLine plain;
    // A guide equal field by field to a default SGuideLine frees the stored one. Otherwise the
    // existing allocation is reused, or one is made, so shapes without a guide hold nothing.
    const bool isPlain = guide.nSide == plain.nSide && guide.bLeadIn == plain.bLeadIn &&
                         guide.dLeadInLen == plain.dLeadInLen && guide.bLeadOut == plain.bLeadOut &&
                         guide.dLeadOutLen == plain.dLeadOutLen;
    if (isPlain)
        guide_.reset();
    else if (guide_)
        *guide_ = guide;
    else
        guide_ = std::make_unique<SGuideLine>(guide);
}

void CShape::CopyPath(const CShape& other) {
    // A pending outline is empty and is built only by its owner's text (see CShapeText::CopyPending).
    const bool pending = other.pathPending_.load(std::memory_order_acquire);
    // A pending outline is not copied; the copy is left empty and only carries the pending flag.
    if (pending)
        path_.Reset();
    else
        path_ = other.path_;
    pathPending_.store(pending, std::memory_order_release);
}

CShape::~CShape() {
    // Frees the flattened data made by InitPathTmp, if there is any.
    ExitPathTmp();
}

void CShape::CopyBase(const CShape& from) {
    // Copying onto itself is a no-op.
    if (&from == this) return;
    CopyPath(from);
    colour_ = from.colour_;
    selected_ = from.selected_;
    locked_ = from.locked_;
    StoreGuide(from.GetGuideLine());
}

ESHAPE_TYPE CShape::GetShapeType() const {
    return SHAPE_TYPE_VECTOR;
}

BOOL CShape::Save(vl::ByteWriter& out) const {
    EnsurePath();
    out.WriteU32(static_cast<uint32_t>(GetShapeType()));
    out.WriteU32(shapeio::kShapeVersion);
    // The length is written as 0 and patched at the end with the byte count after the field. For
    // example, a start of 12 and a final size of 112 store 100.
    size_t lenPos = out.Size();
    out.WriteU32(0);
    size_t start = out.Size();
    out.WriteU32(colour_);
    out.WriteI32(selected_ ? 1 : 0);
    out.WriteI32(locked_ ? 1 : 0);
    const SGuideLine guide = GetGuideLine();
    out.WriteI32(guide.nSide);
    out.WriteI32(guide.bLeadIn);
    out.WriteF64(guide.dLeadInLen);
    out.WriteI32(guide.bLeadOut);
    out.WriteF64(guide.dLeadOutLen);
    shapeio::WritePath(out, path_);
    SaveBody(out);
    out.PatchU32(lenPos, static_cast<uint32_t>(out.Size() - start));
    return TRUE;
}

BOOL CShape::Read(vl::ByteReader& in) {
    uint32_t kind = 0, version = 0, length = 0;
    if (!in.ReadU32(kind) || !in.ReadU32(version) || !in.ReadU32(length)) return FALSE;
    // Rejects a type other than this class's, version 0, a version newer than kShapeVersion, or a
    // length past the remaining bytes; in is marked failed.
    if (kind != static_cast<uint32_t>(GetShapeType()) || version == 0 || version > shapeio::kShapeVersion ||
        length > in.Remaining()) {
        in.Fail();
        return FALSE;
    }
    // The body gets its own reader, so field reads cannot run past this shape's length. The reads
    // below go unchecked one by one; r.Ok() judges them all afterwards.
    std::vector<uint8_t> body(length);
    if (!in.ReadBytes(body.data(), length)) return FALSE;
    vl::ByteReader r(body);
    uint32_t colour = 0;
    int32_t sel = 0, lock = 0;
    SGuideLine g;
    r.ReadU32(colour);
    r.ReadI32(sel);
    r.ReadI32(lock);
    r.ReadInt(g.nSide);
    r.ReadInt(g.bLeadIn);
    r.ReadF64(g.dLeadInLen);
    r.ReadInt(g.bLeadOut);
    r.ReadF64(g.dLeadOutLen);
    GraphicsPath path;
    if (!r.Ok() || !shapeio::ReadPath(r, path)) {
        in.Fail();
        return FALSE;
    }
    if (!ReadBody(r, version) || !r.Ok()) {
        in.Fail();
        return FALSE;
    }
    // Groups rebuild their outline from the members in ReadBody; the stored one is the same.
    if (GetShapeType() != SHAPE_TYPE_GROUP) {
        // The outline, colour, flags and guide are assigned only once the whole body has parsed,
        // so a failed read leaves them as they were.
        path_ = path;
        pathPending_.store(false, std::memory_order_release);
    }
    colour_ = colour;
    selected_ = sel != 0;
    locked_ = lock != 0;
    StoreGuide(g);
    return TRUE;
}

CShape* CShape::ReadShape(vl::ByteReader& in) {
    // The copy reads the type without using up in, because Read reads the type again from in
    // itself.
    vl::ByteReader peek = in;
    uint32_t kind = 0;
    if (!peek.ReadU32(kind)) {
        in.Fail();
        return nullptr;
    }
    CShape* s = NewShape(static_cast<int>(kind));
    if (!s) {
        in.Fail();
        return nullptr;
    }
    if (!s->Read(in)) {
        // A shape that fails to read is deleted directly; it was never handed to an owner.
        delete s;
        in.Fail();
        return nullptr;
    }
    return s;
}

void CShape::SaveBody(vl::ByteWriter&) const {}

BOOL CShape::ReadBody(vl::ByteReader&, uint32_t) {
    return TRUE;
}

BOOL CShape::Hit(Point pixel, double zoom) const {
    // A zoom that is zero, negative or NaN never hits. The pixel and the 4-pixel tolerance scale
    // by zoom into page units. At zoom 2, pixel (10,5) becomes (20,10) with tolerance 8 and
    // flatness 0.25; at zoom 0.5 the flatness is 0.125.
    if (!(zoom > 0.0)) return FALSE;
    EnsurePath();
    PointF p(static_cast<float>(pixel.X * zoom), static_cast<float>(pixel.Y * zoom));
    float tol = static_cast<float>(kHitPixels * zoom);
    float flat = static_cast<float>(std::min(0.25, zoom * 0.25));
    return path_.IsOutlineVisible(p, tol, flat);
}

CShape* CShape::MakeClone() const {
    // The base clone is always a vector shape, whatever the source's type.
    CShapeVector* v = new CShapeVector();
    copiesMade.fetch_add(1, std::memory_order_relaxed);
    v->CopyBase(*this);
    return v;
}

BOOL CShape::Copy(const CShape* from) {
    // Copies only between shapes of the same type.
    if (!from || from->GetShapeType() != GetShapeType()) return FALSE;
    CopyBase(*from);
    return TRUE;
}

BOOL CShape::Contains(const PointF& point) const {
    EnsurePath();
    return path_.IsVisible(point, 0.01f);
}

void CShape::ApplyMatrix(const Matrix& m, bool reverses) {
    EnsurePath();
    path_.Transform(&m);
    // When reverses is true, the outline's direction is reversed after the transform and its start
    // point is kept.
    if (reverses) path_ = shapegeo::ReverseKeepingStart(path_);
}

void CShape::Offset(double dx, double dy) {
    Matrix m(1, 0, 0, 1, static_cast<float>(dx), static_cast<float>(dy));
    ApplyMatrix(m, false);
}

void CShape::Resize(const RectF& rect) {
    RectF r = GetRect(0);
    // Scales the bounds onto rect, and a zero-sized side keeps scale 1. Bounds (10,10,20,5) onto
    // rect (0,0,40,10) give sx=2, sy=2 and offsets -20 and -20.
    double sx = r.Width != 0.0f ? static_cast<double>(rect.Width) / r.Width : 1.0;
    double sy = r.Height != 0.0f ? static_cast<double>(rect.Height) / r.Height : 1.0;
    double e[6] = {sx, 0, 0, sy, rect.X - r.X * sx, rect.Y - r.Y * sy};
    Matrix m;
    m.SetElementsDouble(e);
    ApplyMatrix(m, false);
}

void CShape::RotateLeft(const PointF& centre) {
    Rotate(-90.0, centre);
}

void CShape::RotateRight(const PointF& centre) {
    Rotate(90.0, centre);
}

void CShape::Rotate(double degrees, const PointF& centre) {
    Matrix m;
    m.RotateAt(static_cast<float>(degrees), centre);
    ApplyMatrix(m, false);
}

void CShape::MirrorX(float x) {
    // Maps x' to 2x minus the point's x, a mirror about the vertical line at x. With x=5, a point
    // at 3 goes to 7.
    double e[6] = {-1, 0, 0, 1, 2.0 * x, 0};
    Matrix m;
    m.SetElementsDouble(e);
    ApplyMatrix(m, false);
}

void CShape::MirrorY(float y) {
    // Mirrors about the horizontal line at y in the same way.
    double e[6] = {1, 0, 0, -1, 0, 2.0 * y};
    Matrix m;
    m.SetElementsDouble(e);
    ApplyMatrix(m, false);
}

RectF CShape::GetRect(int flag) const {
    EnsurePath();
    RectF r = path_.GetBounds();
    // Only a lead line that is on and has a length adds to the bounds: the lines' points are not
    // worked out (a flattened copy of the outline) for the many shapes without one.
    const SGuideLine guide = GetGuideLine();
    const bool leads =
        (guide.bLeadIn && guide.dLeadInLen > 0.0) || (guide.bLeadOut && guide.dLeadOutLen > 0.0);
    // Guide points count only when flag is nonzero, and only for vector shapes, the one type whose
    // GetGuideLinePoints is called.
    if (flag && leads && GetShapeType() == SHAPE_TYPE_VECTOR) {
        PointF g[4];
        if (static_cast<const CShapeVector*>(this)->GetGuideLinePoints(g)) {
            for (const PointF& p : g) r = RectF::Union(r, RectF(p.X, p.Y, 0, 0));
        }
    }
    return r;
}

RectF CShape::GetRectUI(double zoom) const {
    RectF r = GetRect(0);
    // A zoom that is not positive returns the page rectangle unchanged.
    if (!(zoom > 0.0)) return r;
    return RectF(static_cast<float>(r.X / zoom), static_cast<float>(r.Y / zoom),
                 static_cast<float>(r.Width / zoom), static_cast<float>(r.Height / zoom));
}

void CShape::SetColor(COLORREF colour) {
    colour_ = colour;
}

BOOL CShape::IsClose() const {
    EnsurePath();
    return shapegeo::AllFiguresClosed(path_.Points(), path_.Types(), path_.GetPointCount()) ? TRUE : FALSE;
}

BOOL CShape::Close(double tolerance) {
    EnsurePath();
    std::vector<GraphicsPath::Figure> figs = path_.GetFigures();
    // A path without figures is not closed.
    if (figs.empty()) return FALSE;
    std::vector<PointF> pts(path_.Points(), path_.Points() + path_.GetPointCount());
    std::vector<BYTE> tps(path_.Types(), path_.Types() + path_.GetPointCount());
    for (const GraphicsPath::Figure& f : figs) {
        if (f.closed) continue;
        const PointF& a = pts[f.first];
        const PointF& b = pts[f.last];
        double d = std::hypot(static_cast<double>(a.X) - b.X, static_cast<double>(a.Y) - b.Y);
        // A negative tolerance closes every open figure; otherwise only those whose ends lie
        // within tolerance get the close flag on their last point.
        if (tolerance < 0.0 || d <= tolerance) tps[f.last] |= PathPointTypeCloseSubpath;
    }
    // The fill mode is saved before SetPathData and set again after it.
    FillMode fm = path_.GetFillMode();
    path_.SetPathData(pts.data(), tps.data(), static_cast<int>(pts.size()));
    path_.SetFillMode(fm);
    // Returns whether every figure is closed now, so partial success returns FALSE.
    return IsClose();
}

void CShape::SetGuideLine(const SGuideLine& guide) {
    StoreGuide(guide);
}

void CShape::SetPath(const GraphicsPath* path) {
    EnsurePath();  // a text's pending placement is settled; the outline is replaced
    if (path)
        path_ = *path;
    else
        path_.Reset();
}

void CShape::Select(BOOL select) {
    selected_ = select != 0;
}

GraphicsPath* CShape::GetPathUI(double zoom) const {
    EnsurePath();
    // The caller owns the returned path. Its coordinates are divided by zoom when zoom is
    // positive, and copied as they are otherwise.
    GraphicsPath* p = new GraphicsPath(path_);
    if (zoom > 0.0) {
        double e[6] = {1.0 / zoom, 0, 0, 1.0 / zoom, 0, 0};
        Matrix m;
        m.SetElementsDouble(e);
        p->Transform(&m);
    }
    return p;
}

void CShape::Lock(BOOL lock) {
    locked_ = lock != 0;
}

void CShape::ReverseDir() {
    // A group reverses each member, then calls ResetPath.
    if (GetShapeType() == SHAPE_TYPE_GROUP) {
        CShapeGroup* g = static_cast<CShapeGroup*>(this);
        CShapeList* list = g->GetShapeList();
        for (int i = 0; i < list->GetCount(); ++i) list->EditShape(i)->ReverseDir();
        g->ResetPath();
        return;
    }
    EnsurePath();
    path_ = shapegeo::ReverseKeepingStart(path_);
}

void CShape::GetInAndOutPoint(PointF& in, PointF& out) const {
    EnsurePath();
    int n = path_.GetPointCount();
    if (n == 0) {
        in = out = PointF();
        return;
    }
    in = path_.Points()[0];
    out = path_.Points()[n - 1];
}

BOOL CShape::IsClose(const PathData& data) {
    // Returns FALSE for an empty count or a missing array.
    if (data.Count <= 0 || !data.Points || !data.Types) return FALSE;
    return shapegeo::AllFiguresClosed(data.Points, data.Types, data.Count) ? TRUE : FALSE;
}

void CShape::InitPathTmp(float flatness) {
    EnsurePath();
    // Any earlier flattened copy is freed first. The new one is owned by the shape until
    // ExitPathTmp or destruction.
    ExitPathTmp();
    GraphicsPath flat(path_);
    // A flatness that is not positive uses 0.01.
    flat.Flatten(nullptr, flatness > 0.0f ? flatness : 0.01f);
    pathTmp_ = new PathData();
    flat.GetPathData(pathTmp_);
}

PathData* CShape::GetPathDataTmp() {
    return pathTmp_;
}

void CShape::ExitPathTmp() {
    delete pathTmp_;
    pathTmp_ = nullptr;
}

// ---- SetInPoint --------------------------------------------------------------------------------

namespace {

// One segment of a figure; its start is the end of the segment before it. Line segments use only
// end.
struct Seg {
    bool bezier;
    PointF c1, c2, end;
};

PointF Lerp(const PointF& a, const PointF& b, double t) {
    return PointF(static_cast<float>(a.X + (b.X - a.X) * t), static_cast<float>(a.Y + (b.Y - a.Y) * t));
}

}  // namespace

BOOL CShape::SetInPoint(int index, double t) {
    EnsurePath();
    std::vector<GraphicsPath::Figure> figs = path_.GetFigures();
    // Needs exactly one figure, closed, and t in [0,1]; NaN fails the range test.
    if (figs.size() != 1 || !IsClose() || !(t >= 0.0 && t <= 1.0)) return FALSE;
    const PointF* p = path_.Points();
    const BYTE* ty = path_.Types();
    int n = path_.GetPointCount();
    // The ring of segments with the index of each segment's start point.
    std::vector<Seg> segs;
    std::vector<int> starts;
    for (int i = 1; i < n; ++i) {
        // A Bezier type without two more points after it is taken as a line.
        if ((ty[i] & PathPointTypePathTypeMask) == PathPointTypeBezier && i + 2 < n) {
            segs.push_back({true, p[i], p[i + 1], p[i + 2]});
            starts.push_back(i - 1);
            i += 2;
        } else {
            segs.push_back({false, PointF(), PointF(), p[i]});
            starts.push_back(i - 1);
        }
    }
    // An implicit closing line is made explicit, starting at the last point.
    if (!p[n - 1].Equals(p[0])) {
        segs.push_back({false, PointF(), PointF(), p[0]});
        starts.push_back(n - 1);
    }
    auto it = std::find(starts.begin(), starts.end(), index);
    // index must be the start point of some segment, and the ring must have at least two segments.
    if (it == starts.end() || segs.size() < 2) return FALSE;
    size_t k = static_cast<size_t>(it - starts.begin());
    PointF from = p[index];
    const Seg& s = segs[k];
    // Split segment k at t into A (from -> S) and B (S -> end).
    Seg a, b;
    PointF split;
    if (s.bezier) {
        // De Casteljau split at t gives two cubics that trace the same curve. A line from (0,0) to
        // (10,0) at t=0.3 splits at (3,0).
        PointF p01 = Lerp(from, s.c1, t), p12 = Lerp(s.c1, s.c2, t), p23 = Lerp(s.c2, s.end, t);
        PointF p012 = Lerp(p01, p12, t), p123 = Lerp(p12, p23, t);
        split = Lerp(p012, p123, t);
        a = {true, p01, p012, split};
        b = {true, p123, p23, s.end};
    } else {
        split = Lerp(from, s.end, t);
        a = {false, PointF(), PointF(), split};
        b = {false, PointF(), PointF(), s.end};
    }
    // At the ends, the split point is set exactly to the segment's start or end.
    if (t <= 0.0) split = from;
    if (t >= 1.0) split = s.end;
    std::vector<Seg> ring;
    // The new ring starts at the split point: part B, then the other segments in order after k,
    // then part A. An empty part (t=0 for A, t=1 for B) is dropped.
    if (t < 1.0) ring.push_back(b);
    for (size_t j = 1; j < segs.size(); ++j) ring.push_back(segs[(k + j) % segs.size()]);
    if (t > 0.0) ring.push_back(a);
    std::vector<PointF> pts{split};
    std::vector<BYTE> tps{PathPointTypeStart};
    for (const Seg& g : ring) {
        if (g.bezier) {
            pts.insert(pts.end(), {g.c1, g.c2, g.end});
            tps.insert(tps.end(), 3, PathPointTypeBezier);
        } else {
            pts.push_back(g.end);
            tps.push_back(PathPointTypeLine);
        }
    }
    // A straight last step back to the start is left to the closing line.
    if (pts.size() > 2 && tps.back() == PathPointTypeLine && pts.back().Equals(pts.front())) {
        pts.pop_back();
        tps.pop_back();
    }
    // The figure stays closed, as it was before.
    tps.back() |= PathPointTypeCloseSubpath;
    FillMode fm = path_.GetFillMode();
    path_.SetPathData(pts.data(), tps.data(), static_cast<int>(pts.size()));
    path_.SetFillMode(fm);
    return TRUE;
}
