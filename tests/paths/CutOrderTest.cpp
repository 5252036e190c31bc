// The CutOrder plug-in on shapes: orderings and start points.
#include "PluginTestHelpers.h"
#include "interfaces/CutOrderApi.h"
#include "platform/WorkMeter.h"

using namespace pathtest;

class CutOrder : public PluginFixture<CCutOrderApi> {
protected:
    static void SetUpTestSuite() { Load("CutOrder.dll"); }
    void SetUp() override { ASSERT_NE(api_, nullptr); }
};

namespace {

PointF First(const CShape* s) {
    PointF in, out;
    s->GetInAndOutPoint(in, out);
    return in;
}

void ExpectPoint(const PointF& p, float x, float y) {
    EXPECT_NEAR(p.X, x, 1e-3);
    EXPECT_NEAR(p.Y, y, 1e-3);
}

}  // namespace

TEST_F(CutOrder, SortNearest) {
    OwnedList empty;
    EXPECT_EQ(api_->SortNearest(empty, 0, 0), 0);
    OwnedList one;
    CShape* only = MakeRect(5, 5, 1, 1);
    one->Add(ShapePtr(only));
    EXPECT_EQ(api_->SortNearest(one, 0, 0), 0);
    EXPECT_EQ(one[0], only);

    // From the origin: the open line (entered at its near end (10, 0), left at (30, 0)), then
    // the square at 50, then the one at 100.
    OwnedList list;
    CShape* far = MakeRect(100, 0, 1, 1);
    CShape* mid = MakeRect(50, 0, 10, 10);
    CShape* line = Poly({{30, 0}, {10, 0}}, false);
    list->Add(ShapePtr(far));
    list->Add(ShapePtr(mid));
    list->Add(ShapePtr(line));
    EXPECT_EQ(api_->SortNearest(list, 0, 0), 0);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list[0], line);
    EXPECT_EQ(list[1], mid);
    EXPECT_EQ(list[2], far);
    ExpectPoint(First(line), 30, 0);  // the shapes themselves are not changed
}

TEST_F(CutOrder, SortInnerFirst) {
    // Two squares each holding a circle; the group at the origin is nearer (0, 0).
    OwnedList list;
    CShape* farSquare = MakeRect(100, 0, 20, 20);
    CShape* farCircle = Circle(110, 10, 3);
    CShape* nearSquare = MakeRect(0, 0, 20, 20);
    CShape* nearCircle = Circle(10, 10, 3);
    list->Add(ShapePtr(farSquare));
    list->Add(ShapePtr(nearSquare));
    list->Add(ShapePtr(farCircle));
    list->Add(ShapePtr(nearCircle));
    EXPECT_EQ(api_->SortInnerFirst(list, 0, 0), 0);
    ASSERT_EQ(list->GetCount(), 4);
    EXPECT_EQ(list[0], nearCircle);
    EXPECT_EQ(list[1], nearSquare);
    EXPECT_EQ(list[2], farCircle);
    EXPECT_EQ(list[3], farSquare);

    // An open path inside a closed one comes first; an open path around others comes after
    // them and stays open.
    OwnedList open;
    CShape* around = Poly({{-10, -10}, {50, -10}, {50, 50}, {-10, 50}}, false);
    CShape* box = MakeRect(0, 0, 20, 20);
    CShape* inside = Poly({{5, 5}, {15, 15}}, false);
    open->Add(ShapePtr(around));
    open->Add(ShapePtr(box));
    open->Add(ShapePtr(inside));
    EXPECT_EQ(api_->SortInnerFirst(open, 0, 0), 0);
    ASSERT_EQ(open->GetCount(), 3);
    EXPECT_EQ(open[0], inside);
    EXPECT_EQ(open[1], box);
    EXPECT_EQ(open[2], around);
    EXPECT_FALSE(around->IsClose());
}

