// Painting what the screen can show: a drawing of 2,000,000 segments (dense traced outlines and
// sub-pixel specks) against the 20,000-shape document of the paint benchmark, both at fit zoom in
// a 1920 x 1080 back buffer through the real InkPanel, in turns, best of the rounds. A repaint at
// the same zoom reuses the view paths; the first paint at a new zoom (a wheel step) builds them
// from the exact outlines, and is timed too, for both documents alike.
//
//   bench_canvas_paint_lod [rounds]
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "BenchTiming.h"
#include "LoadInkPanel.h"
#include "PaintDocs.h"
#include "canvas/core/view/ViewGeometry.h"
#include "canvas/view/QtCanvasPainter.h"
#include "common/PluginLoader.h"
#include "platform/DynLib.h"

using namespace canvas;

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    auto* ink = vlbench::LoadBuildInkPanel();
    if (!ink) return 1;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    ShapeListPtr doc20k = NewShapeList();
    ShapeListPtr dense = NewShapeList();
    vlbench::AddPaintDocument20k(doc20k.get());
    const long segments = vlbench::AddPaintDocumentDense(dense.get());

    SViewState v;
    v.clientW = 1920;
    v.clientH = 1080;
    FitCanvas(v);
    auto request = [&](CShapeList* list, double zoom) {
        SPaintRequest r;
        r.clientW = v.clientW;
        r.clientH = v.clientH;
        r.page = PageRect(v);
        r.zoom = zoom;
        r.showGrid = 1;
        r.drawShapes = [ink, list](SDrawContext* ctx) { ink->DrawShapeList(list, ctx); };
        return r;
    };
    QImage back(v.clientW, v.clientH, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&](CShapeList* list, double zoom) {
        QtCanvasPainter::PaintBack(request(list, zoom), back);
    };

    // Repaints at fit zoom, the two documents in turns.
    double warm20k = 1e300, warmDense = 1e300;
    paint(doc20k.get(), v.zoom);
    paint(dense.get(), v.zoom);
    for (int i = 0; i < rounds; ++i) {
        warm20k = std::min(warm20k, vlbench::BestOf(1, [&] { paint(doc20k.get(), v.zoom); }));
        warmDense = std::min(warmDense, vlbench::BestOf(1, [&] { paint(dense.get(), v.zoom); }));
    }
    // First paints at a zoom not drawn before (a hair off fit zoom, new every time).
    double cold20k = 1e300, coldDense = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const double zoom = v.zoom * (1.0 + 1e-4 * (i + 1));
        cold20k = std::min(cold20k, vlbench::BestOf(1, [&] { paint(doc20k.get(), zoom); }));
        coldDense = std::min(coldDense, vlbench::BestOf(1, [&] { paint(dense.get(), zoom); }));
    }
    std::printf("fit zoom %.4f mm/px, 1920x1080, best of %d\n", v.zoom, rounds);
    std::printf("repaint:        %ld segments in %d shapes %.2f ms, 20000 shapes %.2f ms, ratio %.2f\n",
                segments, dense->GetCount(), warmDense, warm20k, warmDense / warm20k);
    std::printf("first at zoom:  %ld segments in %d shapes %.2f ms, 20000 shapes %.2f ms, ratio %.2f\n",
                segments, dense->GetCount(), coldDense, cold20k, coldDense / cold20k);
    std::printf("RATIO paint-lod %.2f <=2\n", warmDense / warm20k);
    std::printf("RATIO paint-lod-new-zoom %.2f <=2\n", coldDense / cold20k);
    dense.reset();
    doc20k.reset();
    UnloadInterface(ink);
    return 0;
}
