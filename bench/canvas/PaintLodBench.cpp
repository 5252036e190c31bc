// Painting what the screen can show: a drawing of 2,000,000 segments (dense traced outlines and
// sub-pixel specks) against the 20,000-shape document of the paint benchmark, both in a 1920 x 1080
// back buffer through the real InkPanel, in turns, best of the rounds.
// - paint-lod: a repaint at fit zoom (the view paths are kept from the frame before).
// - paint-lod-new-zoom: the first paint after a wheel step from fit zoom (1.5 times out, or in),
//   at a zoom the panel has not drawn before: each round takes a panel of its own that has drawn
//   both documents at fit zoom only. The row sums the best step out and the best step in.
// Each picture at a new zoom is checked first: it equals the picture a panel drawing for the first
// time makes at that zoom.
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
    // A wheel step from fit zoom on a panel that has drawn fit zoom only: out on even rounds, in
    // on odd ones.
    double out20k = 1e300, outDense = 1e300, in20k = 1e300, inDense = 1e300;
    bool same = true;
    for (int i = 0; i < std::max(2, rounds); ++i) {
        auto* fresh = vlbench::LoadBuildInkPanel();
        if (!fresh) return 1;
        std::swap(ink, fresh);
        paint(doc20k.get(), v.zoom);
        paint(dense.get(), v.zoom);
        const bool out = i % 2 == 0;
        const double zoom = out ? v.zoom * 1.5 : v.zoom / 1.5;
        const double t20k = vlbench::BestOf(1, [&] { paint(doc20k.get(), zoom); });
        const QImage picture20k = back.copy();
        const double tDense = vlbench::BestOf(1, [&] { paint(dense.get(), zoom); });
        const QImage pictureDense = back.copy();
        std::swap(ink, fresh);
        UnloadInterface(fresh);
        if (i < 2) {
            // The answer: what a panel drawing for the first time shows at that zoom.
            auto* first = vlbench::LoadBuildInkPanel();
            std::swap(ink, first);
            paint(doc20k.get(), zoom);
            same = same && back == picture20k;
            paint(dense.get(), zoom);
            same = same && back == pictureDense;
            std::swap(ink, first);
            UnloadInterface(first);
        }
        (out ? out20k : in20k) = std::min(out ? out20k : in20k, t20k);
        (out ? outDense : inDense) = std::min(out ? outDense : inDense, tDense);
    }
    if (!same) {
        std::printf("a picture at a new zoom differs from a first-time panel's; no timing\n");
        return 1;
    }
    std::printf("fit zoom %.4f mm/px, 1920x1080, best of %d\n", v.zoom, rounds);
    std::printf("repaint:        %ld segments in %d shapes %.2f ms, 20000 shapes %.2f ms, ratio %.2f\n",
                segments, dense->GetCount(), warmDense, warm20k, warmDense / warm20k);
    std::printf("new zoom, out:  %ld segments %.2f ms, 20000 shapes %.2f ms\n", segments, outDense, out20k);
    std::printf("new zoom, in:   %ld segments %.2f ms, 20000 shapes %.2f ms\n", segments, inDense, in20k);
    std::printf("RATIO paint-lod %.2f <=2\n", warmDense / warm20k);
    std::printf("RATIO paint-lod-new-zoom %.2f <=1.5\n", (outDense + inDense) / (out20k + in20k));
    dense.reset();
    doc20k.reset();
    UnloadInterface(ink);
    return 0;
}