namespace {

// rows x 40 squares 4 mm wide on a 6 mm pitch; with a frame around them drawn first or last.
void FillGrid(CShapeList* list, int rows, int frame) {
    const float side = 4, pitch = 6, cols = 40;
    const auto around = [&] { list->Add(ShapePtr(MakeRect(-5, -5, cols * pitch + 10, rows * pitch + 10))); };
    if (frame == 1) around();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) list->Add(ShapePtr(MakeRect(c * pitch, r * pitch, side, side)));
    if (frame == 2) around();
}

}  // namespace

TEST_F(CutOrder, OrderWorkGrowsInProportionToTheShapes) {
    // Each pick finds the nearest shape through an index and each shape finds the nodes that
    // may hold it through one: scanning every remaining shape or every node of a level instead
    // makes the work grow with the square of the shapes.
    const struct {
        const char* name;
        bool innerFirst;
        int frame;  // 0 none, 1 drawn first, 2 drawn last
    } kCases[] = {
        {"nearest", false, 0}, {"inner first", true, 0}, {"in a frame", true, 1}, {"frame last", true, 2}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        size_t work[2];
        for (int k = 0; k < 2; ++k) {
            OwnedList list;
            FillGrid(list, 40 << k, c.frame);
            const size_t before = vl::work::Charged();
            EXPECT_EQ(c.innerFirst ? api_->SortInnerFirst(list, -20, -20) : api_->SortNearest(list, -20, -20),
                      0);
            work[k] = vl::work::Charged() - before;
        }
        ASSERT_GT(work[0], 0u);
        EXPECT_LT(static_cast<double>(work[1]) / static_cast<double>(work[0]), 2.5)
            << work[0] << " " << work[1];
    }
}

TEST_F(CutOrder, ImagesNeverContainOthers) {
    // The picture's frame surrounds the square, yet the square is not its child: from
    // (100, 100) the nearer picture comes first.
    OwnedList list;
    auto* image = static_cast<CShapeImage*>(CShape::NewShape(SHAPE_TYPE_IMAGE));
    image->SetImage(nullptr, RectF(0, 0, 50, 50));
    CShape* square = MakeRect(10, 10, 5, 5);
    list->Add(ShapePtr(square));
    list->Add(ShapePtr(image));
    EXPECT_EQ(api_->SortInnerFirst(list, 100, 100), 0);
    EXPECT_EQ(list[0], image);
    EXPECT_EQ(list[1], square);
}

TEST_F(CutOrder, StartPointsByNearestVertex) {
    // From the bounds corner (0, 0) the vertices (10, 0) and (0, 10) are equally near: the
    // later one in path order is taken.
    OwnedList list;
    CShape* diamond = Poly({{10, 0}, {0, 10}, {10, 20}, {20, 10}}, true);
    list->Add(ShapePtr(diamond));
    EXPECT_EQ(api_->SetStartPoints(list, START_POINT_MIN_SPACE), 0);
    ExpectPoint(First(diamond), 0, 10);
    EXPECT_TRUE(diamond->IsClose());
    EXPECT_EQ(diamond->GetPath()->GetPointCount(), 4);

    // An open path whose end is nearer is turned round; images and texts stay as they are.
    OwnedList open;
    CShape* text = CShape::NewShape(SHAPE_TYPE_TEXT);
    CShape* line = Poly({{10, 0}, {0, 0}}, false);
    open->Add(ShapePtr(text));
    open->Add(ShapePtr(line));
    EXPECT_EQ(api_->SetStartPoints(open, START_POINT_MIN_SPACE), 0);
    ExpectPoint(First(line), 0, 0);
    // The cut rule does the same; the current point then moves to the line's other end, from
    // where the next line is nearest at its own last point.
    OwnedList cut;
    CShape* line2 = Poly({{10, 0}, {0, 0}}, false);
    CShape* line3 = Poly({{30, 0}, {12, 0}}, false);
    cut->Add(ShapePtr(line2));
    cut->Add(ShapePtr(line3));
    EXPECT_EQ(api_->SetStartPoints(cut, START_POINT_CUT), 0);
    ExpectPoint(First(line2), 0, 0);
    ExpectPoint(First(line3), 12, 0);
}

