// The PathOps plug-in on shapes: Booleans, offsets, joining, closing, trimming.
#include <algorithm>

#include "PluginTestHelpers.h"
#include "interfaces/PathOpsApi.h"

using namespace pathtest;

class PathOps : public PluginFixture<CPathOpsApi> {
protected:
    static void SetUpTestSuite() { Load("PathOps.dll"); }
    void SetUp() override { ASSERT_NE(api_, nullptr); }
};

TEST_F(PathOps, ReservedSlotsAndInit) {
    EXPECT_EQ(api_->Init(nullptr, 1324), 0);
    EXPECT_EQ(api_->Reserved2(1, 2), 0);
    EXPECT_EQ(api_->Reserved7(1, 2, 3, 4), 0);
    OwnedList out;
    EXPECT_EQ(api_->Union(nullptr, nullptr, out), 0);
    EXPECT_EQ(out->GetCount(), 0);
}

TEST_F(PathOps, BooleanTable) {
    using Op = int (CPathOpsApi::*)(const CShape*, const CShape*, CShapeList*);
    struct Case {
        const char* name;
        Op op;
        ShapePtr a, b;
        int count;
        double area;
    };
    const COLORREF red = RGB(255, 0, 0);
    Case cases[] = {
        {"union overlap", &CPathOpsApi::Union, ShapePtr(MakeRect(0, 0, 10, 10, red)),
         ShapePtr(MakeRect(5, 5, 10, 10)), 1, 175},
        {"union disjoint", &CPathOpsApi::Union, ShapePtr(MakeRect(0, 0, 10, 10, red)),
         ShapePtr(MakeRect(20, 0, 10, 10)), 2, 200},
        {"intersect disjoint", &CPathOpsApi::Intersect, ShapePtr(MakeRect(0, 0, 10, 10, red)),
         ShapePtr(MakeRect(20, 0, 10, 10)), 0, 0},
        {"intersect overlap", &CPathOpsApi::Intersect, ShapePtr(MakeRect(0, 0, 10, 10, red)),
         ShapePtr(MakeRect(5, 5, 10, 10)), 1, 25},
        {"subtract hole", &CPathOpsApi::Subtract, ShapePtr(MakeRect(0, 0, 10, 10, red)),
         ShapePtr(MakeRect(4, 4, 2, 2)), 2, 104},
        {"subtract covered", &CPathOpsApi::Subtract, ShapePtr(MakeRect(4, 4, 2, 2, red)),
         ShapePtr(MakeRect(0, 0, 10, 10)), 0, 0},
        {"open path as closed", &CPathOpsApi::Intersect,
         ShapePtr(Poly({{0, 0}, {10, 0}, {0, 10}}, false, red)), ShapePtr(MakeRect(0, 0, 10, 10)), 1, 50},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedList out;
        EXPECT_EQ((api_->*c.op)(c.a.get(), c.b.get(), out), 0);
        ASSERT_EQ(out->GetCount(), c.count);
        double area = 0;
        for (int i = 0; i < out->GetCount(); ++i) {
            EXPECT_EQ(out[i]->GetColor(), red);
            EXPECT_TRUE(out[i]->IsClose());
            EXPECT_EQ(out[i]->GetShapeType(), SHAPE_TYPE_VECTOR);
            area += Area(out[i]);
        }
        EXPECT_NEAR(area, c.area, 1e-3);
    }
    // The union's outline spans both squares; the inputs are untouched.
    ShapePtr a(MakeRect(0, 0, 10, 10)), b(MakeRect(5, 5, 10, 10));
    OwnedList out;
    api_->Union(a.get(), b.get(), out);
    ExpectRect(out[0]->GetRect(0), 0, 0, 15, 15);
    ExpectRect(a->GetRect(0), 0, 0, 10, 10);
}

TEST_F(PathOps, EachFigureOfAShapeIsItsOwnContour) {
    // A frame made of two figures: the small square lies in its hole, so nothing intersects.
    ShapePtr frame(MakeRect(0, 0, 10, 10));
    GraphicsPath inner;
    inner.AddRectangle(RectF(2, 2, 6, 6));
    frame->GetPath()->AddPath(&inner, FALSE);
    ShapePtr small(MakeRect(4, 4, 2, 2));
    OwnedList out;
    api_->Intersect(frame.get(), small.get(), out);
    EXPECT_EQ(out->GetCount(), 0);
    api_->Union(frame.get(), small.get(), out);
    double area = 0;
    for (int i = 0; i < out->GetCount(); ++i) area += Area(out[i]);
    EXPECT_NEAR(area, 100 + 36 + 4, 1e-3);  // outer, hole and island as their own outlines
}

