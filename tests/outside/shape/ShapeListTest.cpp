#include <gtest/gtest.h>

#include <utility>

#include "outside/shape/Shape.h"

namespace {

CShapeVector* MakeRect(float x, float y, float w, float h, COLORREF colour = 0) {
    CShapeVector* v = new CShapeVector();
    v->SetShapeRect(RectF(x, y, w, h));
    v->SetColor(colour);
    return v;
}

// A list that frees its shapes at the end of a test.
struct OwnedList {
    CShapeList* list = CShapeList::New();
    ~OwnedList() {
        list->DeleteAll();
        CShapeList::Release(list);
    }
    CShapeList* operator->() const { return list; }
};

}  // namespace

TEST(ShapeList, OrderInsertRemoveAndDelete) {
    OwnedList l;
    CShape* a = MakeRect(0, 0, 1, 1);
    CShape* b = MakeRect(2, 0, 1, 1);
    CShape* c = MakeRect(4, 0, 1, 1);
    l->AddTail(b);
    l->AddHead(a);
    l->Insert(c, 99);  // clamped to the end
    ASSERT_EQ(l->GetCount(), 3);
    EXPECT_EQ(l->GetShape(0), a);
    EXPECT_EQ(l->GetShape(2), c);
    EXPECT_EQ(l->GetShape(3), nullptr);
    EXPECT_EQ(l->FindShape(b), 1);
    EXPECT_EQ(l->FindShape(nullptr), -1);
    EXPECT_EQ(l->Remove(1), b);  // detached, still ours to free
    EXPECT_EQ(l->FindShape(b), -1);
    l->Insert(b, 0);
    EXPECT_EQ(l->GetShape(0), b);
    EXPECT_TRUE(l->Delete(b));
    EXPECT_FALSE(l->Remove(b));
    EXPECT_FALSE(l->Delete(7));
    EXPECT_EQ(l->GetCount(), 2);
}

TEST(ShapeList, SelectionCountsAndBounds) {
    OwnedList l;
    CShape* a = MakeRect(0, 0, 10, 10);
    CShape* b = MakeRect(20, 5, 10, 10);
    CShape* c = MakeRect(-5, -5, 1, 1);
    l->AddTail(a);
    l->AddTail(b);
    l->AddTail(c);
    EXPECT_EQ(l->GetFirstSelectedShape(), nullptr);
    EXPECT_TRUE(l->GetSelectedRect().Equals(RectF()));
    b->Select(TRUE);
    c->Select(TRUE);
    c->Lock(TRUE);
    EXPECT_EQ(l->GetSelectedCount(0), 2);
    EXPECT_EQ(l->GetSelectedCount(1), 1);  // locked ones left out
    EXPECT_EQ(l->GetFirstSelectedShape(), b);
    EXPECT_TRUE(l->GetSelectedRect().Equals(RectF(-5, -5, 35, 20)));
    EXPECT_TRUE(l->GetUnSelectedRect().Equals(RectF(0, 0, 10, 10)));
    EXPECT_TRUE(l->GetRect(0).Equals(RectF(-5, -5, 35, 20)));
    EXPECT_FLOAT_EQ(l->GetRectCenter().X, 12.5f);
    CShapeList* sel = CShapeList::New();
    EXPECT_EQ(l->GetSelectedShapes(sel), 2);
    EXPECT_EQ(sel->GetShape(0), b);
    sel->RemoveAll();
    CShapeList::Release(sel);
    // An empty shape adds nothing to the bounds.
    CShape* empty = CShape::NewShape(SHAPE_TYPE_VECTOR);
    l->AddTail(empty);
    EXPECT_TRUE(l->GetRect(0).Equals(RectF(-5, -5, 35, 20)));
    EXPECT_EQ(l->DeleteSelectedShapes(), 2);
    EXPECT_EQ(l->GetCount(), 2);
    l->Select(TRUE);
    EXPECT_EQ(l->RemoveSelectedShapes(), 2);
    EXPECT_EQ(l->GetCount(), 0);
    CShape::Release(a);  // detached above: freed here
    CShape::Release(empty);
}

