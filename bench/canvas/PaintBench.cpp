// Painting a 20,000-shape document at fit zoom into a 1920 x 1080 back buffer: frames per second
// of the full repaint (back buffer through the real InkPanel, then the frame with its overlays).
#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "canvas/core/view/ViewGeometry.h"
#include "canvas/view/QtCanvasPainter.h"
#include "common/PluginLoader.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"

using namespace canvas;

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    vl::SetProgramFolder(VL_BIN_DIR "/");
    auto* ink = LoadInterfaceAs<CInkPanelApi>("InkPanel.dll", true);
    if (!ink) {
        std::fprintf(stderr, "InkPanel not found in %s\n", VL_BIN_DIR);
        return 1;
    }
    // 20,000 shapes over a 900 x 600 mm page: rectangles, ellipses and short polylines.
    CShapeList* list = CShapeList::New();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, 880), py(0, 580), size(2, 20);
    for (int i = 0; i < 20000; ++i) {
        auto* s = new CShapeVector();
        float x = px(rng), y = py(rng), w = size(rng), h = size(rng);
        if (i % 3 == 0) {
            s->SetShapeRect(RectF(x, y, w, h));
        } else if (i % 3 == 1) {
            s->SetShapeEllipse(RectF(x, y, w, h));
        } else {
            PointF pts[5] = {
                {x, y}, {x + w, y + h / 3}, {x + w / 2, y + h}, {x, y + h / 2}, {x + w / 3, y + h / 4}};
            s->GetPath()->AddLines(pts, 5);
        }
        s->SetColor(RGB((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
        list->AddTail(s);
    }

    SViewState v;
    v.clientW = 1920;
    v.clientH = 1080;
    FitCanvas(v);
    SPaintRequest r;
    r.clientW = v.clientW;
    r.clientH = v.clientH;
    r.page = PageRect(v);
    r.zoom = v.zoom;
    r.showGrid = 1;
    r.drawShapes = [&](SDrawContext* ctx) { ink->DrawShapeList(list, ctx); };
    r.documentMarker = true;

    QImage back(r.clientW, r.clientH, QImage::Format_ARGB32);
    QtCanvasPainter::PaintBack(r, back);  // warm-up
    const int frames = argc > 1 ? std::atoi(argv[1]) : 20;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        QtCanvasPainter::PaintBack(r, back);
        QImage frame = QtCanvasPainter::PaintFrame(r, back);
        (void)frame;
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("20000 shapes, 1920x1080, zoom %.4f mm/px: %d frames in %.3f s, %.2f frames per second\n",
                r.zoom, frames, s, frames / s);
    list->DeleteAll();
    CShapeList::Release(list);
    UnloadInterface(ink);
    return 0;
}