TEST_F(PathOps, OffsetSquaresOfSideTen) {
    // Built clockwise on screen, and the same square drawn the other way round.
    ShapePtr cw(MakeRect(0, 0, 10, 10));
    ShapePtr ccw(MakeRect(0, 0, 10, 10));
    ccw->GetPath()->Reverse();
    for (CShape* sq : {cw.get(), ccw.get()}) {
        OwnedList out;
        EXPECT_EQ(api_->OffsetShape(sq, OFFSET_SIDE_PLUS, 1, OFFSET_CAP_FLAT, out), 0);
        EXPECT_EQ(api_->OffsetShape(sq, OFFSET_SIDE_MINUS, 1, OFFSET_CAP_FLAT, out), 0);
        EXPECT_EQ(api_->OffsetShape(sq, OFFSET_SIDE_BOTH, 1, OFFSET_CAP_FLAT, out), 0);
        ASSERT_EQ(out->GetCount(), 4);
        ExpectRect(out[0]->GetRect(0), 1, 1, 8, 8);
        ExpectRect(out[1]->GetRect(0), -1, -1, 12, 12);
        EXPECT_EQ(out[1]->GetPath()->GetPointCount(), 4);  // sharp corners
        ExpectRect(out[2]->GetRect(0), 1, 1, 8, 8);
        ExpectRect(out[3]->GetRect(0), -1, -1, 12, 12);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(out[i]->IsClose());
        ExpectRect(sq->GetRect(0), 0, 0, 10, 10);
    }
}

TEST_F(PathOps, InwardOffsetPastTheMiddleGivesNoOutline) {
    ShapePtr sq(MakeRect(0, 0, 10, 10));
    OwnedList out;
    EXPECT_EQ(api_->OffsetShape(sq.get(), OFFSET_SIDE_PLUS, 6, OFFSET_CAP_FLAT, out), 0);
    EXPECT_EQ(out->GetCount(), 0);
    EXPECT_EQ(api_->OffsetShape(sq.get(), OFFSET_SIDE_BOTH, 6, OFFSET_CAP_FLAT, out), 0);
    ASSERT_EQ(out->GetCount(), 1);  // only the outward one
    ExpectRect(out[0]->GetRect(0), -6, -6, 22, 22);

    EXPECT_EQ(api_->OffsetInPlace(sq.get(), 6), 1);
    EXPECT_EQ(sq->GetPath()->GetPointCount(), 0);

    // In a list the collapsed shape leaves (and is freed); the larger one stays.
    OwnedList list;
    list->Add(ShapePtr(MakeRect(0, 0, 10, 10)));
    list->Add(ShapePtr(MakeRect(20, 0, 20, 20)));
    EXPECT_EQ(api_->OffsetList(list, OFFSET_ALL_MINUS, 6), 0);
    ASSERT_EQ(list->GetCount(), 1);
    ExpectRect(list[0]->GetRect(0), 26, 6, 8, 8);
}

TEST_F(PathOps, OffsetInPlaceEdges) {
    ShapePtr dot(Poly({{1, 1}}, false));
    EXPECT_EQ(api_->OffsetInPlace(dot.get(), 1), 1);
    ShapePtr sq(MakeRect(0, 0, 10, 10));
    EXPECT_EQ(api_->OffsetInPlace(sq.get(), 0), 0);
    ExpectRect(sq->GetRect(0), 0, 0, 10, 10);
    EXPECT_EQ(api_->OffsetInPlace(sq.get(), -2), 0);
    ExpectRect(sq->GetRect(0), -2, -2, 14, 14);
    EXPECT_EQ(api_->OffsetInPlace(nullptr, 1), 1);
}

