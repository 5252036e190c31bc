#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "outside/shape/Shape.h"
#include "platform/ByteIO.h"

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
    EXPECT_EQ(l->EditSelectedShapes(sel), 2);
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
    l->EditShape(1)->Select(TRUE);
    CShapeList* c = l->Clone();
    ASSERT_EQ(c->GetCount(), 2);
    EXPECT_EQ(c->GetShape(0), l->GetShape(0));  // shared until one side changes it
    EXPECT_EQ(c->GetShape(0)->GetColor(), RGB(1, 2, 3));
    EXPECT_TRUE(c->GetShape(1)->IsSelect());
    c->Offset(10, 10);
    EXPECT_NE(c->GetShape(0), l->GetShape(0));
    EXPECT_EQ(c->GetShape(0)->GetId(), l->GetShape(0)->GetId());
    EXPECT_EQ(l->GetRect(0).X, 0);
    EXPECT_EQ(c->GetRect(0).X, 10);
    c->DeleteAll();
    CShapeList::Release(c);
}

TEST(ShapeList, AppendingAnotherListMovesPointersOnly) {
    OwnedList l, other;
    other->AddTail(MakeRect(0, 0, 1, 1));
    other->AddTail(MakeRect(2, 2, 1, 1));
    const CShape* first = other->GetShape(0);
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

// ---- clones share their shapes; a change reaches only the list it is made through ----

namespace {

std::vector<uint8_t> Bytes(const CShapeList& l) {
    vl::ByteWriter w;
    EXPECT_TRUE(l.Save(w));
    return w.Bytes();
}

// A rectangle, a selected ellipse, a selected locked rectangle, a group of two and a text.
ShapeListPtr Drawing() {
    ShapeListPtr l = NewShapeList();
    l->AddTail(MakeRect(0, 0, 10, 5, RGB(255, 0, 0)));
    auto* e = new CShapeVector();
    e->SetShapeEllipse(RectF(20, 0, 8, 8));
    e->Select(TRUE);
    l->AddTail(e);
    CShape* locked = MakeRect(40, 0, 5, 5);
    locked->Select(TRUE);
    locked->Lock(TRUE);
    l->AddTail(locked);
    auto* g = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    g->GetShapeList()->AddTail(MakeRect(0, 20, 4, 4, RGB(0, 0, 255)));
    g->GetShapeList()->AddTail(MakeRect(10, 20, 4, 4, RGB(0, 0, 255)));
    g->ResetPath();
    l->AddTail(g);
    auto* t = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
    SText rec;
    rec.pText = const_cast<char*>("Ab");
    rec.dHeight = 6;
    t->SetText(rec);
    l->AddTail(t);
    return l;
}

struct SEditCase {
    const char* name;
    void (*edit)(CShapeList& l);
};

const SEditCase kEdits[] = {
    {"select all", [](CShapeList& l) { l.Select(TRUE); }},
    {"deselect all", [](CShapeList& l) { l.Select(FALSE); }},
    {"one moved", [](CShapeList& l) { l.EditShape(0)->Offset(3, 4); }},
    {"path edited in place",
     [](CShapeList& l) { l.EditShape(0)->GetPath()->AddLine(1.0f, 1.0f, 7.0f, 2.0f); }},
    {"first selected recoloured",
     [](CShapeList& l) { l.EditShape(l.GetFirstSelectedIndex())->SetColor(RGB(9, 9, 9)); }},
    {"selection resized through a container",
     [](CShapeList& l) {
         ShapeRefListPtr picked = NewShapeRefList();
         l.EditSelectedShapes(picked.get());
         picked->Resize(RectF(0, 0, 50, 50));
     }},
    {"all turned", [](CShapeList& l) { l.Rotate(30, PointF(5, 5)); }},
    {"all mirrored", [](CShapeList& l) { l.MirrorX(3); }},
    {"all resized", [](CShapeList& l) { l.Resize(RectF(1, 1, 80, 40)); }},
    {"group member recoloured",
     [](CShapeList& l) {
         auto* g = static_cast<CShapeGroup*>(l.EditShape(3));
         g->GetShapeList()->EditShape(0)->SetColor(RGB(0, 255, 0));
         g->GetShapeList()->EditShape(1)->Offset(1, 1);
         g->ResetPath();
     }},
    {"taken out, moved and put back",
     [](CShapeList& l) {
         CShape* s = l.Remove(1);
         s->Offset(-2, 2);
         l.AddTail(s);
     }},
    {"selected deleted", [](CShapeList& l) { l.DeleteSelectedShapes(); }},
    {"text moved", [](CShapeList& l) { l.EditShape(4)->Offset(0, 9); }},
};

}  // namespace

// Every way of changing a shape through a list, made on the clone or on the original: the other
// list keeps its bytes, the changed one has the bytes the same change gives on a deep copy, and
// either list may go first.
TEST(ShapeList, AnEditAfterACloneChangesOneListOnly) {
    for (const SEditCase& c : kEdits) {
        for (bool editClone : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (editClone ? " on the clone" : " on the original"));
            ShapeListPtr original = Drawing();
            const std::vector<uint8_t> before = Bytes(*original);  // the text's outline built
            ShapeListPtr deep(original->CloneDeep());
            ShapeListPtr clone(original->Clone());
            CShapeList& edited = editClone ? *clone : *original;
            CShapeList& kept = editClone ? *original : *clone;
            c.edit(edited);
            c.edit(*deep);
            EXPECT_EQ(Bytes(kept), before);
            EXPECT_EQ(Bytes(edited), Bytes(*deep));
            EXPECT_NE(Bytes(edited), before);
            (editClone ? original : clone).reset();  // the kept list freed first, then the other
            EXPECT_EQ(Bytes(edited), Bytes(*deep));
        }
    }
}

