/*
 * Tests the shape list's byte stream. A sample list with its attributes set is saved and read
 * back, and truncated, patched or deeply nested input must be refused. A refused Read must leave
 * no shape in the target list. ExpectSameShape compares two shapes field by field and recurses
 * through group members.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "outside/shape/Shape.h"

namespace {

// Builds one rectangle with colour, corner radius, selection, lock and both lead lines set. It
// also builds a group that holds a closed ellipse and an open line with winding fill, so closed
// and open figures and that fill mode all pass through the stream.
CShapeList* SampleList() {
    CShapeList* l = CShapeList::New();
    CShapeVector* v = new CShapeVector();
    v->SetShapeRect(RectF(1, 2, 30, 40));
    v->SetCornerRadio(3);
    v->SetVectorType(VECTOR_TYPE_RECT);
    v->SetColor(RGB(10, 20, 30));
    v->Select(TRUE);
    v->Lock(TRUE);
    SGuideLine g;
    g.nSide = 0;
    g.bLeadIn = 1;
    g.dLeadInLen = 1.25;
    g.bLeadOut = 1;
    g.dLeadOutLen = 7.5;
    v->SetGuideLine(g);
    l->Add(ShapePtr(v));
    CShapeGroup* grp = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    CShapeVector* e = new CShapeVector();
    e->SetShapeEllipse(RectF(0, 0, 5, 5));
    grp->GetShapeList()->Add(ShapePtr(e));
    CShape* open = CShape::NewShape(SHAPE_TYPE_VECTOR);
    open->GetPath()->AddLine(0, 0, 3, 4);
    open->GetPath()->SetFillMode(FillModeWinding);
    grp->GetShapeList()->Add(ShapePtr(open));
    grp->ResetPath();
    l->Add(ShapePtr(grp));
    return l;
}

// An ASSERT here returns only from this helper, so a kind or point count mismatch skips the rest
// of this shape's checks while the caller goes on.
void ExpectSameShape(const CShape* a, const CShape* b) {
    ASSERT_EQ(a->GetShapeType(), b->GetShapeType());
    EXPECT_EQ(a->GetColor(), b->GetColor());
    EXPECT_EQ(a->IsSelect(), b->IsSelect());
    EXPECT_EQ(a->IsLock(), b->IsLock());
    SGuideLine ga = a->GetGuideLine(), gb = b->GetGuideLine();
    EXPECT_EQ(ga.nSide, gb.nSide);
    EXPECT_EQ(ga.bLeadIn, gb.bLeadIn);
    // Lead lengths are compared exactly, so the doubles must come back unrounded.
    EXPECT_EQ(ga.dLeadInLen, gb.dLeadInLen);
    EXPECT_EQ(ga.bLeadOut, gb.bLeadOut);
    EXPECT_EQ(ga.dLeadOutLen, gb.dLeadOutLen);
    const GraphicsPath* pa = a->GetPath();
    const GraphicsPath* pb = b->GetPath();
    ASSERT_EQ(pa->GetPointCount(), pb->GetPointCount());
    EXPECT_EQ(pa->GetFillMode(), pb->GetFillMode());
    for (int i = 0; i < pa->GetPointCount(); ++i) {
        EXPECT_TRUE(pa->Points()[i].Equals(pb->Points()[i]));
        EXPECT_EQ(pa->Types()[i], pb->Types()[i]);
    }
    if (a->GetShapeType() == SHAPE_TYPE_GROUP) {
        const CShapeList* la = static_cast<const CShapeGroup*>(a)->GetShapeList();
        const CShapeList* lb = static_cast<const CShapeGroup*>(b)->GetShapeList();
        ASSERT_EQ(la->GetCount(), lb->GetCount());
        for (int i = 0; i < la->GetCount(); ++i) ExpectSameShape(la->GetShape(i), lb->GetShape(i));
    }
}

// DeleteAll comes first because these lists hold their shapes; after a refused Read the list is
// empty, so Release alone is used there.
void Free(CShapeList* l) {
    l->DeleteAll();
    CShapeList::Release(l);
}

}  // namespace

TEST(ShapeStream, RoundTripKeepsEveryAttribute) {
    CShapeList* l = SampleList();
    vl::ByteWriter w;
    ASSERT_TRUE(l->Save(w));
    CShapeList* back = CShapeList::New();
    vl::ByteReader r(w.Bytes());
    ASSERT_TRUE(back->Read(r));
    // AtEnd shows that Read consumes exactly the bytes Save wrote.
    EXPECT_TRUE(r.AtEnd());
    ASSERT_EQ(back->GetCount(), 2);
    for (int i = 0; i < 2; ++i) ExpectSameShape(l->GetShape(i), back->GetShape(i));
    const CShapeVector* v = static_cast<const CShapeVector*>(back->GetShape(0));
    EXPECT_EQ(v->GetVectorType(), VECTOR_TYPE_RECT);
    EXPECT_EQ(v->GetCornerRadio(), 3.0);
    Free(back);
    Free(l);
}

TEST(ShapeStream, EveryShortenedOrDamagedStreamIsRefusedWithoutAddingShapes) {
    CShapeList* l = SampleList();
    vl::ByteWriter w;
    l->Save(w);
    std::vector<uint8_t> bytes = w.Take();
    // Every prefix is tried, from 0 bytes to one byte short, so the cut falls inside every field
    // of every record.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CShapeList* back = CShapeList::New();
        vl::ByteReader r(bytes.data(), n);
        EXPECT_FALSE(back->Read(r)) << "prefix of " << n << " bytes";
        EXPECT_EQ(back->GetCount(), 0);
        CShapeList::Release(back);
    }
    // A shape count far beyond the bytes, an unknown kind, an unknown version.
    struct Patch {
        size_t offset;
        uint32_t value;
    } patches[] = {{4, 0x7FFFFFFF}, {8, 9}, {0, 99}, {12, 2}};
    for (const Patch& p : patches) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + p.offset, &p.value, 4);
        CShapeList* back = CShapeList::New();
        vl::ByteReader r(bad);
        EXPECT_FALSE(back->Read(r)) << p.offset;
        EXPECT_EQ(back->GetCount(), 0);
        CShapeList::Release(back);
    }
    Free(l);
}

TEST(ShapeStream, DeeplyNestedGroupsAreRefused) {
    // Groups inside groups, each record well formed, far deeper than any drawing.
    auto wrap = [](const std::vector<uint8_t>& inner, uint32_t count) {
        // The body of one group record, field by field. The record header written after it adds
        // the kind, version 1 and the body size.
        vl::ByteWriter body;
        body.WriteU32(0);      // colour
        body.WriteI32(0);      // selected
        body.WriteI32(0);      // locked
        body.WriteI32(1);      // side
        body.WriteI32(0);      // lead-in on
        body.WriteF64(5);      // its length
        body.WriteI32(0);      // lead-out on
        body.WriteF64(5);      // its length
        body.WriteI32(0);      // fill mode
        body.WriteU32(0);      // no points
        body.WriteU32(1);      // member list version
        body.WriteU32(count);  // members
        body.WriteBytes(inner.data(), inner.size());
        vl::ByteWriter w;
        w.WriteU32(SHAPE_TYPE_GROUP);
        w.WriteU32(1);
        w.WriteU32(static_cast<uint32_t>(body.Size()));
        w.WriteBytes(body.Bytes().data(), body.Size());
        return w.Take();
    };
    // Depth 1 is one empty group. Each further wrap puts the previous record into a new group as
    // its only member, so depth d gives d nested groups under a list header of version 1 and count
    // 1.
    auto nested = [&](int depth) {
        std::vector<uint8_t> rec = wrap({}, 0);
        for (int i = 1; i < depth; ++i) rec = wrap(rec, 1);
        vl::ByteWriter w;
        w.WriteU32(1);
        w.WriteU32(1);
        w.WriteBytes(rec.data(), rec.size());
        return w.Take();
    };
    for (int depth : {8, 2000}) {
        std::vector<uint8_t> bytes = nested(depth);
        CShapeList* back = CShapeList::New();
        vl::ByteReader r(bytes);
        // The 8-deep stream must be read and the 2000-deep one refused. DeleteAll frees whatever
        // the accepted read added.
        EXPECT_EQ(back->Read(r) != 0, depth == 8) << depth;
        back->DeleteAll();
        CShapeList::Release(back);
    }
}