TEST_F(PathOps, BothSidesOfAnOpenLine) {
    ShapePtr line(Poly({{0, 0}, {10, 0}}, false, RGB(0, 0, 255)));
    struct Case {
        EOFFSET_CAP cap;
        double x, w, area, tol;
    } cases[] = {{OFFSET_CAP_FLAT, 0, 10, 20, 1e-3},
                 {OFFSET_CAP_SQUARE, -1, 12, 24, 1e-3},
                 {OFFSET_CAP_ROUND, -1, 12, 20 + M_PI, 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        OwnedList out;
        EXPECT_EQ(api_->OffsetShape(line.get(), OFFSET_SIDE_BOTH, 1, c.cap, out), 0);
        ASSERT_EQ(out->GetCount(), 1);
        EXPECT_TRUE(out[0]->IsClose());
        EXPECT_EQ(out[0]->GetColor(), RGB(0, 0, 255));
        ExpectRect(out[0]->GetRect(0), c.x, -1, c.w, 2, 0.011);
        EXPECT_NEAR(Area(out[0]), c.area, c.tol);
    }
    EXPECT_FALSE(line->IsClose());
}

TEST_F(PathOps, RoundCapsNeverTouchTheCallersShapes) {
    // out already holds a shape of the caller's; the caps are welded elsewhere.
    OwnedList out;
    out->Add(ShapePtr(MakeRect(100, 100, 5, 5)));
    ShapePtr line(Poly({{0, 0}, {10, 0}}, false));
    EXPECT_EQ(api_->OffsetShape(line.get(), OFFSET_SIDE_BOTH, 1, OFFSET_CAP_ROUND, out), 0);
    ASSERT_EQ(out->GetCount(), 2);
    ExpectRect(out[0]->GetRect(0), 100, 100, 5, 5);
    EXPECT_EQ(out[0]->GetPath()->GetPointCount(), 4);
    ExpectRect(out[1]->GetRect(0), -1, -1, 12, 2, 0.011);
}

TEST_F(PathOps, OffsetListByLevels) {
    // A ring: outer circle and inner circle (listed outer first). Type 3: the outer shrinks,
    // the inner grows, and the list comes back inner first.
    OwnedList list;
    CShape* outer = Circle(0, 0, 20);
    CShape* inner = Circle(0, 0, 10);
    list->Add(ShapePtr(outer));
    list->Add(ShapePtr(inner));
    EXPECT_EQ(api_->OffsetList(list, OFFSET_OUTER_PLUS, 1), 0);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list[0], inner);
    EXPECT_EQ(list[1], outer);
    EXPECT_NEAR(outer->GetRect(0).Width, 38, 0.02);
    EXPECT_NEAR(inner->GetRect(0).Width, 22, 0.02);

    // Any other type moves nothing but still puts children first.
    OwnedList two;
    CShape* big = MakeRect(0, 0, 50, 50);
    CShape* small = MakeRect(10, 10, 5, 5);
    two->Add(ShapePtr(big));
    two->Add(ShapePtr(small));
    EXPECT_EQ(api_->OffsetList(two, static_cast<EOFFSET_TYPE>(9), 1), 0);
    ASSERT_EQ(two->GetCount(), 2);
    EXPECT_EQ(two[0], small);
    EXPECT_EQ(two[1], big);
    ExpectRect(big->GetRect(0), 0, 0, 50, 50);
    // Type 1 ("all inwards") shrinks every level.
    EXPECT_EQ(api_->OffsetList(two, OFFSET_ALL_MINUS, 1), 0);
    ExpectRect(big->GetRect(0), 1, 1, 48, 48);
    ExpectRect(small->GetRect(0), 11, 11, 3, 3);
}

namespace {

// A shape of closed figures (or one open figure), each given by its points.
CShapeVector* Figures(const std::vector<std::vector<PointF>>& figures, bool closed = true) {
    auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    GraphicsPath p;
    for (const std::vector<PointF>& f : figures) {
        p.StartFigure();
        p.AddLines(f.data(), static_cast<int>(f.size()));
        if (closed) p.CloseFigure();
    }
    s->SetPath(&p);
    return s;
}

// A square's corners, clockwise on the screen (y down) or the other way round.
std::vector<PointF> SquarePoints(float x, float y, float side, bool clockwise) {
    std::vector<PointF> pts = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    if (!clockwise) std::reverse(pts.begin(), pts.end());
    return pts;
}

// The width of every figure of the shape, in path order.
std::vector<double> FigureWidths(const CShape* s) {
    GraphicsPath flat(*s->GetPath());
    flat.Flatten(nullptr, 0.001f);
    std::vector<double> out;
    for (const GraphicsPath::Figure& f : flat.GetFigures()) {
        float lo = flat.Points()[f.first].X, hi = lo;
        for (int i = f.first; i <= f.last; ++i) {
            lo = std::min(lo, flat.Points()[i].X);
            hi = std::max(hi, flat.Points()[i].X);
        }
        out.push_back(hi - lo);
    }
    return out;
}

// A drawing with every kind of outline the offsets meet, each wound one way or the other: a plate
// (100 mm) holding a hole (60 mm) holding an island (20 mm), each its own shape; a letter O made
// as a font makes it (one shape, the hole wound against the outline); an open U standing alone.
struct OffsetDrawing {
    CShape* plate;
    CShape* hole;
    CShape* island;
    CShape* letter;
    CShape* cup;
    OffsetDrawing(CShapeList* list, bool clockwise) {
        plate = Figures({SquarePoints(0, 0, 100, clockwise)});
        hole = Figures({SquarePoints(20, 20, 60, !clockwise)});
        island = Figures({SquarePoints(40, 40, 20, clockwise)});
        letter = Figures({SquarePoints(200, 0, 30, clockwise), SquarePoints(210, 10, 10, !clockwise)});
        std::vector<PointF> u = {{300, 0}, {300, 10}, {310, 10}, {310, 0}};
        if (!clockwise) std::reverse(u.begin(), u.end());
        cup = Figures({u}, false);
        for (CShape* s : {plate, hole, island, letter, cup}) list->Add(ShapePtr(s));
    }
};

}  // namespace

