// Image commands and the outline tracer on generated pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <thread>

#include "DocFixture.h"
#include "canvas/core/commands/ImageTrace.h"
#include "canvas/core/job/DeviceOps.h"
#include "canvas/job/JobDoubles.h"
#include "platform/Files.h"
#include "platform/image/Image.h"
#include "support/FakeCanvasUi.h"

namespace {

using canvastest::DocSession;

// A 24-bit picture, white, with the pixels for which dark(x, y) holds in the given colour.
vl::Image* Picture(int w, int h, const std::function<bool(int, int)>& dark,
                   vl::ImageColor ink = vl::ImageColor(0, 0, 0), int bpp = 24) {
    // The picture is always drawn at 24 bits so SetPixelColor can take the ink as given; only bpp
    // 8 changes the depth, afterwards.
    auto* img = new vl::Image(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->SetPixelColor(x, y, dark(x, y) ? ink : vl::ImageColor(255, 255, 255));
    // GrayScale runs after drawing, so the ink and the white background come out as two grey
    // levels of one 8-bit picture.
    if (bpp == 8) img->GrayScale();
    return img;
}

// Both ranges are half-open: Square(8, 8, 5) covers x and y from 8 to 12, which is 25 pixels.
std::function<bool(int, int)> Square(int left, int top, int side) {
    return [=](int x, int y) { return x >= left && x < left + side && y >= top && y < top + side; };
}

// Pixel centres sit on integer coordinates and both bounds are inclusive. Ring(30, 30, 10, 22)
// holds (40, 30) at distance 10 and (52, 30) at distance 22.
std::function<bool(int, int)> Ring(double cx, double cy, double inner, double outer) {
    return [=](int x, int y) {
        double d = std::hypot(x - cx, y - cy);
        return d >= inner && d <= outer;
    };
}

// Selected by default because the image commands act on the selection.
CShapeImage* ImageShape(vl::Image* picture, const RectF& box, bool selected = true) {
    auto* s = new CShapeImage();
    s->SetImage(picture, box);
    s->Select(selected ? TRUE : FALSE);
    return s;
}

// The default 100 mm box makes each pixel 100 / width mm. Only the shapes added to out outlive the
// call, because the image shape is released straight after tracing.
int Traced(vl::Image* picture, CShapeList* out, const RectF& box = RectF(0, 0, 100, 100)) {
    CShapeImage* shape = ImageShape(picture, box);
    int n = canvas::TraceImageOutline(shape, out);
    CShape::Release(shape);
    return n;
}

// Each test scope gets a fresh list. DeleteAll runs before Release so the traced shapes go with
// the list.
struct ListGuard {
    CShapeList* list = CShapeList::New();
    ~ListGuard() {
        list->DeleteAll();
        CShapeList::Release(list);
    }
};

// ---------------------------------------------------------------- tracer

TEST(ImageTrace, EdgeMapOfAnAllDarkPictureIsItsBorder) {
    const int w = 7, h = 5;
    // Rows are indexed by this stride, not by w, so padding bytes at the end of each row are never
    // read as pixels.
    const size_t stride = canvas::EdgeMapRowBytes(w);
    ASSERT_EQ(stride, 8u);
    // Every byte is 0, so every pixel is dark.
    std::vector<uint8_t> bits(stride * h, 0);
    std::vector<uint8_t> map = canvas::BuildEdgeMap(bits.data(), w, h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            // 0 in the map marks an edge pixel and 255 an interior one. For 7 x 5 the frame is 2 *
            // 7 + 2 * 3 = 20 edge pixels.
            bool border = x == 0 || r == 0 || x == w - 1 || r == h - 1;
            EXPECT_EQ(map[stride * r + x], border ? 0 : 255) << x << "," << r;
        }
}

TEST(ImageTrace, EdgeMapMarksDarkPixelsBesideLightOnes) {
    const int w = 5, h = 5;
    const size_t stride = canvas::EdgeMapRowBytes(w);
    // 255 makes every other pixel light.
    std::vector<uint8_t> bits(stride * h, 255);
    for (int r = 1; r < 4; ++r)
        for (int x = 1; x < 4; ++x) bits[stride * r + x] = 127;  // 127 is dark, 128 light
    // 128 is still light, so this corner adds no edge even though it differs from 255.
    bits[stride * 0 + 0] = 128;
    std::vector<uint8_t> map = canvas::BuildEdgeMap(bits.data(), w, h);
    int edges = 0;
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) edges += map[stride * r + x] == 0;
    EXPECT_EQ(edges, 8);                  // the 3 x 3 block's ring
    EXPECT_EQ(map[stride * 2 + 2], 255);  // its centre is interior
}

// Squares up to 4 pixels wide trace nothing, and a 5-pixel square is the smallest here that gives
// an outline.
TEST(ImageTrace, SmallSquaresGiveNothing) {
    for (int side : {1, 2, 3, 4}) {
        ListGuard out;
        EXPECT_EQ(Traced(Picture(20, 20, Square(8, 8, side)), out.list), 0) << side;
    }
    ListGuard out;
    EXPECT_EQ(Traced(Picture(20, 20, Square(8, 8, 5)), out.list), 1);
}

TEST(ImageTrace, RingGivesTwoClosedOutlines) {
    ListGuard out;
    // A 60 mm box over 60 pixels is 1 mm per pixel, offset by (10, 20), so the ring's centre pixel
    // (30, 30) lands at (40, 50) mm.
    ASSERT_EQ(Traced(Picture(60, 60, Ring(30, 30, 10, 22)), out.list, RectF(10, 20, 60, 60)), 2);
    std::vector<RectF> bounds;
    for (int i = 0; i < 2; ++i) {
        const CShape* s = out.list->GetShape(i);
        // Each outline is a closed vector in colour 0, whichever of the two it is.
        EXPECT_EQ(s->GetShapeType(), SHAPE_TYPE_VECTOR);
        EXPECT_EQ(s->GetColor(), 0u);
        EXPECT_TRUE(s->IsClose()) << i;
        bounds.push_back(s->GetRect(0));
    }
    // 1 mm per pixel: the outer outline spans about 44 mm around (40, 50), the inner about 20.
    std::sort(bounds.begin(), bounds.end(), [](const RectF& a, const RectF& b) { return a.Width > b.Width; });
    // The bounds were sorted widest first, so [0] is the outer outline whatever order the tracer
    // gave them in.
    EXPECT_NEAR(bounds[0].Width, 44, 3);
    EXPECT_NEAR(bounds[1].Width, 20, 3);
    EXPECT_NEAR(bounds[0].X + bounds[0].Width / 2, 40, 1.5);
    EXPECT_NEAR(bounds[0].Y + bounds[0].Height / 2, 50, 1.5);
}

TEST(ImageTrace, DepthsAreReadAsIntensity) {
    // Pure blue is dark (intensity 29) although its first byte is 200; a paletted picture
    // whose index 0 is white and 1 black is read by colour, not by index.
    ListGuard blue;
    // Only the blue byte is non-zero, yet the square is still traced because the picture is read
    // by intensity.
    EXPECT_EQ(Traced(Picture(30, 30, Square(10, 10, 10), vl::ImageColor(0, 0, 200)), blue.list), 1);
    RectF b = blue.list->GetShape(0)->GetRect(0);
    EXPECT_NEAR(b.X + b.Width / 2, 50, 5);  // 100 mm over 30 pixels: the square's centre at 15 px

    // The square is drawn by index 1, so only the palette says it is black.
    auto* paletted = new vl::Image(30, 30, 8);
    paletted->SetPalette({vl::ImageColor(255, 255, 255), vl::ImageColor(0, 0, 0)});
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) paletted->SetPixelIndex(x, y, 1);
    ListGuard pal;
    EXPECT_EQ(Traced(paletted, pal.list), 1);
    RectF p = pal.list->GetShape(0)->GetRect(0);
    // At 100 mm over 30 pixels the 10-pixel square is about 33 mm wide, under 40. The whole
    // picture would be 100 mm.
    EXPECT_LT(p.Width, 40);  // the square, not the whole white picture

