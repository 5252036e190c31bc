// The Qt painter offscreen: a repaint into a QImage probed at a few pixels, the overlays clipped
// at the rulers, shapes through the real InkPanel, thumbnails and paper sizes.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <set>

#include "PictureView.h"
#include "canvas/FakeView.h"
#include "canvas/core/view/ViewGeometry.h"
#include "canvas/view/QtCanvasPainter.h"
#include "common/PluginLoader.h"
#include "interfaces/ParamRecords.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/image/Image.h"
#include "support/TestSupport.h"

using namespace canvas;

namespace {

QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
QRgb At(const QImage& img, int x, int y) {
    return img.pixel(x, y) | 0xFF000000u;
}

// A 900 x 600 mm page fitted into a 640 x 480 client.
SPaintRequest Request() {
    SViewState s;
    s.clientW = 640;
    s.clientH = 480;
    FitCanvas(s);
    SPaintRequest r;
    r.clientW = s.clientW;
    r.clientH = s.clientH;
    r.page = PageRect(s);
    r.zoom = s.zoom;
    return r;
}

QImage PaintBack(const SPaintRequest& r, QImage::Format format = kBackBufferFormat) {
    QImage img(r.clientW, r.clientH, format);
    QtCanvasPainter::PaintBack(r, img);
    return img;
}

// A layer set that knows one colour with output off.
class HiddenLayer : public CPassBookApi {
public:
    explicit HiddenLayer(COLORREF c) : layer(c) { layer.OUTPUT = 0; }
    void SyncWithShapes(const CShapeList*) override {}
    void Activate() override {}
    int GetCount() override { return 1; }
    COLORREF GetDefaultColor(int) override { return 0; }
    COLORREF GetImageColor() override { return 0x010101; }
    SLayerParam* FindByColor(COLORREF c) override { return c == layer.COLOR ? &layer : nullptr; }
    SLayerParam* GetAt(unsigned i) override { return i == 0 ? &layer : nullptr; }
    int IndexOf(SLayerParam* l) override { return l == &layer ? 0 : -1; }
    int GetOutputLayers(std::vector<SLayerParam*>&) override { return 1; }
    SLayerParam* AddLayer(SLayerParam*) override { return nullptr; }
    int MoveLayer(int, int) override { return 0; }
    int Read(FILE*) override { return 1; }
    int Save(FILE*) override { return 1; }
    int RestoreRemembered() override { return 1; }
    SLayerParam layer;
};

class Painter : public ::testing::Test {
protected:
    void SetUp() override {
        vl::SetProgramFolder(vltest::BinDir());
        ink = LoadInterfaceAs<CInkPanelApi>("InkPanel.dll", false);
        ASSERT_NE(ink, nullptr);
        list = CShapeList::New();
    }
    void TearDown() override {
        list->DeleteAll();
        CShapeList::Release(list);
        UnloadInterface(ink);
        vl::SetProgramFolder("");
    }
    CShapeVector* AddRect(float x, float y, float w, float h, COLORREF c) {
        auto* s = new CShapeVector();
        s->SetShapeRect(RectF(x, y, w, h));
        s->SetColor(c);
        list->Add(ShapePtr(s));
        return s;
    }
    CInkPanelApi* ink = nullptr;
    CShapeList* list = nullptr;
};

TEST_F(Painter, EmptyDocumentShowsDeskPageMarkerAndShadow) {
    SPaintRequest r = Request();
    r.showRuler = 0;
    QImage img = PaintBack(r);
    const Rect& pg = r.page;
    EXPECT_EQ(At(img, 2, 2), Rgb(kDeskColor));
    EXPECT_EQ(At(img, pg.X + pg.Width / 2, pg.Y + pg.Height / 2), Rgb(kPageColor));
    EXPECT_EQ(At(img, pg.X + pg.Width / 2, pg.Y), qRgb(0, 0, 0));  // border
    EXPECT_EQ(At(img, pg.X, pg.Y), Rgb(kOriginMarkerColor));       // origin marker top-left
    EXPECT_EQ(At(img, pg.X - 6, pg.Y - 6), Rgb(kMarkerFrameColor));
    EXPECT_NE(At(img, pg.X + pg.Width, pg.Y), Rgb(kOriginMarkerColor));
    EXPECT_EQ(At(img, pg.X + pg.Width + 1, pg.Y + pg.Height / 2), qRgb(0, 0, 0));     // shadow k = 0
    EXPECT_EQ(At(img, pg.X + pg.Width + 3, pg.Y + pg.Height / 2), qRgb(70, 70, 70));  // k = 2
    EXPECT_EQ(At(img, pg.X + pg.Width / 2, pg.Y + pg.Height + 6), qRgb(175, 175, 175));

    // Machine zero on the right moves the marker to the page's top-right corner.
    r.originRight = 1;
    img = PaintBack(r);
    EXPECT_EQ(At(img, pg.X + pg.Width, pg.Y), Rgb(kOriginMarkerColor));
    EXPECT_NE(At(img, pg.X, pg.Y), Rgb(kOriginMarkerColor));

    // No shapes: no document marker in the frame.
    QImage frame = QtCanvasPainter::PaintFrame(r, img);
    EXPECT_EQ(frame, img);
}

TEST_F(Painter, GridGuideLinesAndRulers) {
    SPaintRequest r = Request();
    r.showGrid = 1;
    r.gridStep = 100.0;
    AttachLineArray guides;
    PushAttachLine(guides, 0, 450.0);
    r.guides = &guides;
    QImage img = PaintBack(r);
    const Rect& pg = r.page;
    int gx = pg.X + ToPixels(100.0 / r.zoom);
    int grey = 0;
    for (int y = pg.Y + 1; y < pg.Y + pg.Height; ++y) grey += At(img, gx, y) == Rgb(kGridColor);
    EXPECT_GT(grey, pg.Height / 4);  // dotted
    int guideX = pg.X + ToPixels(450.0 / r.zoom);
    int cyan = 0;
    for (int y = 0; y < r.clientH; ++y) cyan += At(img, guideX, y) == (kGuideLineArgb | 0xFF000000u);
    EXPECT_GT(cyan, 20);
    // Rulers: the strips and the corner in the ruler grey, the blue edge lines.
    EXPECT_EQ(At(img, 1, 1), Rgb(kRulerColor));
    EXPECT_EQ(At(img, 1, 300), Rgb(kRulerColor));
    EXPECT_EQ(At(img, 300, kRulerHeight - 1), Rgb(kRulerTextColor));
    EXPECT_EQ(At(img, kRulerWidth - 1, 300), Rgb(kRulerTextColor));
    // A labelled tick at the page's left edge reaches 10 pixels into the top strip.
    EXPECT_EQ(At(img, pg.X, kRulerHeight - 2), qRgb(0, 0, 0));
    EXPECT_EQ(At(img, pg.X, kRulerHeight - 10), qRgb(0, 0, 0));

    // A grid step of 0 or below draws nothing and returns.
    for (double step : {0.0, -1.0, 1e-300}) {
        r.gridStep = step;
        QImage plain = PaintBack(r);
        EXPECT_EQ(At(plain, gx, pg.Y + pg.Height / 2), Rgb(kPageColor)) << step;
    }
}

// The corner names the ruler unit inside its box, a pixel clear of each side, for both units.
TEST_F(Painter, RulerCornerHoldsItsUnitName) {
    for (int unit : {0, 1}) {
        SCOPED_TRACE(unit);
        SPaintRequest r = Request();
        r.rulerUnit = unit;
        const QImage img = PaintBack(r);
        int left = kRulerWidth, right = -1, inked = 0;
        for (int y = 0; y < kRulerHeight; ++y)
            for (int x = 0; x < kRulerWidth; ++x)
                if (At(img, x, y) != Rgb(kRulerColor)) {
                    ++inked;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_GT(inked, 10) << "the name is written";
        EXPECT_GE(left, 1);
        EXPECT_LE(right, kRulerWidth - 2);
    }
}

TEST_F(Painter, OverlayIsClippedAtTheRulers) {
    SPaintRequest r = Request();
    r.drawOverlay = [](SMemDC* mem) {
        auto* p = static_cast<QPainter*>(mem->dc->NativePainter());
        p->fillRect(0, 0, mem->cx, mem->cy, Qt::blue);
    };
    QImage back = PaintBack(r);
    QImage frame = QtCanvasPainter::PaintFrame(r, back);
    EXPECT_EQ(At(frame, 300, 300), qRgb(0, 0, 255));
    EXPECT_EQ(At(frame, 5, 300), At(back, 5, 300));  // left ruler untouched
    EXPECT_EQ(At(frame, 300, 5), At(back, 300, 5));  // top ruler untouched
    r.showRuler = 0;
    frame = QtCanvasPainter::PaintFrame(r, PaintBack(r));
    EXPECT_EQ(At(frame, 5, 300), qRgb(0, 0, 255));
}

TEST_F(Painter, ShapesThroughInkPanelAndHiddenLayers) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    AddRect(100, 100, 400, 300, kRed);
    SPaintRequest r = Request();
    r.showRuler = 0;
    r.drawShapes = [&](SDrawContext* ctx) { ink->DrawShapeList(list, ctx); };
    r.documentMarker = true;
    Point corner(r.page.X + ToPixels(100 / r.zoom), r.page.Y + ToPixels(100 / r.zoom));
    r.markerX = corner.X;
    r.markerY = corner.Y;
    QImage back = PaintBack(r);
    auto reddish = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 160 && qBlue(c) < 160; };
    int left = corner.X, midY = r.page.Y + ToPixels(250 / r.zoom);
    EXPECT_TRUE(reddish(At(back, left, midY)) || reddish(At(back, left - 1, midY)));
    EXPECT_EQ(At(back, left + 20, midY), Rgb(kPageColor));
    QImage frame = QtCanvasPainter::PaintFrame(r, back);
    EXPECT_EQ(At(frame, corner.X, corner.Y), Rgb(kDocumentMarkerColor));