// Each type moves every outline the way its text in the offset dialog says, whichever way the
// outlines run: 1 "all inwards", 2 "all outwards", 3 "outer inwards, inner outwards", 4 "outer
// outwards, inner inwards" (the sign alternating with every level of nesting). A shape's own holes
// move against its outline (a letter gets thinner inwards), an open path towards the inside of
// its figure taken as closed.
TEST_F(PathOps, OffsetListTypesMeanWhatTheirTextsSay) {
    const struct {
        EOFFSET_TYPE type;
        int level[3];  // +1 an outline of that nesting level grows, -1 it shrinks
    } types[] = {{OFFSET_ALL_MINUS, {-1, -1, -1}},
                 {OFFSET_ALL_PLUS, {+1, +1, +1}},
                 {OFFSET_OUTER_PLUS, {-1, +1, -1}},
                 {OFFSET_OUTER_MINUS, {+1, -1, +1}}};
    for (const auto& t : types) {
        for (bool clockwise : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "type " << t.type << (clockwise ? " clockwise" : " anticlockwise"));
            OwnedList list;
            OffsetDrawing d(list, clockwise);
            ASSERT_EQ(api_->OffsetList(list, t.type, 1), 0);
            ASSERT_EQ(list->GetCount(), 5);
            EXPECT_NEAR(d.plate->GetRect(0).Width, 100 + 2 * t.level[0], 1e-3);
            EXPECT_NEAR(d.hole->GetRect(0).Width, 60 + 2 * t.level[1], 1e-3);
            EXPECT_NEAR(d.island->GetRect(0).Width, 20 + 2 * t.level[2], 1e-3);
            const std::vector<double> letter = FigureWidths(d.letter);
            ASSERT_EQ(letter.size(), 2u);
            EXPECT_NEAR(letter[0], 30 + 2 * t.level[0], 1e-3);
            EXPECT_NEAR(letter[1], 10 - 2 * t.level[0], 1e-3);
            EXPECT_NEAR(d.cup->GetRect(0).Width, 10 + 2 * t.level[0], 1e-3);
            EXPECT_FALSE(d.cup->IsClose());
        }
    }
}

// The sides of the one-shape offset: outwards grows, inwards shrinks, both gives the inner then
// the outer outline (around an open path: one closed band), whichever way the outline runs.
TEST_F(PathOps, OffsetShapeSidesMeanWhatTheirTextsSay) {
    for (bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "anticlockwise");
        OwnedList drawing;
        OffsetDrawing d(drawing, clockwise);
        const struct {
            CShape* shape;
            double outer, inner;  // widths of the first figure, of the second (0: none)
        } shapes[] = {{d.plate, 100, 0}, {d.hole, 60, 0}, {d.letter, 30, 10}, {d.cup, 10, 0}};
        for (const auto& s : shapes) {
            OwnedList out;
            ASSERT_EQ(api_->OffsetShape(s.shape, OFFSET_SIDE_MINUS, 1, OFFSET_CAP_FLAT, out), 0);
            ASSERT_EQ(api_->OffsetShape(s.shape, OFFSET_SIDE_PLUS, 1, OFFSET_CAP_FLAT, out), 0);
            ASSERT_EQ(api_->OffsetShape(s.shape, OFFSET_SIDE_BOTH, 1, OFFSET_CAP_FLAT, out), 0);
            const bool open = !s.shape->IsClose();
            ASSERT_EQ(out->GetCount(), open ? 3 : 4);
            const int grown[] = {0, open ? -1 : 3};
            const int shrunk[] = {1, open ? -1 : 2};
            for (int i : grown) {
                if (i < 0) continue;
                const std::vector<double> w = FigureWidths(out[i]);
                EXPECT_NEAR(w[0], s.outer + 2, 1e-3) << i;
                if (s.inner > 0) {
                    EXPECT_NEAR(w[1], s.inner - 2, 1e-3) << i;
                }
            }
            for (int i : shrunk) {
                if (i < 0) continue;
                const std::vector<double> w = FigureWidths(out[i]);
                EXPECT_NEAR(w[0], s.outer - 2, 1e-3) << i;
                if (s.inner > 0) {
                    EXPECT_NEAR(w[1], s.inner + 2, 1e-3) << i;
                }
            }
            if (open) {
                EXPECT_TRUE(out[2]->IsClose());
                EXPECT_NEAR(out[2]->GetRect(0).Width, s.outer + 2, 1e-3);
            }
        }
    }
}