    ListGuard light;
    // Grey 200 counts as light, so nothing is traced.
    EXPECT_EQ(Traced(Picture(30, 30, Square(10, 10, 10), vl::ImageColor(200, 200, 200)), light.list), 0);
}

TEST(ImageTrace, SmoothingKeepsTheChainConnected) {
    // mode goes to SmoothTrace as its third argument, and the points form an open chain of line
    // segments.
    struct Case {
        int mode;
        std::vector<PointF> points;
        std::vector<PointF> expected;
    };
    // In the third case 8.8 / 10 = 4.4 / 5 = 0.88, so the point moves back along the segment by
    // 1.2 of its 10 mm x extent.
    std::vector<Case> cases = {
        // mode 1: two short segments: the first is halved
        {1, {{0, 0}, {2, 0}, {2, 2}}, {{0, 0}, {1, 0}, {2, 2}}},
        // mode 1: a long one before a short one stays
        {1, {{0, 0}, {10, 0}, {10, 2}}, {{0, 0}, {10, 0}, {10, 2}}},
        // mode 0: a long segment before a short one is pulled back by 1.2 along its axis
        {0, {{0, 0}, {10, 5}, {10, 7}}, {{0, 0}, {8.8f, 4.4f}, {10, 7}}},
        // mode 0: a short segment is halved whatever follows
        {0, {{0, 0}, {0, 2}, {10, 2}}, {{0, 0}, {0, 1}, {10, 2}}},
    };
    for (const Case& c : cases) {
        // n points give n - 1 segments, each starting where the previous one ends.
        SPath* path = NewPath();
        for (size_t i = 0; i + 1 < c.points.size(); ++i)
            AddLineSegment(path, c.points[i].X, c.points[i].Y, c.points[i + 1].X, c.points[i + 1].Y);
        SPathGroup* group = NewPathGroup();
        // The group takes the path, and FreePathGroupRing at the end frees both, so the path is
        // not freed on its own.
        group->paths = path;
        canvas::SmoothTrace(1, group, c.mode);
        std::vector<PointF> got;
        // The chain is read back as the first segment's start followed by each segment's end,
        // which gives as many points as were put in.
        got.push_back(PointF(static_cast<float>(path->segments->x0), static_cast<float>(path->segments->y0)));
        for (SSegment* s : RingRange<SSegment>(path->segments)) {
            got.push_back(PointF(static_cast<float>(s->x1), static_cast<float>(s->y1)));
            // The segments form a ring, so the first segment's prev is the last one; comparing it
            // would join the chain's two ends.
            if (s != path->segments) {
                // Smoothing moves a point that is both one segment's end and the next one's start,
                // so both copies must change together.
                EXPECT_DOUBLE_EQ(s->x0, s->prev->x1);
                EXPECT_DOUBLE_EQ(s->y0, s->prev->y1);
            }
        }
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].X, c.expected[i].X, 1e-5) << "mode " << c.mode << " point " << i;
            EXPECT_NEAR(got[i].Y, c.expected[i].Y, 1e-5) << "mode " << c.mode << " point " << i;
        }
        // Frees the group together with its path.
        FreePathGroupRing(&group);
    }
}

