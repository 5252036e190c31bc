/*
 * Keeps an ordered list of shape pointers whose shared use is counted in each shape's owners_.
 * Clone shares the shapes, while CloneDeep copies them. Every edit goes through Own, which swaps a
 * shared shape for a private copy before changing it, so other lists never see the change.
 * CShape::Release drops one reference. CShapeView holds read-only borrowed pointers in a list of
 * its own, and Save and Read stream the list as a version, a count and shape records.
 */
#include <algorithm>
#include <utility>

#include "Shape.h"
#include "ShapeIO.h"

namespace {

// A shape without points has no place on the page and does not widen bounds.
bool HasGeometry(const CShape* s) {
    return s->GetPointCount() > 0;
}

// Bounds are the union over shapes that pass take and have points. When no shape qualifies, the
// result is a default RectF.
template <typename Pred>
RectF BoundsOf(const std::vector<CShape*>& shapes, int flag, Pred take) {
    RectF r;
    bool any = false;
    for (const CShape* s : shapes) {
        if (!take(s) || !HasGeometry(s)) continue;
        RectF b = s->GetRect(flag);
        r = any ? RectF::Union(r, b) : b;
        any = true;
    }
    return r;
}

}  // namespace

CShapeList* CShapeList::New() {
    return new CShapeList();
}

void CShapeList::Release(CShapeList* list) {
    delete list;
}

CShapeList::CShapeList() = default;

CShapeList::~CShapeList() = default;

// The copy holds the same shapes, each with one more owner, so an edit through either list copies
// the shape first.
ShapeListPtr CShapeList::Clone() const {
    ShapeListPtr out = NewShapeList();
    out->shapes_ = shapes_;
    for (const CShape* s : shapes_) s->owners_.fetch_add(1, std::memory_order_relaxed);
    return out;
}

ShapeListPtr CShapeList::CloneDeep() const {
    ShapeListPtr out = NewShapeList();
    out->shapes_.reserve(shapes_.size());
    for (const CShape* s : shapes_) out->shapes_.push_back(s->Clone().release());
    return out;
}

// Copy on write: a shared shape is replaced in this slot by a private copy, and this list's
// reference to the shared one is released. The pointer returned may therefore differ from the one
// held before.
CShape* CShapeList::Own(size_t index) {
    CShape* s = shapes_[index];
    if (!s->IsShared()) return s;
    CShape* copy = s->CopyForChange().release();
    shapes_[index] = copy;
    CShape::Release(s);
    return copy;
}

CShape* CShapeList::EditShape(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return Own(static_cast<size_t>(index));
}

const CShape* CShapeList::At(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return shapes_[index];
}

int CShapeList::FindShape(const CShape* shape) const {
    auto it = std::find(shapes_.begin(), shapes_.end(), shape);
    return it == shapes_.end() ? -1 : static_cast<int>(it - shapes_.begin());
}

// The hint is tried first to save a scan. kNoShapeId and ids not found both give -1.
int CShapeList::IndexOf(ShapeId id, int hint) const {
    if (id == kNoShapeId) return -1;
    if (hint >= 0 && hint < GetCount() && shapes_[hint]->GetId() == id) return hint;
    for (size_t i = 0; i < shapes_.size(); ++i)
        if (shapes_[i]->GetId() == id) return static_cast<int>(i);
    return -1;
}

// An out-of-range index leaves the reference unset.
ShapeRef::ShapeRef(const CShapeList& list, int index) {
    if (const CShape* s = list.At(index)) {
        id_ = s->GetId();
        at_ = index;
    }
}

// The shape is found by id, so the reference still resolves after the shape has moved to another
// index.
int ShapeRef::IndexIn(const CShapeList* list) const {
    return list && IsSet() ? list->IndexOf(id_, at_) : -1;
}

const CShape* ShapeRef::In(const CShapeList* list) const {
    const int i = IndexIn(list);
    return i >= 0 ? list->At(i) : nullptr;
}

// Group members are searched recursively, but a group's own colour is not compared.
BOOL CShapeList::FindColor(COLORREF colour) const {
    for (const CShape* s : shapes_) {
        if (s->GetShapeType() == SHAPE_TYPE_GROUP) {
            if (static_cast<const CShapeGroup*>(s)->GetShapeList()->FindColor(colour)) return TRUE;
        } else if (s->GetColor() == colour) {
            return TRUE;
        }
    }
    return FALSE;
}

// Example with 3 shapes: at=3 gives 3, the end, while at=-1 or at=7 also append.
size_t CShapeList::PlaceOf(int at) const {
    return at < 0 || at > GetCount() ? shapes_.size() : static_cast<size_t>(at);
}

// The list takes ownership, and a null shape is ignored.
void CShapeList::Add(ShapePtr shape, int at) {
    if (!shape) return;
    shapes_.insert(shapes_.begin() + static_cast<std::ptrdiff_t>(PlaceOf(at)), shape.get());
    shape.release();  // held by the list once in it
}