    HiddenLayer layers(kRed);
    r.context.pLayers = &layers;
    back = PaintBack(r);
    EXPECT_EQ(At(back, left, midY), Rgb(kPageColor));
    EXPECT_EQ(At(back, left - 1, midY), Rgb(kPageColor));
}

using canvastest::PictureView;

// How two 32-bit pictures of one size differ, byte for byte: the pixels that differ outside the
// loose rectangle, and the largest difference of a colour channel inside it.
struct SDifference {
    int outside = 0;
    int largestInside = 0;
};
SDifference Compare(const QImage& a, const QImage& b, const QRect& loose) {
    SDifference d;
    for (int y = 0; y < a.height(); ++y) {
        auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] == rb[x]) continue;
            if (!loose.contains(x, y)) {
                ++d.outside;
                continue;
            }
            for (int shift : {0, 8, 16, 24})
                d.largestInside = std::max(
                    d.largestInside, std::abs(int((ra[x] >> shift) & 0xFF) - int((rb[x] >> shift) & 0xFF)));
        }
    }
    return d;
}

// The premultiplied back buffer holds, byte for byte, the picture a plain ARGB32 buffer gets: desk,
// page, grid, guide lines, shapes, rulers, and in the frame the overlays and the document marker.
// Pictures scaled with smoothing are the one exception: Qt filters them for premultiplied targets
// with its own rounding, a channel at most 3 levels off.
TEST_F(Painter, PremultipliedBufferHoldsThePlainPicture) {
    AddRect(100, 100, 400, 300, RGB(255, 0, 0));
    AddRect(20.3f, 40.7f, 3.1f, 2.2f, RGB(10, 200, 90));
    auto* ellipse = new CShapeVector();
    ellipse->SetShapeEllipse(RectF(300, 50, 250, 170));
    ellipse->SetColor(RGB(0, 0, 255));
    list->Add(ShapePtr(ellipse));
    auto* line = new CShapeVector();
    PointF pts[4] = {{600, 500}, {850.5f, 420.25f}, {700, 590}, {610, 450}};
    line->GetPath()->AddLines(pts, 4);
    line->SetColor(RGB(120, 60, 30));
    list->Add(ShapePtr(line));
    auto* picture = new vl::Image(4, 3, 32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) picture->SetPixelColor(x, y, vl::ImageColor(40 * x, 80 * y, 200, 255));
    picture->SetPixelColor(1, 1, vl::ImageColor(250, 10, 10, 128));
    auto* image = new CShapeImage();
    const RectF imageBox(650, 100, 120, 90);
    image->SetImage(picture, imageBox);
    list->Add(ShapePtr(image));

    AttachLineArray guides;
    PushAttachLine(guides, 0, 450.0);
    PushAttachLine(guides, 1, 123.0);
    for (double step : {30.0, 7.0}) {
        SPaintRequest r = Request();
        r.showGrid = 1;
        r.gridStep = step;
        r.guides = &guides;
        r.drawShapes = [&](SDrawContext* ctx) { ink->DrawShapeList(list, ctx); };
        r.drawOverlay = [](SMemDC* mem) {
            DrawDashedLine(mem, 50, 400, 600, 90, RGB(0, 0, 0));
            FillEllipseColor(mem, 200, 200, 31, 17, RGB(255, 128, 0));
            mem->dc->InvertLine(30, 60, 500, 420, 3);
            GraphicsPath band;
            PointF corners[4] = {{100, 100}, {400, 120}, {380, 300}, {90, 280}};
            band.AddLines(corners, 4);
            mem->dc->FillPath(band, 0x6000A0FFu);
            mem->dc->StrokePath(band, 0xC0FF0000u, 2.0f, true, true);
            SGdipText t;
            t.text = "Kerf 0.15";
            t.rect = RECT{300, 300, 420, 330};
            DrawGdipText(t, RGB(20, 20, 20), mem);
        };
        r.drawSelection = [](SMemDC* mem) { DrawSelectionFrame(mem, 120, 110, 260, 180); };
        r.documentMarker = true;
        r.markerX = r.page.X + ToPixels(20.3 / r.zoom);
        r.markerY = r.page.Y + ToPixels(40.7 / r.zoom);
        QRect scaledPicture(r.page.X + ToPixels(imageBox.X / r.zoom) - 2,
                            r.page.Y + ToPixels(imageBox.Y / r.zoom) - 2,
                            ToPixels(imageBox.Width / r.zoom) + 4, ToPixels(imageBox.Height / r.zoom) + 4);

        // The picture of a plain ARGB32 buffer, as the back buffer used to be.
        QImage plain = PaintBack(r, QImage::Format_ARGB32);
        QImage plainFrame = QtCanvasPainter::PaintFrame(r, plain);

        SBackBuffer back;
        PictureView view(r.clientW, r.clientH);
        QtCanvasPainter painter;
        painter.Paint(r, back, &view);
        ASSERT_EQ(back.width, plain.width());
        ASSERT_EQ(back.height, plain.height());
        QImage backImage(reinterpret_cast<const uchar*>(back.pixels.data()), back.width, back.height,
                         back.width * 4, kBackBufferFormat);
        SDifference d = Compare(backImage, plain, scaledPicture);
        EXPECT_EQ(d.outside, 0) << "step " << step;
        EXPECT_LE(d.largestInside, 3) << "step " << step;
        ASSERT_EQ(view.picture.format(), kBackBufferFormat);
        ASSERT_EQ(view.picture.size(), plainFrame.size());
        d = Compare(view.picture, plainFrame, scaledPicture);
        EXPECT_EQ(d.outside, 0) << "step " << step;
        EXPECT_LE(d.largestInside, 3) << "step " << step;
        // The frame has what the back buffer has not.
        EXPECT_GT(Compare(view.picture, backImage, QRect()).outside, 100) << "step " << step;

        // The overlay refresh over the premultiplied back buffer, shown and for the tests.
        SPaintRequest overlayOnly = r;
        overlayOnly.drawSelection = nullptr;
        overlayOnly.documentMarker = false;
        QImage plainOverlay = QtCanvasPainter::PaintFrame(overlayOnly, plain);
        painter.PaintOverlay(back, r.showRuler, r.drawOverlay, &view);
        for (const QImage& overlay :
             {view.picture, QtCanvasPainter::OverlayFrame(back, r.showRuler, r.drawOverlay)}) {
            d = Compare(overlay, plainOverlay, scaledPicture);
            EXPECT_EQ(d.outside, 0) << "step " << step;
            EXPECT_LE(d.largestInside, 3) << "step " << step;
        }
    }
}