// ---------------------------------------------------------------- commands

TEST(ImageCommands, OutlineAddsSelectedShapesAndKeepsTheImage) {
    DocSession s;
    // 40 pixels in 40 mm is 1 mm per pixel. The square fills pixels 10 to 29, so the outline
    // starts near 10 mm and spans about 19 mm between pixel centres.
    s.Add({ImageShape(Picture(40, 40, Square(10, 10, 20)), RectF(0, 0, 40, 40))});
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_OUTLINE, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
    const CShapeList* list = s.Shapes();
    // The image stays first and the outline is appended after it.
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetShape(0)->GetShapeType(), SHAPE_TYPE_IMAGE);
    // The selection moves from the image to the new outline.
    EXPECT_FALSE(list->GetShape(0)->IsSelect());
    const CShape* outline = list->GetShape(1);
    EXPECT_TRUE(outline->IsSelect());
    EXPECT_TRUE(outline->IsClose());
    RectF b = outline->GetRect(0);
    EXPECT_NEAR(b.X, 10, 1.5);
    EXPECT_NEAR(b.Width, 19, 2);
}

TEST(ImageCommands, NothingToDoLeavesNoStep) {
    DocSession s;
    s.Add({ImageShape(Picture(20, 20, [](int, int) { return false; }), RectF(0, 0, 20, 20))});
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_OUTLINE, nullptr);  // no dark pixel
    EXPECT_EQ(s.Steps(), steps);
    // The selection is cleared in place, with no history step, and UpdateCounts is called after
    // the change.
    s.doc->Document().EditShapesInPlace()->Select(FALSE);
    s.doc->Document().UpdateCounts();
    // With nothing selected, none of these three commands adds a step.
    for (int cmd : {CANVAS_CMD_IMAGE_REVERSE, CANVAS_CMD_IMAGE_EDIT, CANVAS_CMD_IMAGE_OUTLINE})
        s.doc->ExecCommand(cmd, nullptr);  // nothing selected
    EXPECT_EQ(s.Steps(), steps);
}