// A clone costs a pointer per shape: reading never copies, the first change through a list copies
// that one shape, and the copy is the list's own from then on.
TEST(ShapeList, ReadingSharesAndAChangeCopiesOnce) {
    ShapeListPtr original = Drawing();
    ShapeListPtr clone(original->Clone());
    const CShapeList& reader = *clone;
    for (int i = 0; i < original->GetCount(); ++i) {
        EXPECT_EQ(clone->At(i), original->At(i));
        EXPECT_EQ(reader.GetShape(i), original->At(i));
        EXPECT_TRUE(original->At(i)->IsShared());
    }
    EXPECT_EQ(reader.GetFirstSelectedShape(), original->At(1));
    // A container of the clone's shapes hands them out as they are.
    ShapeRefListPtr refs = NewShapeRefList();
    refs->AddTailRef(clone->At(0));
    EXPECT_EQ(refs->GetShape(0), original->At(0));

    const CShape* before = original->At(0);
    const CShape* own = clone->EditShape(0);
    EXPECT_NE(own, before);
    EXPECT_EQ(own->GetId(), before->GetId());  // the copy made for the change is the same shape
    EXPECT_EQ(clone->EditShape(0), own);
    EXPECT_FALSE(own->IsShared());
    EXPECT_FALSE(before->IsShared());
    EXPECT_EQ(original->At(0), before);  // the original keeps its shape
    EXPECT_EQ(clone->At(1), original->At(1));
}

// A clone saved and freed on another thread while the original is changed keeps the bytes of the
// moment it was made.
TEST(ShapeList, ACloneWrittenOnAnotherThreadKeepsItsMoment) {
    ShapeListPtr original = NewShapeList();
    for (int i = 0; i < 300; ++i) original->AddTail(MakeRect(i * 2.0f, 0, 1, 1 + i % 7));
    const std::vector<uint8_t> expected = Bytes(*original);
    ShapeListPtr clone(original->Clone());
    std::vector<uint8_t> written;
    std::thread writer([&written, list = std::move(clone)]() mutable {
        vl::ByteWriter w;
        list->Save(w);
        written = w.Bytes();
        list.reset();
    });
    for (int round = 0; round < 5; ++round) {
        original->Select(round % 2 == 0 ? TRUE : FALSE);
        original->Offset(1, 1);
    }
    writer.join();
    EXPECT_EQ(written, expected);
    EXPECT_NE(Bytes(*original), expected);
}