TEST_F(PathOps, JoinPaths) {
    const COLORREF blue = RGB(0, 0, 255);
    OwnedList in;
    in->Add(ShapePtr(Poly({{1, 0}, {2, 0}}, false)));
    CShape* closed = MakeRect(50, 50, 1, 1);
    in->Add(ShapePtr(closed));
    in->Add(ShapePtr(Poly({{2, 0}, {3, 0}}, false)));
    in->Add(ShapePtr(Poly({{0, 0}, {1, 0}}, false)));
    in->Add(ShapePtr(Poly({{3, 0}, {4, 0}}, false, blue)));  // another colour never joins
    CShape* text = CShape::NewShape(SHAPE_TYPE_TEXT);
    in->Add(ShapePtr(text));
    OwnedList out;
    EXPECT_EQ(api_->JoinPaths(in, 0.01, out), 0);
    ASSERT_EQ(out->GetCount(), 4);
    // Pass-through shapes lead, in input order (shared with the input: nothing changed them).
    EXPECT_EQ(out[0], closed);
    ExpectRect(out[0]->GetRect(0), 50, 50, 1, 1);
    EXPECT_EQ(out[1]->GetShapeType(), SHAPE_TYPE_TEXT);
    ExpectRect(out[2]->GetRect(0), 0, 0, 3, 0);
    EXPECT_FALSE(out[2]->IsClose());
    PointF a, b;
    out[2]->GetInAndOutPoint(a, b);
    EXPECT_FLOAT_EQ(std::fabs(a.X - b.X), 3);
    EXPECT_EQ(out[3]->GetColor(), blue);
    EXPECT_EQ(in->GetCount(), 6);  // the input is left alone
    ExpectRect(in[0]->GetRect(0), 1, 0, 1, 0);

    // Two open arcs forming a circle close it; a negative tolerance joins nothing.
    OwnedList arcs;
    auto* top = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    top->GetPath()->AddArc(RectF(-5, -5, 10, 10), 0, 180);
    auto* bottom = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    bottom->GetPath()->AddArc(RectF(-5, -5, 10, 10), 180, 180);
    arcs->Add(ShapePtr(top));
    arcs->Add(ShapePtr(bottom));
    OwnedList circle;
    api_->JoinPaths(arcs, 0.01, circle);
    ASSERT_EQ(circle->GetCount(), 1);
    EXPECT_TRUE(circle[0]->IsClose());
    EXPECT_NEAR(Area(circle[0]), M_PI * 25, 0.05);
    OwnedList none;
    api_->JoinPaths(arcs, -1, none);
    EXPECT_EQ(none->GetCount(), 2);
}