TEST(ImageCommands, WithoutAlgorithmOnlyTheInversionWorks) {
    // An empty plugin list leaves the document without an algorithm.
    DocSession s(std::vector<std::string>{});
    s.Add({ImageShape(Picture(20, 20, Square(5, 5, 10)), RectF(0, 0, 20, 20))});
    const int steps = s.Steps();
    for (int cmd : {CANVAS_CMD_IMAGE_EDIT, CANVAS_CMD_IMAGE_OUTLINE}) s.doc->ExecCommand(cmd, nullptr);
    EXPECT_FALSE(s.doc->CanMakeImageDots());
    EXPECT_EQ(s.Steps(), steps);
    // Inversion needs no algorithm: the white corner turns black and the dark square at (10, 10)
    // turns white.
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_REVERSE, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
    auto* img = static_cast<const CShapeImage*>(s.Shapes()->GetShape(0));
    EXPECT_EQ(img->GetImage()->GetPixelColor(0, 0), vl::ImageColor(0, 0, 0));
    EXPECT_EQ(img->GetImage()->GetPixelColor(10, 10), vl::ImageColor(255, 255, 255));
}

TEST(ImageCommands, SketchKeepsWhiteWhiteAndBlackBlack) {
    struct Case {
        const char* name;
        bool dark;
        int bpp;
        uint8_t expected;
    };
    for (const Case& c : {Case{"white 24", false, 24, 255}, Case{"black 24", true, 24, 0},
                          Case{"white 8", false, 8, 255}, Case{"black 8", true, 8, 0}}) {
        SCOPED_TRACE(c.name);
        DocSession s;
        bool dark = c.dark;
        // The lambda ignores its coordinates, so the picture is uniformly white or black.
        s.Add({ImageShape(Picture(
                              16, 16, [dark](int, int) { return dark; }, vl::ImageColor(0, 0, 0), c.bpp),
                          RectF(0, 0, 16, 16))});
        const int steps = s.Steps();
        s.doc->ExecCommand(CANVAS_CMD_IMAGE_EDIT, nullptr);
        EXPECT_EQ(s.Steps(), steps + 1);
        const vl::Image* img = static_cast<const CShapeImage*>(s.Shapes()->GetShape(0))->GetImage();
        // Samples at 0, 5, 10 and 15 on each axis, which is 16 pixels.
        for (int y = 0; y < 16; y += 5)
            for (int x = 0; x < 16; x += 5)
                EXPECT_EQ(img->GetPixelColor(x, y), vl::ImageColor(c.expected, c.expected, c.expected));
    }
}

