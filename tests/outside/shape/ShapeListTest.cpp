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
    l->Add(ShapePtr(b));
    l->Add(ShapePtr(a), 0);
    l->Add(ShapePtr(c), 99);  // clamped to the end
    l->Add(nullptr, 0);       // nothing
    ASSERT_EQ(l->GetCount(), 3);
    EXPECT_EQ(l->GetShape(0), a);
    EXPECT_EQ(l->GetShape(2), c);
    EXPECT_EQ(l->GetShape(3), nullptr);
    EXPECT_EQ(l->FindShape(b), 1);
    EXPECT_EQ(l->FindShape(nullptr), -1);
    ShapePtr taken = l->Remove(1);  // detached, ours to free
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(l->FindShape(b), -1);
    l->Add(std::move(taken), 0);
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
    l->Add(ShapePtr(a));
    l->Add(ShapePtr(b));
    l->Add(ShapePtr(c));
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
    // An empty shape adds nothing to the bounds.
    CShape* empty = CShape::NewShape(SHAPE_TYPE_VECTOR);
    l->Add(ShapePtr(empty));
    EXPECT_TRUE(l->GetRect(0).Equals(RectF(-5, -5, 35, 20)));
    EXPECT_EQ(l->DeleteSelectedShapes(), 2);
    EXPECT_EQ(l->GetCount(), 2);
    EXPECT_EQ(l->GetShape(0), a);
}

TEST(ShapeList, CloneIsDeepWithTheSameOrderAndFlags) {
    OwnedList l;
    l->Add(ShapePtr(MakeRect(0, 0, 1, 1, RGB(1, 2, 3))));
    l->Add(ShapePtr(MakeRect(5, 5, 1, 1)));
    l->EditShape(1)->Select(TRUE);
    ShapeListPtr c = l->Clone();
    ASSERT_EQ(c->GetCount(), 2);
    EXPECT_EQ(c->GetShape(0), l->GetShape(0));  // shared until one side changes it
    EXPECT_EQ(c->GetShape(0)->GetColor(), RGB(1, 2, 3));
    EXPECT_TRUE(c->GetShape(1)->IsSelect());
    c->Offset(10, 10);
    EXPECT_NE(c->GetShape(0), l->GetShape(0));
    EXPECT_EQ(c->GetShape(0)->GetId(), l->GetShape(0)->GetId());
    EXPECT_EQ(l->GetRect(0).X, 0);
    EXPECT_EQ(c->GetRect(0).X, 10);
}

TEST(ShapeList, FindColorLooksIntoGroups) {
    OwnedList l;
    CShapeGroup* g = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    g->GetShapeList()->Add(ShapePtr(MakeRect(0, 0, 1, 1, RGB(0, 0, 255))));
    g->GetShapeList()->Add(ShapePtr(MakeRect(3, 0, 1, 1, RGB(0, 0, 255))));
    g->ResetPath();
    l->Add(ShapePtr(g));
    l->Add(ShapePtr(MakeRect(10, 10, 2, 2, RGB(255, 0, 0))));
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
    l->Add(ShapePtr(MakeRect(0, 0, 10, 10)));
    l->Add(ShapePtr(MakeRect(30, 20, 10, 10)));
    l->Resize(RectF(100, 100, 20, 60));  // 40 x 30 -> 20 x 60
    EXPECT_TRUE(l->GetRect(0).Equals(RectF(100, 100, 20, 60)));
    EXPECT_TRUE(l->GetShape(1)->GetRect(0).Equals(RectF(115, 140, 5, 20)));
    l->Rotate(90, PointF(0, 0));
    EXPECT_NEAR(l->GetRect(0).X, -160, 1e-3);
    l->MirrorX(0);
    EXPECT_NEAR(l->GetRect(0).X, 100, 1e-3);
}