// The dotted grid: every line, vertical or horizontal, dotted on every third pixel from its own
// start at the page's edge, grid lines at the rounded pixels of the step's multiples, one line a
// pixel at most; the page white elsewhere (border and origin marker aside).
TEST_F(Painter, GridDotsEveryThirdPixelOfEachLine) {
    for (double step : {100.0, 30.0, 7.0, 3.3, 0.7}) {
        SPaintRequest r = Request();
        r.showRuler = 0;
        r.showGrid = 1;
        r.gridStep = step;
        QImage img = PaintBack(r);
        const Rect& pg = r.page;
        std::set<int> columns, rows;
        for (int i = 1; i * step < r.canvasW; ++i) columns.insert(pg.X + ToPixels(i * step / r.zoom));
        for (int i = 1; i * step < r.canvasH; ++i) rows.insert(pg.Y + ToPixels(i * step / r.zoom));
        QRect marker(pg.X - kMarkerSize / 2, pg.Y - kMarkerSize / 2, kMarkerSize, kMarkerSize);
        int wrong = 0;
        for (int y = pg.Y + 1; y < pg.Y + pg.Height; ++y) {
            for (int x = pg.X + 1; x < pg.X + pg.Width; ++x) {
                if (marker.contains(x, y)) continue;
                bool dot =
                    (columns.count(x) && (y - pg.Y) % 3 == 0) || (rows.count(y) && (x - pg.X) % 3 == 0);
                wrong += At(img, x, y) != Rgb(dot ? kGridColor : kPageColor);
            }
        }
        EXPECT_EQ(wrong, 0) << "step " << step;
    }
}