void CShapeList::AddShared(const CShape* shape, int at) {
    if (!shape) return;
    // The pointer is kept as the list's, but the shape is shared: a change copies it (Own).
    shapes_.insert(shapes_.begin() + static_cast<std::ptrdiff_t>(PlaceOf(at)), const_cast<CShape*>(shape));
    shape->owners_.fetch_add(1, std::memory_order_relaxed);
}

// first and count are clamped, and a negative count means up to the end. With 5 shapes, first=2
// and count=10 give last=5. Within one list, at is measured after the moving shapes have been
// taken out.
void CShapeList::Splice(CShapeList& from, int first, int count, int at) {
    first = std::clamp(first, 0, from.GetCount());
    const int last = count < 0 ? from.GetCount() : first + std::clamp(count, 0, from.GetCount() - first);
    if (first == last) return;
    const auto begin = from.shapes_.begin() + first, end = from.shapes_.begin() + last;
    if (&from == this) {
        std::vector<CShape*> moving(begin, end);
        shapes_.erase(begin, end);
        shapes_.insert(shapes_.begin() + static_cast<std::ptrdiff_t>(PlaceOf(at)), moving.begin(),
                       moving.end());
        return;
    }
    // Room first, so that nothing can fail once the shapes are in; the room grows by at least the
    // list's size, as an Add's does, so that splices into a growing list copy it a few times only.
    const size_t need = shapes_.size() + static_cast<size_t>(last - first);
    if (need > shapes_.capacity()) shapes_.reserve(std::max(need, 2 * shapes_.size()));
    // Pointers only change lists, so no owners_ count changes.
    shapes_.insert(shapes_.begin() + static_cast<std::ptrdiff_t>(PlaceOf(at)), begin, end);
    from.shapes_.erase(begin, end);
}

// order[i] is the old index of the shape for new position i, and {2,0,1} turns A,B,C into C,A,B.
// Anything but a permutation returns FALSE and leaves the list unchanged.
BOOL CShapeList::Reorder(const std::vector<int>& order) {
    if (order.size() != shapes_.size()) return FALSE;
    std::vector<bool> seen(shapes_.size(), false);
    for (int from : order) {
        if (from < 0 || from >= GetCount() || seen[static_cast<size_t>(from)]) return FALSE;
        seen[static_cast<size_t>(from)] = true;
    }
    std::vector<CShape*> ordered;
    ordered.reserve(shapes_.size());
    for (int from : order) ordered.push_back(shapes_[static_cast<size_t>(from)]);
    shapes_.swap(ordered);
    return TRUE;
}

// The shape leaves the list without being released, so the caller takes over this list's
// reference.
BOOL CShapeList::Remove(CShape* shape) {
    int i = FindShape(shape);
    if (i < 0) return FALSE;
    shapes_.erase(shapes_.begin() + i);
    return TRUE;
}

ShapePtr CShapeList::Remove(int index) {
    // An out-of-range index gives an empty pointer.
    CShape* s = EditShape(index);  // the caller may change it: its own
    if (s) shapes_.erase(shapes_.begin() + index);
    return ShapePtr(s);
}

BOOL CShapeList::Delete(int index) {
    if (index < 0 || index >= GetCount()) return FALSE;
    CShape* s = shapes_[index];
    shapes_.erase(shapes_.begin() + index);
    CShape::Release(s);
    return TRUE;
}

BOOL CShapeList::Delete(CShape* shape) {
    if (!Remove(shape)) return FALSE;
    CShape::Release(shape);
    return TRUE;
}

// The list is emptied before any shape is released.
void CShapeList::DeleteAll() {
    std::vector<CShape*> doomed;
    doomed.swap(shapes_);
    for (CShape* s : doomed) CShape::Release(s);
}

int CShapeList::DeleteSelectedShapes() {
    std::vector<CShape*> keep, doomed;
    for (CShape* s : shapes_) (s->IsSelect() ? doomed : keep).push_back(s);
    shapes_.swap(keep);
    for (CShape* s : doomed) CShape::Release(s);
    return static_cast<int>(doomed.size());
}

void CShapeList::Select(BOOL select) {
    // Only the shapes whose flag changes are made this list's own.
    for (size_t i = 0; i < shapes_.size(); ++i)
        if (shapes_[i]->IsSelect() != (select ? TRUE : FALSE)) Own(i)->Select(select);
}

const CShape* CShapeList::GetFirstSelectedShape() const {
    return At(GetFirstSelectedIndex());
}

int CShapeList::GetFirstSelectedIndex() const {
    for (size_t i = 0; i < shapes_.size(); ++i)
        if (shapes_[i]->IsSelect()) return static_cast<int>(i);
    return -1;
}

