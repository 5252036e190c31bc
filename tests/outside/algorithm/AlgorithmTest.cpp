// The geometry dispatcher: forwarding to PathOps and CutOrder, its own meeting test and
// halftone dots.
#include <filesystem>

#include "interfaces/AlgorithmApi.h"
#include "paths/PluginTestHelpers.h"
#include "platform/image/Image.h"

using namespace pathtest;

// The plugin is loaded once for the whole suite. Each test stops at SetUp if that load failed.
class Algorithm : public PluginFixture<CAlgorithmApi> {
protected:
    static void SetUpTestSuite() {
        Load("Algorithm.dll");
        // Init is called only when the load succeeded.
        if (api_) api_->Init(nullptr, 1324);
    }
    void SetUp() override { ASSERT_NE(api_, nullptr); }
};

TEST_F(Algorithm, ForwardsToThePlugins) {
    ShapePtr a(MakeRect(0, 0, 10, 10)), b(MakeRect(5, 5, 10, 10));
    OwnedList out;
    EXPECT_EQ(api_->Union(a.get(), b.get(), out), 0);
    ASSERT_EQ(out->GetCount(), 1);
    // Two 10 x 10 squares sharing a 5 x 5 corner: 100 + 100 - 25 = 175.
    EXPECT_NEAR(Area(out[0]), 175, 1e-3);
    EXPECT_EQ(api_->Subtract(a.get(), b.get(), out), 0);
    EXPECT_EQ(api_->Intersect(a.get(), b.get(), out), 0);
    EXPECT_EQ(out->GetCount(), 3);
    // The reserved slots answer 0.
    EXPECT_EQ(api_->Reserved2(0, 0), 0);
    EXPECT_EQ(api_->Reserved7(0, 0, 0, 0), 0);
    EXPECT_EQ(api_->OffsetInPlace(a.get(), -1), 0);
    // A negative distance grows the shape: (0, 0, 10, 10) becomes (-1, -1, 12, 12).
    ExpectRect(a->GetRect(0), -1, -1, 12, 12);

    OwnedList list;
    CShape* far = MakeRect(100, 0, 1, 1);
    CShape* near = MakeRect(10, 0, 1, 1);
    list->Add(ShapePtr(far));
    list->Add(ShapePtr(near));
    // Sorting from the origin puts the shape at x = 10 ahead of the one at x = 100.
    EXPECT_EQ(api_->SortNearest(list, 0, 0), 0);
    EXPECT_EQ(list[0], near);
    // With the plugins present this answers 1; with them missing, AlgorithmAlone expects 0.
    EXPECT_EQ(api_->SetStartPoint(near, 10.5f, -1), 1);

    OwnedList pieces;
    pieces->Add(ShapePtr(Poly({{0, 0}, {1, 0}}, false)));
    pieces->Add(ShapePtr(Poly({{1, 0}, {1, 1}}, false)));
    // Two open segments meeting at (1, 0) join, within 0.01, into one path spanning the unit
    // square.
    EXPECT_EQ(api_->JoinPathsInPlace(pieces, 0.01), 0);
    ASSERT_EQ(pieces->GetCount(), 1);
    ExpectRect(pieces[0]->GetRect(0), 0, 0, 1, 1);
}

TEST_F(Algorithm, IsIntersectTable) {
    struct Case {
        const char* name;
        ShapePtr a, b;
        int expect;
    };
    // A shared edge counts as meeting. In the last case the bounding boxes overlap, but the
    // triangles lie on opposite sides of y = x, so a box check alone would answer wrongly.
    Case cases[] = {
        {"overlap", ShapePtr(MakeRect(0, 0, 10, 10)), ShapePtr(MakeRect(5, 5, 10, 10)), 1},
        {"apart", ShapePtr(MakeRect(0, 0, 10, 10)), ShapePtr(MakeRect(20, 0, 10, 10)), 0},
        {"inside", ShapePtr(MakeRect(0, 0, 10, 10)), ShapePtr(MakeRect(2, 2, 2, 2)), 1},
        {"around", ShapePtr(MakeRect(2, 2, 2, 2)), ShapePtr(MakeRect(0, 0, 10, 10)), 1},
        {"shared edge", ShapePtr(MakeRect(0, 0, 10, 10)), ShapePtr(MakeRect(10, 0, 10, 10)), 1},
        {"line across", ShapePtr(Poly({{-5, 5}, {15, 5}}, false)), ShapePtr(MakeRect(0, 0, 10, 10)), 1},
        {"line beside", ShapePtr(Poly({{-5, 15}, {15, 15}}, false)), ShapePtr(MakeRect(0, 0, 10, 10)), 0},
        {"boxes overlap only", ShapePtr(Poly({{0, 0}, {10, 10}, {0, 10}}, true)),
         ShapePtr(Poly({{6, 0}, {10, 0}, {10, 4}}, true)), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(api_->IsIntersect(c.a.get(), c.b.get()), c.expect);
    }
    // A null shape answers 0.
    EXPECT_EQ(api_->IsIntersect(nullptr, cases[0].a.get()), 0);
}

TEST_F(Algorithm, IsIntersectOfAShapeWithItself) {
    ShapePtr square(MakeRect(0, 0, 10, 10));
    // A shape passed as both arguments is tested against itself: a plain outline does not meet
    // itself, while the bowtie's crossing edges do.
    EXPECT_EQ(api_->IsIntersect(square.get(), square.get()), 0);
    ShapePtr circle(Circle(0, 0, 5));
    EXPECT_EQ(api_->IsIntersect(circle.get(), circle.get()), 0);
    ShapePtr bowtie(Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true));
    EXPECT_EQ(api_->IsIntersect(bowtie.get(), bowtie.get()), 1);
    // Two figures of one shape: nested (a frame) do not meet, overlapping ones do.
    ShapePtr frame(MakeRect(0, 0, 10, 10));
    GraphicsPath hole;
    hole.AddRectangle(RectF(2, 2, 6, 6));
    frame->GetPath()->AddPath(&hole, FALSE);
    EXPECT_EQ(api_->IsIntersect(frame.get(), frame.get()), 0);
    ShapePtr pair(MakeRect(0, 0, 10, 10));
    GraphicsPath other;
    other.AddRectangle(RectF(5, 5, 10, 10));
    pair->GetPath()->AddPath(&other, FALSE);
    EXPECT_EQ(api_->IsIntersect(pair.get(), pair.get()), 1);
    // An identical copy is another shape: it meets.
    ShapePtr copy = square->Clone();
    // A clone is a separate shape, so it meets its original.
    EXPECT_EQ(api_->IsIntersect(square.get(), copy.get()), 1);
}