// In place, the list ends as JoinPaths' copy would, holding the shapes it was given: the ones
// passing through and each chain's first, its outline joined; the others are released (ASan
// tells of a double free or a leak).
TEST_F(PathOps, JoinPathsInPlaceEqualsTheCopyWithoutCopying) {
    const COLORREF blue = RGB(0, 0, 255);
    OwnedList in;
    in->Add(ShapePtr(Poly({{1, 0}, {2, 0}}, false)));
    in->Add(ShapePtr(MakeRect(50, 50, 1, 1)));
    in->Add(ShapePtr(Poly({{2, 0}, {3, 0}, {3, 4}}, false)));
    in->Add(ShapePtr(Poly({{0, 0}, {1, 0}}, false)));
    in->Add(ShapePtr(Poly({{3, 4}, {5, 5}}, false, blue)));  // another colour never joins
    in->Add(ShapePtr(CShape::NewShape(SHAPE_TYPE_TEXT)));
    in->Add(ShapePtr(Poly({{7, 7}, {9, 7}, {8, 9}, {7.005f, 7}}, false)));  // closes within 0.01
    in->Add(ShapePtr(Poly({{3, 4}, {0.003f, 0.004f}}, false)));             // closes the first chain
    OwnedList copied;
    ASSERT_EQ(api_->JoinPaths(in, 0.01, copied), 0);

    std::vector<const CShape*> before;
    for (int i = 0; i < in->GetCount(); ++i) before.push_back(in[i]);
    ASSERT_EQ(api_->JoinPathsInPlace(in, 0.01), 0);
    ASSERT_EQ(in->GetCount(), copied->GetCount());
    ASSERT_EQ(in->GetCount(), 5);
    for (int i = 0; i < in->GetCount(); ++i) {
        SCOPED_TRACE(i);
        // Shapes that were given, not copies.
        EXPECT_NE(std::find(before.begin(), before.end(), in[i]), before.end());
        EXPECT_EQ(in[i]->GetShapeType(), copied[i]->GetShapeType());
        EXPECT_EQ(in[i]->GetColor(), copied[i]->GetColor());
        const GraphicsPath* a = in[i]->GetPath();
        const GraphicsPath* b = copied[i]->GetPath();
        ASSERT_EQ(a->GetPointCount(), b->GetPointCount());
        for (int k = 0; k < a->GetPointCount(); ++k) {
            EXPECT_EQ(a->Points()[k].X, b->Points()[k].X);
            EXPECT_EQ(a->Points()[k].Y, b->Points()[k].Y);
            EXPECT_EQ(a->Types()[k], b->Types()[k]);
        }
    }
    EXPECT_EQ(in[0], before[1]);  // the rectangle leads, then the text
    EXPECT_EQ(in[1], before[5]);
    EXPECT_TRUE(in[2]->IsClose());  // 0-1-2-3, up to 3,4 and back to the start
    EXPECT_EQ(in[3]->GetColor(), blue);
    EXPECT_EQ(in[4], before[6]);  // alone: closing its own ends is CloseShapes' part
    EXPECT_FALSE(in[4]->IsClose());
}

TEST_F(PathOps, CloseShapes) {
    OwnedList in;
    in->Add(ShapePtr(Poly({{0, 0}, {10, 0}, {10, 10}, {0.5, 0}}, false)));
    in->Add(ShapePtr(Poly({{0, 0}, {10, 0}, {10, 10}, {5, 5}}, false)));
    OwnedList out;
    EXPECT_EQ(api_->CloseShapes(in, 1.0, out), 0);
    ASSERT_EQ(out->GetCount(), 2);
    EXPECT_TRUE(out[0]->IsClose());
    EXPECT_FALSE(out[1]->IsClose());
    EXPECT_FALSE(in[0]->IsClose());
}

TEST_F(PathOps, TrimKeepsThePiecesOutside) {
    ShapePtr square(MakeRect(0, 0, 10, 10));
    ShapePtr line(Poly({{-5, 5}, {15, 5}}, false, RGB(0, 255, 0)));
    OwnedList out;
    EXPECT_EQ(api_->Trim(line.get(), square.get(), out), 0);
    ASSERT_EQ(out->GetCount(), 2);
    ExpectRect(out[0]->GetRect(0), -5, 5, 5, 0);
    ExpectRect(out[1]->GetRect(0), 10, 5, 5, 0);
    EXPECT_EQ(out[0]->GetColor(), RGB(0, 255, 0));
    EXPECT_FALSE(out[0]->IsClose());
    // A circle overlapping the square's right edge: one open arc outside it.
    ShapePtr circle(Circle(10, 5, 3));
    OwnedList arc;
    api_->Trim(circle.get(), square.get(), arc);
    ASSERT_EQ(arc->GetCount(), 1);
    EXPECT_FALSE(arc[0]->IsClose());
    ExpectRect(arc[0]->GetRect(0), 10, 2, 3, 6, 0.01);
    // No crossing: nothing.
    ShapePtr far(MakeRect(30, 30, 2, 2));
    OwnedList nothing;
    api_->Trim(far.get(), square.get(), nothing);
    EXPECT_EQ(nothing->GetCount(), 0);
}