// Run under AddressSanitizer: a view that freed its shapes shows as a use after free below, an
// owning handle that left them behind as a leak.
TEST(ShapeList, HandlesFreeTheShapesOrOnlyTheContainer) {
    CShape* kept = MakeRect(0, 0, 3, 2);
    {
        CShapeView view;
        view.Add(kept);
        ASSERT_EQ(view->GetCount(), 1);
    }
    EXPECT_FLOAT_EQ(kept->GetRect(0).Width, 3.0f);
    {
        ShapeListPtr owned = NewShapeList();
        owned->Add(ShapePtr(kept));
        owned->Add(ShapePtr(MakeRect(5, 5, 1, 1)));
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
    l->Add(ShapePtr(MakeRect(0, 0, 10, 5, RGB(255, 0, 0))));
    auto* e = new CShapeVector();
    e->SetShapeEllipse(RectF(20, 0, 8, 8));
    e->Select(TRUE);
    l->Add(ShapePtr(e));
    CShape* locked = MakeRect(40, 0, 5, 5);
    locked->Select(TRUE);
    locked->Lock(TRUE);
    l->Add(ShapePtr(locked));
    auto* g = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    g->GetShapeList()->Add(ShapePtr(MakeRect(0, 20, 4, 4, RGB(0, 0, 255))));
    g->GetShapeList()->Add(ShapePtr(MakeRect(10, 20, 4, 4, RGB(0, 0, 255))));
    g->ResetPath();
    l->Add(ShapePtr(g));
    auto* t = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
    SText rec;
    rec.pText = const_cast<char*>("Ab");
    rec.dHeight = 6;
    t->SetText(rec);
    l->Add(ShapePtr(t));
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
    {"one moved within the list", [](CShapeList& l) { l.Splice(l, 0, 1, 3); }},
    {"the last two moved to the front", [](CShapeList& l) { l.Splice(l, 3, 2, 0); }},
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
         ShapePtr s = l.Remove(1);
         s->Offset(-2, 2);
         l.Add(std::move(s));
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
            ShapeListPtr deep = original->CloneDeep();
            ShapeListPtr clone = original->Clone();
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
    ShapeListPtr clone = original->Clone();
    const CShapeList& reader = *clone;
    for (int i = 0; i < original->GetCount(); ++i) {
        EXPECT_EQ(clone->At(i), original->At(i));
        EXPECT_EQ(reader.GetShape(i), original->At(i));
        EXPECT_TRUE(original->At(i)->IsShared());
    }
    EXPECT_EQ(reader.GetFirstSelectedShape(), original->At(1));
    // A view of the clone's shapes hands them out as they are.
    CShapeView view;
    view.Add(clone->At(0));
    EXPECT_EQ(view->GetShape(0), original->At(0));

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
    for (int i = 0; i < 300; ++i) original->Add(ShapePtr(MakeRect(i * 2.0f, 0, 1, 1 + i % 7)));
    const std::vector<uint8_t> expected = Bytes(*original);
    ShapeListPtr clone = original->Clone();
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

// ---- the three ways in: owned, shared, spliced; none copies ----

namespace {

// Five rectangles 0..4 whose x gives their place in the list they were made for.
ShapeListPtr Row(int n = 5) {
    ShapeListPtr l = NewShapeList();
    for (int i = 0; i < n; ++i) l->Add(ShapePtr(MakeRect(i * 10.0f, 0, 1, 1)));
    return l;
}

std::vector<const CShape*> Pointers(const CShapeList& l) {
    std::vector<const CShape*> out;
    for (int i = 0; i < l.GetCount(); ++i) out.push_back(l.At(i));
    return out;
}

}  // namespace

// Run under AddressSanitizer: a hold counted once too often leaks, once too few frees a shape
// that another list still reads.
TEST(ShapeList, EachWayInHoldsAsItSays) {
    const uint64_t copies = CShape::CopiesMade();
    ShapeListPtr owner = Row(2);
    const CShape* first = owner->At(0);
    EXPECT_FALSE(first->IsShared());  // Add: the list's alone

    ShapeListPtr sharer = NewShapeList();
    sharer->AddShared(first);
    sharer->AddShared(owner->At(1), 0);  // before the first
    sharer->AddShared(nullptr);          // nothing
    ASSERT_EQ(sharer->GetCount(), 2);
    EXPECT_EQ(sharer->At(1), first);
    EXPECT_TRUE(first->IsShared());
    EXPECT_TRUE(owner->At(1)->IsShared());

    // A splice hands the holds on as they are: shared shapes stay shared, none is copied.
    ShapeListPtr taker = NewShapeList();
    taker->Splice(*owner);
    EXPECT_EQ(owner->GetCount(), 0);
    ASSERT_EQ(taker->GetCount(), 2);
    EXPECT_EQ(taker->At(0), first);
    EXPECT_TRUE(first->IsShared());
    EXPECT_EQ(CShape::CopiesMade(), copies);

    // Either holder may go first; the other then holds the shape alone.
    owner.reset();
    taker.reset();
    EXPECT_FALSE(sharer->At(1)->IsShared());
    EXPECT_FLOAT_EQ(sharer->At(1)->GetRect(0).X, 0.0f);
    // A change through the last holder copies nothing.
    EXPECT_EQ(sharer->EditShape(1), first);
    EXPECT_EQ(CShape::CopiesMade(), copies);
}

// Splices of a range between two lists and within one list: the shapes that arrive are the very
// shapes that left (same pointers, same ids), in their order, and nothing is copied, even when the
// shapes are shared with a clone that keeps its own order.
TEST(ShapeList, SpliceMovesTheShapesThemselves) {
    struct SCase {
        const char* name;
        bool within;  // the list spliced from itself
        int first, count, at;
        std::vector<int> fromAfter;  // the places (of Row) left in from, in order
        std::vector<int> toAfter;    // the list spliced into: 100 + k for its own k-th shape
    };
    const SCase cases[] = {
        {"all to the end", false, 0, CShapeList::kAll, CShapeList::kEnd, {}, {100, 101, 0, 1, 2, 3, 4}},
        {"a middle range to the front", false, 1, 2, 0, {0, 3, 4}, {1, 2, 100, 101}},
        {"the rest from 3 between", false, 3, CShapeList::kAll, 1, {0, 1, 2}, {100, 3, 4, 101}},
        {"counts and places clamped", false, 4, 99, 99, {0, 1, 2, 3}, {100, 101, 4}},
        {"none", false, 2, 0, 0, {0, 1, 2, 3, 4}, {100, 101}},
        {"first to last", true, 0, 1, CShapeList::kEnd, {1, 2, 3, 4, 0}, {}},
        {"last to first", true, 4, 1, 0, {4, 0, 1, 2, 3}, {}},
        {"one place back", true, 3, 1, 2, {0, 1, 3, 2, 4}, {}},
        {"one place on", true, 1, 1, 2, {0, 2, 1, 3, 4}, {}},
        {"two to the front", true, 2, 2, 0, {2, 3, 0, 1, 4}, {}},
        {"onto its own place", true, 2, 1, 2, {0, 1, 2, 3, 4}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeListPtr from = Row();
        ShapeListPtr kept = from->Clone();  // every shape shared from here on
        const std::vector<const CShape*> made = Pointers(*from);
        ShapeListPtr into = Row(2);
        const std::vector<const CShape*> own = Pointers(*into);
        const uint64_t copies = CShape::CopiesMade();
        CShapeList& to = c.within ? *from : *into;
        to.Splice(*from, c.first, c.count, c.at);
        EXPECT_EQ(CShape::CopiesMade(), copies);
        std::vector<const CShape*> want;
        for (int k : c.fromAfter) want.push_back(made[static_cast<size_t>(k)]);
        EXPECT_EQ(Pointers(*from), want);
        if (!c.within) {
            want.clear();
            for (int k : c.toAfter)
                want.push_back(k >= 100 ? own[static_cast<size_t>(k - 100)] : made[static_cast<size_t>(k)]);
            EXPECT_EQ(Pointers(*into), want);
        }
        EXPECT_EQ(Pointers(*kept), made);  // the clone keeps its order and its shapes
        for (const CShape* s : made) EXPECT_TRUE(s->IsShared());
    }
}

// A view shows the shapes of other lists without holding them: no count, no copy, and the
// shapes stay when it goes.
TEST(ShapeList, AViewReadsWithoutHolding) {
    ShapeListPtr l = Row(3);
    l->EditShape(1)->Select(TRUE);
    const uint64_t copies = CShape::CopiesMade();
    CShapeView view;
    for (int i = l->GetCount() - 1; i >= 0; --i) view.Add(l->At(i));
    view.Add(nullptr);
    ASSERT_EQ(view->GetCount(), 3);
    EXPECT_EQ(view.List().At(0), l->At(2));
    EXPECT_EQ(view->GetFirstSelectedShape(), l->At(1));
    EXPECT_TRUE(view->GetRect(0).Equals(RectF(0, 0, 21, 1)));
    for (int i = 0; i < l->GetCount(); ++i) EXPECT_FALSE(l->At(i)->IsShared());
    // A clone of what a view shows holds the shapes as any clone does.
    ShapeListPtr held = view->Clone();
    EXPECT_TRUE(l->At(0)->IsShared());
    held.reset();
    CShapeView moved = std::move(view);
    EXPECT_EQ(moved->GetCount(), 3);
    EXPECT_EQ(view->GetCount(), 0);  // a view moved from is empty
    moved = CShapeView();
    EXPECT_EQ(moved->GetCount(), 0);
    EXPECT_EQ(CShape::CopiesMade(), copies);
    EXPECT_EQ(l->GetCount(), 3);
    EXPECT_FLOAT_EQ(l->At(2)->GetRect(0).X, 20.0f);
    EXPECT_FALSE(l->At(0)->IsShared());
}