TEST(Thumbnail, ScaleAndPlacement) {
    SThumbnailPlacement p = PlaceThumbnail(RectF(0, 0, 100, 50), 76, 76);
    ASSERT_TRUE(p.ok);
    EXPECT_DOUBLE_EQ(p.scale, 100.0 / 72.0);
    EXPECT_EQ(p.originX, 2);
    EXPECT_EQ(p.originY, 20);  // (76 - 36) / 2: centred vertically
    p = PlaceThumbnail(RectF(10, 10, 0, 0), 76, 76);
    EXPECT_FALSE(p.ok);
    EXPECT_FALSE(PlaceThumbnail(RectF(0, 0, 10, 10), 3, 3).ok);
}

TEST_F(Painter, ThumbnailFiles) {
    vltest::TempDir dir;
    QtCanvasPainter painter;
    // An empty design (or one of no extent) gives the background only.
    ASSERT_EQ(painter.RenderListToBitmap(ink, list, dir / "empty.bmp", 0xF0F0F0, 76, 76), 1);
    QImage empty(QString::fromStdString(dir / "empty.bmp"));
    ASSERT_EQ(empty.size(), QSize(76, 76));
    EXPECT_EQ(At(empty, 38, 38), qRgb(0xF0, 0xF0, 0xF0));
    AddRect(0, 0, 100, 50, RGB(0, 0, 0));
    ASSERT_EQ(painter.RenderListToBitmap(ink, list, dir / "thumb.png", 0xF0F0F0, 76, 76), 1);
    QImage thumb(QString::fromStdString(dir / "thumb.png"));
    ASSERT_FALSE(thumb.isNull());
    // The drawing's left edge at x = 2, its top at y = 20; nothing above it.
    EXPECT_LT(qGray(At(thumb, 2, 38)), 160);
    EXPECT_EQ(At(thumb, 38, 10), qRgb(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(painter.RenderListToBitmap(ink, list, dir / "x.bmp", 0, 0, 76), 0);
}

TEST(PaperSize, Table) {
    struct Case {
        int index;
        float w, h;
    } cases[] = {{0, 297, 420}, {1, 210, 297}, {2, 148, 210}, {3, 250, 354},
                 {4, 182, 257}, {7, 210, 297}, {-1, 210, 297}};
    for (const Case& c : cases) {
        SizeF s = GetPaperSize(c.index);
        EXPECT_EQ(s.Width, c.w) << c.index;
        EXPECT_EQ(s.Height, c.h) << c.index;
    }
}

}  // namespace
