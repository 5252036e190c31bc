// InkPanel's pictures: converted once and, drawn at half their size or less, drawn from a copy
// halved as often as it stays at least the size on screen. The picture on screen is the one drawn
// straight from the full picture at every zoom and turn (to within a few levels per channel on a
// smooth picture), in the canvas view and in plain draws alike, and a change of the picture
// shows in the next paint.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <string>

#include "InkPanelFixture.h"
#include "common/PluginLoader.h"
#include "interfaces/InkPanelApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/image/Image.h"
#include "support/TestSupport.h"

namespace {

constexpr int kPaperW = 320, kPaperH = 240;

struct STurnedView {
    double scale;  // mm per pixel
    double turn;   // degrees the shape is turned about its centre
};

SDrawContext Context(QPainter* p, double scale, bool plain) {
    SDrawContext ctx{};
    ctx.pDC = p;
    ctx.nOriginX = 12;
    ctx.nOriginY = 9;
    ctx.dScale = scale;
    ctx.nWidth = kPaperW;
    ctx.nHeight = kPaperH;
    ctx.bPlain = plain ? 1 : 0;
    return ctx;
}

QImage Paper() {
    QImage img(kPaperW, kPaperH, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(250, 248, 240));
    return img;
}

// Through the panel: the canvas view's list, or a single plain draw.
QImage Paint(CInkPanelApi* ink, CShapeList* list, double scale, bool plain = false) {
    QImage img = Paper();
    QPainter p(&img);
    SDrawContext ctx = Context(&p, scale, plain);
    if (plain)
        ink->DrawShape(list->GetShape(0), &ctx);
    else
        ink->DrawShapeList(list, &ctx);
    p.end();
    return img;
}

// The picture drawn straight from full size, every pixel converted, as the panel first drew it.
QImage PaintDirect(CShapeImage* shape, double scale) {
    QImage img = Paper();
    const vl::Image& src = *shape->GetImage();
    QImage full(src.GetWidth(), src.GetHeight(), QImage::Format_ARGB32);
    for (int y = 0; y < src.GetHeight(); ++y)
        for (int x = 0; x < src.GetWidth(); ++x) {
            vl::ImageColor c = src.GetPixelColor(x, y);
            full.setPixel(x, y, qRgba(c.r, c.g, c.b, c.a));
        }
    PointF c[4];
    shape->GetCorners(c);
    auto at = [&](const PointF& q) { return QPointF(12 + q.X / scale, 9 + q.Y / scale); };
    const QPointF tl = at(c[0]), tr = at(c[1]), bl = at(c[3]);
    const double w = src.GetWidth(), h = src.GetHeight();
    QPainter p(&img);
    p.setTransform(QTransform((tr.x() - tl.x()) / w, (tr.y() - tl.y()) / w, (bl.x() - tl.x()) / h,
                              (bl.y() - tl.y()) / h, tl.x(), tl.y()));
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QPointF(0, 0), full);
    p.end();
    return img;
}