// With flag 0 every selected shape counts, while any other flag skips locked ones.
int CShapeList::GetSelectedCount(int flag) const {
    int n = 0;
    for (const CShape* s : shapes_)
        if (s->IsSelect() && (flag == 0 || !s->IsLock())) ++n;
    return n;
}

RectF CShapeList::GetRect(int flag) const {
    return BoundsOf(shapes_, flag, [](const CShape*) { return true; });
}

RectF CShapeList::GetSelectedRect() const {
    return BoundsOf(shapes_, 0, [](const CShape* s) { return s->IsSelect() != FALSE; });
}

RectF CShapeList::GetUnSelectedRect() const {
    return BoundsOf(shapes_, 0, [](const CShape* s) { return s->IsSelect() == FALSE; });
}

PointF CShapeList::GetRectCenter() const {
    return GetRect(0).Center();
}

void CShapeList::Offset(double dx, double dy) {
    for (size_t i = 0; i < shapes_.size(); ++i) Own(i)->Offset(dx, dy);
}

// Each shape's box is mapped from the list bounds onto rect, and an axis of zero size keeps a
// scale of 1. With bounds 0..100 and a rect from 50 that is 200 wide, sx=2, so a shape at x=25
// moves to x=150.
void CShapeList::Resize(const RectF& rect) {
    RectF r = GetRect(0);
    double sx = r.Width != 0.0f ? static_cast<double>(rect.Width) / r.Width : 1.0;
    double sy = r.Height != 0.0f ? static_cast<double>(rect.Height) / r.Height : 1.0;
    for (size_t i = 0; i < shapes_.size(); ++i) {
        if (!HasGeometry(shapes_[i])) continue;
        CShape* s = Own(i);
        RectF b = s->GetRect(0);
        double x0 = rect.X + (b.X - r.X) * sx, y0 = rect.Y + (b.Y - r.Y) * sy;
        s->Resize(RectF(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(b.Width * sx),
                        static_cast<float>(b.Height * sy)));
    }
}

void CShapeList::Rotate(double degrees, const PointF& centre) {
    for (size_t i = 0; i < shapes_.size(); ++i) Own(i)->Rotate(degrees, centre);
}

void CShapeList::RotateLeft(const PointF& centre) {
    for (size_t i = 0; i < shapes_.size(); ++i) Own(i)->RotateLeft(centre);
}

void CShapeList::RotateRight(const PointF& centre) {
    for (size_t i = 0; i < shapes_.size(); ++i) Own(i)->RotateRight(centre);
}

void CShapeList::MirrorX(float x) {
    for (size_t i = 0; i < shapes_.size(); ++i) Own(i)->MirrorX(x);
}

void CShapeList::MirrorY(float y) {
    for (size_t i = 0; i < shapes_.size(); ++i) Own(i)->MirrorY(y);
}

CShapeView::CShapeView() : list_(CShapeList::New()) {}

CShapeView::~CShapeView() {
    CShapeList::Release(list_);  // the container only: the shapes stay their lists'
}

// A shared empty list for views that have none.
const CShapeList* CShapeView::Empty() {
    static const CShapeList kNone;
    return &kNone;
}

CShapeView::CShapeView(CShapeView&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}

// The moved-from view keeps this view's old list and frees it later.
CShapeView& CShapeView::operator=(CShapeView&& other) noexcept {
    std::swap(list_, other.list_);
    return *this;
}

void CShapeView::Add(const CShape* shape) {
    // Kept as a list's pointer, but handed out only through the const list: never changed,
    // copied or freed through the view.
    if (!shape) return;
    if (!list_) list_ = CShapeList::New();
    list_->shapes_.push_back(const_cast<CShape*>(shape));
}

// Writing stops at the first shape that fails to save.
BOOL CShapeList::Save(vl::ByteWriter& out) const {
    out.WriteU32(shapeio::kListVersion);
    out.WriteU32(static_cast<uint32_t>(shapes_.size()));
    for (const CShape* s : shapes_)
        if (!s->Save(out)) return FALSE;
    return TRUE;
}

// Shapes are appended to the ones already held. All records are read first, so on failure those
// already read are released and the list is unchanged.
BOOL CShapeList::Read(vl::ByteReader& in) {
    uint32_t version = 0, count = 0;
    if (!in.ReadU32(version) || !in.ReadU32(count)) return FALSE;
    // Every shape record takes at least its 12-byte head.
    if (version == 0 || version > shapeio::kListVersion || !in.CanHold(count, 12)) {
        in.Fail();
        return FALSE;
    }
    std::vector<CShape*> read;
    for (uint32_t i = 0; i < count; ++i) {
        CShape* s = CShape::ReadShape(in);
        if (!s) {
            for (CShape* d : read) CShape::Release(d);
            in.Fail();
            return FALSE;
        }
        read.push_back(s);
    }
    shapes_.insert(shapes_.end(), read.begin(), read.end());
    return TRUE;
}