TEST(ImageCommands, SketchOfAGreyEdgeDarkensOnlyNearIt) {
    DocSession s;
    // The left half is grey 100 and the right half white, with the edge at x = 32.
    s.Add({ImageShape(Picture(
                          64, 64, [](int x, int) { return x < 32; }, vl::ImageColor(100, 100, 100)),
                      RectF(0, 0, 64, 64))});
    s.doc->SketchImage();
    const vl::Image* img = static_cast<const CShapeImage*>(s.Shapes()->GetShape(0))->GetImage();
    // x = 63 lies 31 pixels from the edge.
    EXPECT_EQ(img->GetPixelGray(63, 10), 255);  // far on the light side
    EXPECT_LT(img->GetPixelGray(10, 10), 255);  // the grey side stays darker than white
}

TEST(ImageCommands, DotsRunTheTaskAndKeepABitmapOnlyWhereTheFolderExists) {
    // The fake UI hooks stand in for the module's dialogs and task runner while ui lives.
    canvastest::FakeCanvasUi ui{canvas::Module()};
    DocSession s;
    // The task runs synchronously on the calling thread.
    ui.runTask = [](CBusyRunnerOwner* owner, int task) {
        EXPECT_EQ(task, BUSY_TASK_IMAGE_DOT);
        return owner->Run(task, nullptr);
    };
    // 200 pixels over 50.8 mm: 100 dots per inch.
    s.Add({ImageShape(Picture(200, 20, Square(0, 0, 20), vl::ImageColor(128, 128, 128), 8),
                      RectF(0, 0, 50.8f, 5.08f))});
    // 50.8 mm is 2 inches, so the 200-pixel picture is offered at 200 / 2 = 100 dpi.
    UINT offered = 0;
    ui.imageDots = [&](canvas::CCanvas*, UINT current, UINT& dpi) {
        offered = current;
        // The answer of 50 dpi is the resolution the conversion then uses.
        dpi = 50;
        return true;
    };
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_DOTS, nullptr);
    EXPECT_EQ(offered, 100u);
    EXPECT_EQ(s.Steps(), steps + 1);
    EXPECT_TRUE(vl::ListFiles(s.folder / "VorlentaData").empty());  // no folder, nothing written

    // The dots are black and white.
    const vl::Image* dots = static_cast<const CShapeImage*>(s.Shapes()->GetShape(0))->GetImage();
    // Every 7th pixel along row 10 is sampled.
    for (int x = 0; x < 200; x += 7) {
        uint8_t g = dots->GetPixelGray(x, 10);
        EXPECT_TRUE(g == 0 || g == 255) << x;
    }

    // Undo brings back the grey picture. With the folder created, the next conversion also writes
    // a bitmap.
    s.doc->Document().Undo();
    vl::EnsureFolder(s.folder / "VorlentaData");
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_DOTS, nullptr);
    // The undo left the position at steps - 1, and the new conversion brings it back to steps.
    EXPECT_EQ(s.doc->Document().GetHistory()->Position(), steps);
    auto files = vl::ListFiles(s.folder / "VorlentaData");
    ASSERT_EQ(files.size(), 1u);
    // 14 digits plus ".bmp" make 18 characters.
    EXPECT_EQ(files[0].size(), 18u);  // yyyymmddhhmmss.bmp
    vl::Image saved;
    EXPECT_TRUE(saved.Load(vl::JoinPath(s.folder / "VorlentaData", files[0])));

    // Cancelled: nothing.
    ui.imageDots = [](canvas::CCanvas*, UINT, UINT&) { return false; };
    // The undo leaves the position at steps - 1, and the cancelled dialog must add nothing to it.
    s.doc->Document().Undo();
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_DOTS, nullptr);
    EXPECT_EQ(s.doc->Document().GetHistory()->Position(), steps - 1);  // the undo, and no step more
}