TEST_F(CutOrder, StartPointsAlongTheApproach) {
    // A line from (-20, 0) to (-10, 0) is cut first; the square is then approached along y = 0
    // and entered at (0, 0), running on along the edge to (10, 0).
    OwnedList list;
    list->Add(ShapePtr(Poly({{-20, 0}, {-10, 0}}, false)));
    CShape* sq = MakeRect(0, 0, 10, 10);
    list->Add(ShapePtr(sq));
    EXPECT_EQ(api_->SetStartPoints(list, static_cast<ESTART_POINT_TYPE>(7)), 0);  // any other value: CUT
    ExpectPoint(First(sq), 0, 0);
    ExpectPoint(sq->GetPath()->Points()[1], 10, 0);

    // Approached along y = 10: entered at (0, 10) and run backwards along the edge to (10, 10).
    OwnedList back;
    back->Add(ShapePtr(Poly({{-20, 10}, {-10, 10}}, false)));
    CShape* sq2 = MakeRect(0, 0, 10, 10);
    back->Add(ShapePtr(sq2));
    EXPECT_EQ(api_->SetStartPoints(back, START_POINT_CUT), 0);
    ExpectPoint(First(sq2), 0, 10);
    ExpectPoint(sq2->GetPath()->Points()[1], 10, 10);
    EXPECT_TRUE(sq2->IsClose());
}

TEST_F(CutOrder, StartPointsOnTheDiagonal) {
    OwnedList list;
    CShape* sq = MakeRect(0, 0, 10, 10);
    list->Add(ShapePtr(Poly({{-10, -5}, {-10, -5.001f}}, false)));
    list->Add(ShapePtr(sq));
    EXPECT_EQ(api_->SetStartPoints(list, START_POINT_CROSS), 0);
    // From about (-10, -5) the approach to (10, 10) is 36.9 degrees off the axis.
    ExpectPoint(First(sq), 10, 10);
}

TEST_F(CutOrder, SetStartPointByClick) {
    ShapePtr sq(MakeRect(0, 0, 20, 20));
    // 1 mm beside the top edge, far from the corners: the outline restarts there.
    EXPECT_EQ(api_->SetStartPoint(sq.get(), 8, -1), 1);
    ExpectPoint(First(sq.get()), 8, 0);
    EXPECT_NEAR(Area(sq.get()), 400, 1e-3);
    // 5 mm from every edge and corner: nothing.
    ShapePtr sq2(MakeRect(0, 0, 20, 20));
    EXPECT_EQ(api_->SetStartPoint(sq2.get(), 10, 5), 0);
    ExpectPoint(First(sq2.get()), 0, 0);
    // A diagonal edge: the start is the click's projection, a quarter along the edge.
    const float h = 1 / std::sqrt(2.0f);
    ShapePtr diamond(Poly({{0, -20}, {20, 0}, {0, 20}, {-20, 0}}, true));
    EXPECT_EQ(api_->SetStartPoint(diamond.get(), 5 + h, -15 - h), 1);
    ExpectPoint(First(diamond.get()), 5, -15);
    // An open path clicked at its first point: 1 and unchanged; at its last: turned round.
    ShapePtr line(Poly({{0, 0}, {10, 0}}, false));
    EXPECT_EQ(api_->SetStartPoint(line.get(), 0, 0), 1);
    ExpectPoint(First(line.get()), 0, 0);
    EXPECT_EQ(api_->SetStartPoint(line.get(), 10, 0), 1);
    ExpectPoint(First(line.get()), 10, 0);
    EXPECT_EQ(api_->SetStartPoint(nullptr, 0, 0), 0);
}

TEST_F(CutOrder, SetStartPointReportsOnlyARealMove) {
    // A closed shape of two figures cannot be restarted: the answer is 0, not a false 1.
    ShapePtr two(MakeRect(0, 0, 20, 20));
    GraphicsPath inner;
    inner.AddRectangle(RectF(5, 5, 10, 10));
    two->GetPath()->AddPath(&inner, FALSE);
    ASSERT_TRUE(two->IsClose());
    EXPECT_EQ(api_->SetStartPoint(two.get(), 8, -1), 0);
    ExpectPoint(First(two.get()), 0, 0);
}