TEST(ShapeList, CloneIsDeepWithTheSameOrderAndFlags) {
    OwnedList l;
    l->AddTail(MakeRect(0, 0, 1, 1, RGB(1, 2, 3)));
    l->AddTail(MakeRect(5, 5, 1, 1));
    l->GetShape(1)->Select(TRUE);
    CShapeList* c = l->Clone();
    ASSERT_EQ(c->GetCount(), 2);
    EXPECT_NE(c->GetShape(0), l->GetShape(0));
    EXPECT_EQ(c->GetShape(0)->GetColor(), RGB(1, 2, 3));
    EXPECT_TRUE(c->GetShape(1)->IsSelect());
    c->Offset(10, 10);
    EXPECT_EQ(l->GetRect(0).X, 0);
    EXPECT_EQ(c->GetRect(0).X, 10);
    c->DeleteAll();
    CShapeList::Release(c);
}

TEST(ShapeList, AppendingAnotherListMovesPointersOnly) {
    OwnedList l, other;
    other->AddTail(MakeRect(0, 0, 1, 1));
    other->AddTail(MakeRect(2, 2, 1, 1));
    CShape* first = other->GetShape(0);
    l->AddTail(MakeRect(9, 9, 1, 1));
    l->AddTail(*other.list);
    other->RemoveAll();  // the caller detaches them there
    ASSERT_EQ(l->GetCount(), 3);
    EXPECT_EQ(l->GetShape(1), first);
    EXPECT_EQ(other->GetCount(), 0);
}

TEST(ShapeList, FindColorLooksIntoGroups) {
    OwnedList l;
    CShapeGroup* g = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    g->GetShapeList()->AddTail(MakeRect(0, 0, 1, 1, RGB(0, 0, 255)));
    g->GetShapeList()->AddTail(MakeRect(3, 0, 1, 1, RGB(0, 0, 255)));
    g->ResetPath();
    l->AddTail(g);
    l->AddTail(MakeRect(10, 10, 2, 2, RGB(255, 0, 0)));
    EXPECT_TRUE(l->FindColor(RGB(0, 0, 255)));
    EXPECT_TRUE(l->FindColor(RGB(255, 0, 0)));
    EXPECT_FALSE(l->FindColor(RGB(0, 255, 0)));
    // The group's outline is its members' outlines; colour and lead lines reach the members.
    EXPECT_EQ(g->GetPath()->GetPointCount(), 8);
    EXPECT_EQ(g->GetPath()->GetFigures().size(), 2u);
    EXPECT_TRUE(g->IsClose());
    g->SetColor(RGB(0, 255, 0));
    EXPECT_TRUE(l->FindColor(RGB(0, 255, 0)));
    EXPECT_FALSE(l->FindColor(RGB(0, 0, 255)));
    SGuideLine line;
    line.bLeadIn = 1;
    g->SetGuideLine(line);
    EXPECT_EQ(g->GetShapeList()->GetShape(1)->GetGuideLine().bLeadIn, 1);
    EXPECT_TRUE(g->Hit(Point(30, 0), 0.1));
    EXPECT_FALSE(g->Hit(Point(20, 5), 0.1));
}

TEST(ShapeList, ResizeMapsTheListBoundsOntoTheRectangle) {
    OwnedList l;
    l->AddTail(MakeRect(0, 0, 10, 10));
    l->AddTail(MakeRect(30, 20, 10, 10));
    l->Resize(RectF(100, 100, 20, 60));  // 40 x 30 -> 20 x 60
    EXPECT_TRUE(l->GetRect(0).Equals(RectF(100, 100, 20, 60)));
    EXPECT_TRUE(l->GetShape(1)->GetRect(0).Equals(RectF(115, 140, 5, 20)));
    l->Rotate(90, PointF(0, 0));
    EXPECT_NEAR(l->GetRect(0).X, -160, 1e-3);
    l->MirrorX(0);
    EXPECT_NEAR(l->GetRect(0).X, 100, 1e-3);
}

// Run under AddressSanitizer: a container-only handle that freed its shapes shows as a use after
// free below, an owning handle that left them behind as a leak.
TEST(ShapeList, HandlesFreeTheShapesOrOnlyTheContainer) {
    CShape* kept = MakeRect(0, 0, 3, 2);
    {
        ShapeRefListPtr refs = NewShapeRefList();
        refs->AddTail(kept);
        ASSERT_EQ(refs->GetCount(), 1);
    }
    EXPECT_FLOAT_EQ(kept->GetRect(0).Width, 3.0f);
    {
        ShapeListPtr owned = NewShapeList();
        owned->AddTail(kept);
        owned->AddTail(MakeRect(5, 5, 1, 1));
        ShapeListPtr moved = std::move(owned);
        EXPECT_EQ(owned, nullptr);
        EXPECT_EQ(moved->GetCount(), 2);
    }
}
