// Painting a page that holds one 4000 x 3000 photo, at fit zoom in a 1920 x 1080 back buffer
// through the real InkPanel (desk, page, grid and the photo), against the same repaint without
// the photo followed by QPainter drawing a copy of the photo already scaled to its size on screen.
// The pictures are checked alike first (the photo's pixels within a few levels on average), then
// both run in turns, best of the rounds. The first paint (the picture converted and reduced) is
// printed too.
//
//   bench_canvas_paint_photo [rounds]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "BenchTiming.h"
#include "LoadInkPanel.h"
#include "canvas/core/view/ViewGeometry.h"
#include "canvas/view/QtCanvasPainter.h"
#include "common/PluginLoader.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/image/Image.h"

using namespace canvas;

namespace {

constexpr int kPhotoW = 4000, kPhotoH = 3000;

// A photo-like 24-bit picture: soft gradients, blobs and a fine texture.
vl::Image* MakePhoto() {
    auto* im = new vl::Image(kPhotoW, kPhotoH, 24);
    for (int y = 0; y < kPhotoH; ++y) {
        uint8_t* row = im->GetBits(y);
        for (int x = 0; x < kPhotoW; ++x, row += 3) {
            const double u = x / double(kPhotoW), v = y / double(kPhotoH);
            const double blob = 0.5 + 0.5 * std::sin(u * 17.0) * std::cos(v * 11.0);
            const double fine = 8.0 * std::sin(x * 0.9) * std::sin(y * 0.7);
            row[0] = static_cast<uint8_t>(std::clamp(40 + 180 * v + fine, 0.0, 255.0));
            row[1] = static_cast<uint8_t>(std::clamp(30 + 200 * blob + fine, 0.0, 255.0));
            row[2] = static_cast<uint8_t>(std::clamp(220 - 160 * u + fine, 0.0, 255.0));
        }
    }
    return im;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    auto* ink = vlbench::LoadBuildInkPanel();
    if (!ink) return 1;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    ShapeListPtr page = NewShapeList();
    ShapeListPtr empty = NewShapeList();
    const RectF box(50, 0, 800, 600);
    auto* photo = new CShapeImage();
    photo->SetImage(MakePhoto(), box);
    page->Add(ShapePtr(photo));

    SViewState v;
    v.clientW = 1920;
    v.clientH = 1080;
    FitCanvas(v);
    auto request = [&](CShapeList* list) {
        SPaintRequest r;
        r.clientW = v.clientW;
        r.clientH = v.clientH;
        r.page = PageRect(v);
        r.zoom = v.zoom;
        r.showGrid = 1;
        r.drawShapes = [ink, list](SDrawContext* ctx) { ink->DrawShapeList(list, ctx); };
        return r;
    };
    QImage back(v.clientW, v.clientH, QImage::Format_ARGB32_Premultiplied);
    // The peer's photo: scaled once to the pixels it covers on screen.
    const Rect page0 = PageRect(v);
    const QRectF onScreen(page0.X + box.X / v.zoom, page0.Y + box.Y / v.zoom, box.Width / v.zoom,
                          box.Height / v.zoom);
    const QRect target = onScreen.toAlignedRect();
    QImage full(kPhotoW, kPhotoH, QImage::Format_RGB32);
    for (int y = 0; y < kPhotoH; ++y) {
        const uint8_t* s = photo->GetImage()->GetBits(y);
        auto* d = reinterpret_cast<QRgb*>(full.scanLine(y));
        for (int x = 0; x < kPhotoW; ++x, s += 3) d[x] = qRgb(s[2], s[1], s[0]);
    }
    const QImage scaled =
        full.scaled(target.width(), target.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    full = QImage();
    auto paintPeer = [&] {
        QtCanvasPainter::PaintBack(request(empty.get()), back);
        QPainter p(&back);
        p.drawImage(target.topLeft(), scaled);
    };
    auto paintProject = [&] { QtCanvasPainter::PaintBack(request(page.get()), back); };

    const double first = vlbench::BestOf(1, paintProject);
    const QImage project = back.copy();
    paintPeer();
    const QImage peer = back.copy();
    // Alike inside the photo (a pixel in from its edges, which the two place to within a pixel).
    const QRect inner = target.adjusted(2, 2, -2, -2).intersected(QRect(0, 0, v.clientW, v.clientH));
    double sum = 0;
    long n = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QRgb a = project.pixel(x, y), b = peer.pixel(x, y);
            sum +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            ++n;
        }
    const double mean = n ? sum / (3.0 * n) : 1e9;
    if (n < 100000 || !(mean <= 3.0)) {
        std::printf("pictures differ: %.2f levels per channel on average over %ld pixels\n", mean, n);
        return 1;
    }

    double mine = 1e300, plain = 1e300, bare = 1e300;
    for (int i = 0; i < rounds; ++i) {
        mine = std::min(mine, vlbench::BestOf(1, paintProject));
        plain = std::min(plain, vlbench::BestOf(1, paintPeer));
        bare = std::min(bare,
                        vlbench::BestOf(1, [&] { QtCanvasPainter::PaintBack(request(empty.get()), back); }));
    }
    std::printf("%dx%d photo at fit zoom %.4f mm/px (%dx%d on screen), 1920x1080, best of %d\n", kPhotoW,
                kPhotoH, v.zoom, target.width(), target.height(), rounds);
    std::printf(
        "repaint %.2f ms (first paint %.2f ms); without the photo %.2f ms; with a pre-scaled copy %.2f ms; "
        "pictures differ by %.2f levels on average\n",
        mine, first, bare, plain, mean);
    std::printf("RATIO paint-photo %.2f <=2\n", mine / plain);
    page.reset();
    empty.reset();
    UnloadInterface(ink);
    return 0;
}