// 10 mm at 0.5 mm steps gives 20 dots a side. Of the 400 dots at mid grey, about half should be
// black, within 20.
TEST_F(Algorithm, ImageToDots) {
    // A 100 x 100 mid-grey picture on 10 x 10 mm, dots every 0.5 mm: 20 x 20 black and white
    // pixels, about half of them black.
    auto* pic = new vl::Image(100, 100, 24);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) pic->SetPixelColor(x, y, vl::ImageColor(128, 128, 128));
    auto* shape = static_cast<CShapeImage*>(CShape::NewShape(SHAPE_TYPE_IMAGE));
    ShapePtr owner(shape);
    shape->SetImage(pic, RectF(0, 0, 10, 10));
    EXPECT_EQ(api_->ImageToDots(shape, 0.5), 0);
    const vl::Image* out = shape->GetImage();
    ASSERT_EQ(out->GetWidth(), 20);
    ASSERT_EQ(out->GetHeight(), 20);
    EXPECT_EQ(out->GetBpp(), 1);
    // 25.4 mm per inch / 0.5 mm = 50.8 dots per inch, stored as 51.
    EXPECT_EQ(out->GetXDpi(), 51);
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint8_t g = out->GetPixelGray(x, y);
            EXPECT_TRUE(g == 0 || g == 255);
            black += g == 0;
        }
    EXPECT_NEAR(black, 200, 20);
    // The bounds stay at 10 x 10 mm after the conversion.
    ExpectRect(shape->GetRect(0), 0, 0, 10, 10);
    // Bad requests change nothing.
    EXPECT_EQ(api_->ImageToDots(nullptr, 0.5), 1);
    EXPECT_EQ(api_->ImageToDots(shape, 0), 1);
    EXPECT_EQ(api_->ImageToDots(shape, -1), 1);
    EXPECT_EQ(api_->ImageToDots(shape, 1e-9), 1);  // far too many dots
    // The earlier 20 x 20 result is untouched by the rejected calls.
    EXPECT_EQ(shape->GetImage()->GetWidth(), 20);
}

TEST(AlgorithmAlone, MissingPluginsAnswerWithoutWork) {
    vltest::ProgramFolder folder;
    // With both helpers removed, Init shows one box for each and still answers 0.
    std::filesystem::remove(folder / "PathOps.so");
    std::filesystem::remove(folder / "CutOrder.so");
    vltest::MessageBoxRecorder boxes;
    auto* api = LoadInterfaceAs<CAlgorithmApi>("Algorithm.dll", true);
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->Init(nullptr, 0), 0);
    EXPECT_EQ(boxes.texts.size(), 2u);
    ShapePtr a(MakeRect(0, 0, 10, 10)), b(MakeRect(5, 5, 10, 10));
    OwnedList out;
    // Forwarded calls answer -1 without a plugin, and out stays empty.
    EXPECT_EQ(api->Union(a.get(), b.get(), out), -1);
    EXPECT_EQ(out->GetCount(), 0);
    EXPECT_EQ(api->SortNearest(out, 0, 0), -1);
    EXPECT_EQ(api->SetStartPoint(a.get(), 0, 0), 0);  // the canvas commits on any nonzero answer
    // IsIntersect is the dispatcher's own test, so it still works without the plugins.
    EXPECT_EQ(api->IsIntersect(a.get(), b.get()), 1);
    UnloadInterface(api);
}