// A conversion that throws on the task's worker (out of memory) part way leaves the document's
// picture as it was: no step, and no bitmap kept.
TEST(ImageCommands, DotsThatThrowLeaveThePictureAsItWas) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    DocSession s;
    ui.runTask = [](CBusyRunnerOwner* owner, int task) {
        int r = 0;
        // Run must catch the exception itself, since an exception escaping a std::thread's
        // function calls std::terminate. The join comes before r is read.
        std::thread worker([&] { r = owner->Run(task, nullptr); });
        worker.join();
        return r;
    };
    // The comma expression sets dpi to 50 and returns true.
    ui.imageDots = [](canvas::CCanvas*, UINT, UINT& dpi) { return dpi = 50, true; };
    s.Add({ImageShape(Picture(200, 20, Square(0, 0, 20), vl::ImageColor(128, 128, 128), 8),
                      RectF(0, 0, 50.8f, 5.08f))});
    vl::EnsureFolder(s.folder / "VorlentaData");
    // Negating the picture it is handed before throwing makes any change to the document's own
    // picture visible to the checks below.
    struct CHalfMadeDots final : jobtest::RecordingAlgorithm {
        int ImageToDots(CShapeImage* image, double) override {
            image->GetImage()->Negative();
            throw std::bad_alloc();
        }
    } halfMade;
    const int steps = s.Steps();
    const vl::Image* before = static_cast<const CShapeImage*>(s.Shapes()->GetShape(0))->GetImage();
    // (5, 5) lies inside the grey square covering 0 to 19, and (100, 5) lies in the white part.
    const vl::ImageColor grey = before->GetPixelColor(5, 5), white = before->GetPixelColor(100, 5);
    CAlgorithmApi* algorithm = canvas::Module().Plugins().algorithm;
    // The replacement is installed only for this one command and restored right after, so the
    // later conversion uses the build's algorithm again.
    canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.algorithm = &halfMade; });
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_DOTS, nullptr);
    canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.algorithm = algorithm; });
    EXPECT_EQ(s.Steps(), steps);
    const vl::Image* after = static_cast<const CShapeImage*>(s.Shapes()->GetShape(0))->GetImage();
    EXPECT_EQ(after->GetPixelColor(5, 5), grey);
    EXPECT_EQ(after->GetPixelColor(100, 5), white);
    EXPECT_TRUE(vl::ListFiles(s.folder / "VorlentaData").empty());
    // The next conversion goes on as ever.
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_DOTS, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
}

TEST(ImageCommands, DotsOfAOneBitPictureDoNothing) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    DocSession s;
    vl::Image* bw = Picture(20, 20, Square(5, 5, 5));
    // Threshold reduces the picture to black and white before it goes into the document.
    bw->Threshold();
    s.Add({ImageShape(bw, RectF(0, 0, 20, 20))});
    bool asked = false;
    // The assignment both records the call and returns true.
    ui.imageDots = [&](canvas::CCanvas*, UINT, UINT&) { return asked = true; };
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_DOTS, nullptr);
    EXPECT_FALSE(asked);
    // Called directly, the conversion also reports 0 for this picture.
    EXPECT_EQ(s.doc->MakeImageDots(100), 0);
    EXPECT_EQ(s.Steps(), steps);
}

TEST(ImageCommands, CropCommitsOnlyOnOk) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    DocSession s;
    s.Add({ImageShape(Picture(40, 40, Square(5, 5, 5)), RectF(0, 0, 40, 40))});
    const int steps = s.Steps();
    // The crop dialog refuses, so no step is added.
    ui.imageCrop = [](canvas::CCanvas*, CShapeImage*) { return false; };
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_CROP, nullptr);
    EXPECT_EQ(s.Steps(), steps);
    // At 1 mm per pixel, a 20 x 10 mm crop leaves a picture 20 pixels wide. Crop's BOOL becomes
    // the dialog's answer.
    ui.imageCrop = [](canvas::CCanvas*, CShapeImage* image) {
        return image->Crop(RectF(0, 0, 20, 10)) != FALSE;
    };
    s.doc->ExecCommand(CANVAS_CMD_IMAGE_CROP, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
    EXPECT_EQ(static_cast<const CShapeImage*>(s.Shapes()->GetShape(0))->GetImage()->GetWidth(), 20);
    // Undo restores the 40-pixel picture.
    s.doc->Document().Undo();
    EXPECT_EQ(static_cast<const CShapeImage*>(s.Shapes()->GetShape(0))->GetImage()->GetWidth(), 40);
}

}  // namespace
