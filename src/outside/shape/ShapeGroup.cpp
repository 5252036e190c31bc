/*
 * Groups member shapes into one shape. Most edits are passed on to each member, and then ResetPath
 * rebuilds the group's combined outline from the members' paths. Copies clone every member deeply,
 * so a copy never shares members with its source, and TakeIdentity pairs members by position.
 * Reading a group reads a nested shape list, and a thread-local depth counter limits how deeply
 * groups may nest.
 */
#include "Shape.h"
#include "ShapeIO.h"

CShapeGroup::CShapeGroup() : members_(NewShapeList()) {}

CShapeGroup::CShapeGroup(const CShapeGroup& other) : CShape(other), members_(other.members_->CloneDeep()) {}

CShapeGroup::~CShapeGroup() = default;

// The cast assumes original is a group. Members are paired by index only up to the shorter of the
// two lists, so extra members on either side keep their own identity.
void CShapeGroup::TakeIdentity(const CShape& original) {
    CShape::TakeIdentity(original);
    // A copy holds copies of the original's members, in the same order.
    const CShapeList* from = static_cast<const CShapeGroup&>(original).members_.get();
    for (int i = 0; i < members_->GetCount() && i < from->GetCount(); ++i)
        members_->EditShape(i)->TakeIdentity(*from->At(i));
}

ESHAPE_TYPE CShapeGroup::GetShapeType() const {
    return SHAPE_TYPE_GROUP;
}

CShape* CShapeGroup::MakeClone() const {
    return new CShapeGroup(*this);
}

BOOL CShapeGroup::Copy(const CShape* from) {
    // A null or non-group source gives FALSE and leaves this group unchanged, and copying onto
    // itself is a no-op that succeeds.
    if (!from || from->GetShapeType() != SHAPE_TYPE_GROUP) return FALSE;
    const CShapeGroup* g = static_cast<const CShapeGroup*>(from);
    if (g == this) return TRUE;
    // The members are cloned before any field here changes, so a failure while cloning leaves this
    // group as it was.
    ShapeListPtr copy = g->members_->CloneDeep();
    CopyBase(*g);
    members_ = std::move(copy);
    return TRUE;
}

// Any member hit is a hit on the group, and an empty group is never hit.
BOOL CShapeGroup::Hit(Point pixel, double zoom) const {
    for (int i = members_->GetCount() - 1; i >= 0; --i)
        if (members_->At(i)->Hit(pixel, zoom)) return TRUE;
    return FALSE;
}

BOOL CShapeGroup::Contains(const PointF& point) const {
    for (int i = 0; i < members_->GetCount(); ++i)
        if (members_->At(i)->Contains(point)) return TRUE;
    return FALSE;
}

BOOL CShapeGroup::IsClose() const {
    // An empty group counts as open, and one open member makes the whole group open.
    if (members_->GetCount() == 0) return FALSE;
    for (int i = 0; i < members_->GetCount(); ++i)
        if (!members_->At(i)->IsClose()) return FALSE;
    return TRUE;
}

// Closing may change members' paths, so the combined outline is rebuilt before the result is
// checked.
BOOL CShapeGroup::Close(double tolerance) {
    for (int i = 0; i < members_->GetCount(); ++i) members_->EditShape(i)->Close(tolerance);
    ResetPath();
    return IsClose();
}

void CShapeGroup::SetColor(COLORREF colour) {
    CShape::SetColor(colour);
    for (int i = 0; i < members_->GetCount(); ++i) members_->EditShape(i)->SetColor(colour);
}

// Text and image members keep their own guide line, while the group itself still takes it.
void CShapeGroup::SetGuideLine(const SGuideLine& guide) {
    CShape::SetGuideLine(guide);
    for (int i = 0; i < members_->GetCount(); ++i) {
        CShape* s = members_->EditShape(i);
        if (s->GetShapeType() != SHAPE_TYPE_TEXT && s->GetShapeType() != SHAPE_TYPE_IMAGE)
            s->SetGuideLine(guide);
    }
}

// Member paths are appended unconnected (FALSE). StartFigure after each one makes the next member
// begin a new figure instead of joining the last.
void CShapeGroup::ResetPath() {
    path_.Reset();
    for (int i = 0; i < members_->GetCount(); ++i) {
        path_.AddPath(members_->At(i)->GetPath(), FALSE);
        path_.StartFigure();
    }
}

void CShapeGroup::SaveBody(vl::ByteWriter& out) const {
    members_->Save(out);
}

namespace {

// Groups nest only a few levels in real drawings; a deeper stream is damaged or hostile and
// would otherwise run the reader out of stack.
constexpr int kMaxGroupDepth = 64;
// The counter is per thread, so readers on different threads do not share one depth.
thread_local int readDepth = 0;

// The destructor undoes the increment on every return path, including failures deep in a nested
// read.
struct DepthGuard {
    DepthGuard() { ++readDepth; }
    ~DepthGuard() { --readDepth; }
};

}  // namespace

// A top-level group reads at depth 1, so the 65th nested group fails. Members are read into a
// fresh list and swapped in only on success, so a failed read keeps the old members.
BOOL CShapeGroup::ReadBody(vl::ByteReader& in, uint32_t) {
    DepthGuard guard;
    if (readDepth > kMaxGroupDepth) {
        in.Fail();
        return FALSE;
    }
    ShapeListPtr list = NewShapeList();
    if (!list->Read(in)) return FALSE;
    members_ = std::move(list);
    ResetPath();
    return TRUE;
}

void CShapeGroup::ApplyMatrix(const Matrix& m, bool reverses) {
    for (int i = 0; i < members_->GetCount(); ++i) members_->EditShape(i)->ApplyMatrix(m, reverses);
    ResetPath();
}