// The largest difference of any channel of any pixel.
int MaxDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < kPaperH; ++y)
        for (int x = 0; x < kPaperW; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// A smooth picture (gradients and a soft spot) of w x h pixels at bpp; at 32 bits part of it is
// see-through.
vl::Image* SmoothPicture(int w, int h, int bpp) {
    auto* im = new vl::Image(w, h, bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x - w * 0.6, dy = y - h * 0.4;
            const double spot = std::exp(-(dx * dx + dy * dy) / (2.0 * (w * 0.15) * (w * 0.15)));
            const auto r = static_cast<uint8_t>(255.0 * x / w);
            const auto g = static_cast<uint8_t>(std::min(255.0, 60 + 180 * spot));
            const auto b = static_cast<uint8_t>(255.0 * y / h);
            const auto a = static_cast<uint8_t>(bpp == 32 ? 255 - 150.0 * x / w : 255);
            im->SetPixelColor(x, y, vl::ImageColor(r, g, b, a));
        }
    return im;
}

class ImagePaint : public canvastest::InkPanelFixture {
protected:
    CShapeImage* AddPicture(vl::Image* picture, const RectF& box) {
        auto* shape = new CShapeImage();
        shape->SetImage(picture, box);
        list->Add(ShapePtr(shape));
        return shape;
    }
};

// 24-bit, see-through 32-bit and paletted grey pictures, straight and turned, at full size, a
// little below (drawn as they are) and at a half, a third and a tenth of it (drawn from halved
// copies): the picture of the canvas view and of a plain draw is the direct one.
TEST_F(ImagePaint, HalvedCopiesShowWhatTheFullPictureShows) {
    const STurnedView views[] = {{0.25, 0}, {0.4, 0}, {0.5, 0}, {0.8, 0}, {2.5, 0}, {0.55, 30}, {1.3, -75}};
    for (int bpp : {24, 32, 8}) {
        list = NewShapeList();
        CShapeImage* shape = AddPicture(SmoothPicture(240, 180, bpp), RectF(5, 4, 60, 45));
        double turned = 0;
        for (const STurnedView& v : views) {
            if (v.turn != turned) {
                const RectF box = shape->GetRect(0);
                shape->Rotate(v.turn - turned, PointF(box.X + box.Width / 2, box.Y + box.Height / 2));
                turned = v.turn;
            }
            const std::string what = std::to_string(bpp) + " bits at " + std::to_string(v.scale) +
                                     " mm/px, turned " + std::to_string(v.turn);
            const QImage direct = PaintDirect(shape, v.scale);
            const QImage canvas = Paint(ink, list.get(), v.scale);
            ASSERT_GT(MaxDifference(direct, Paper()), 100) << what << ": the picture is drawn";
            // At a quarter of a millimetre per pixel the picture is drawn at its own size; smaller,
            // the halved copies hold the means of the pixels where the direct draw samples a few
            // (at a tenth of the size the soft spot's peak comes out a few levels lower).
            EXPECT_LE(MaxDifference(canvas, direct), v.scale <= 0.25 ? 1 : 8) << what;
            // Again from the cache, and as a plain draw.
            EXPECT_EQ(Paint(ink, list.get(), v.scale), canvas) << what;
            EXPECT_EQ(Paint(ink, list.get(), v.scale, true), canvas) << what;
        }
    }
}

// A reduced picture is drawn again from its pixels on screen while it stays where it was within a
// pixel: moved by a part of a pixel, by whole pixels, or turned, it shows what a panel that never
// drew it shows there.
TEST_F(ImagePaint, AMovedPictureShowsWhereItIsNow) {
    constexpr double kScale = 0.9;  // mm per pixel: drawn at about a third of its size
    list = NewShapeList();
    CShapeImage* shape = AddPicture(SmoothPicture(240, 180, 24), RectF(5, 4, 60, 45));
    const auto moves = {+[](CShapeImage& s) { s.Offset(0.3 * kScale, 0.6 * kScale); },
                        +[](CShapeImage& s) { s.Offset(2 * kScale, -3 * kScale); },
                        +[](CShapeImage& s) { s.Rotate(10, PointF(30, 25)); }};
    for (auto move : moves) {
        const QImage before = Paint(ink, list.get(), kScale);
        EXPECT_EQ(Paint(ink, list.get(), kScale), before);
        move(*shape);
        const QImage after = Paint(ink, list.get(), kScale);
        EXPECT_GT(MaxDifference(after, before), 0);
        auto* fresh = FreshPanel();
        EXPECT_EQ(after, Paint(fresh, list.get(), kScale));
        UnloadInterface(fresh);
    }
}

// Pixels written through the rows, a resample and a colour operation on the shape's picture
// show in the next paint, at full size and halved: the picture a panel that has never drawn it
// draws.
TEST_F(ImagePaint, AChangedPictureShowsInTheNextPaint) {
    for (double scale : {0.25, 0.9}) {
        list = NewShapeList();
        CShapeImage* shape = AddPicture(SmoothPicture(160, 120, 24), RectF(5, 4, 60, 45));
        const auto changes = {+[](vl::Image& im) {
                                  for (int y = 20; y < 60; ++y)
                                      std::fill_n(im.GetBits(y) + 60, 120, uint8_t(0));  // 40 black pixels
                              },
                              +[](vl::Image& im) { im.Resample(40, 30, vl::ResampleMode::Nearest); },
                              +[](vl::Image& im) { im.Negative(); }};
        for (auto change : changes) {
            const QImage before = Paint(ink, list.get(), scale);
            change(*shape->GetImage());
            const QImage after = Paint(ink, list.get(), scale);
            EXPECT_GT(MaxDifference(after, before), 20) << scale;
            // What a panel that never drew the picture before draws.
            auto* fresh = FreshPanel();
            EXPECT_EQ(after, Paint(fresh, list.get(), scale)) << scale;
            UnloadInterface(fresh);
        }
    }
}

}  // namespace
