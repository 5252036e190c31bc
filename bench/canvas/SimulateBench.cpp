// The simulation and the print preview under load: stepping a 100,000-segment job through the
// run's steps into the drawing area's image, and one preview sheet of a 20,000-shape drawing.
// Each prints a RATIO line: the measured cost against its goal.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "LoadInkPanel.h"
#include "canvas/core/commands/PrintLayout.h"
#include "canvas/core/job/SimulateModel.h"
#include "common/PluginLoader.h"
#include "interfaces/InkPanelApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"

using namespace canvas;

namespace {

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct ImageSink : ISimSink {
    explicit ImageSink(QImage& target) : image(target), painter(&target) {}
    void Pixel(int x, int y) override {
        if (image.rect().contains(x, y)) image.setPixel(x, y, 0xFF000000u);
    }
    void Line(int x0, int y0, int x1, int y1) override { painter.drawLine(x0, y0, x1, y1); }
    QImage& image;
    QPainter painter;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);

    // 100,000 segments in 1,000 paths of 100 over 600 x 400 mm.
    SPathGroup* ring = nullptr;
    SPathGroup* group = NewPathGroup();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> px(0, 600), py(0, 400), step(-3, 3);
    for (int p = 0; p < 1000; ++p) {
        SPath* path = NewPath();
        double x = px(rng), y = py(rng);
        for (int s = 0; s < 100; ++s) {
            double nx = std::clamp(x + step(rng), 0.0, 600.0), ny = std::clamp(y + step(rng), 0.0, 400.0);
            AddLineSegment(path, x, y, nx, ny);
            x = nx;
            y = ny;
        }
        AppendPath(&group->paths, path);
    }
    AppendPathGroup(&ring, group);
    QImage area(1600, 1000, QImage::Format_RGB32);
    area.fill(Qt::white);
    const SSimFit fit = FitSimulation(true, 600, 400, 0, 0, area.width(), area.height());
    const SSimStats stats = ComputeSimStats(ring, fit.pixelsPerMm);
    CSimRun run(ring, fit, stats.totalPixels, [](COLORREF) { return ESimDraw::kCut; });
    long steps = 0;
    CSimRun::SStep st;
    auto t0 = std::chrono::steady_clock::now();
    {
        ImageSink sink(area);  // its painter ends before the pages paint the same image
        while (run.Next(sink, st)) ++steps;
    }
    const double simS = Seconds(t0);
    const double perStepMs = simS * 1000.0 / std::max(1L, steps);
    std::printf("simulation: %ld steps of 100000 segments in %.3f s, %.5f ms a step\n", steps, simS,
                perStepMs);
    // A step must cost well under the fastest pace (1.1 ms) so the timer keeps the pace.
    std::printf("RATIO sim_step_vs_fastest_pace %.5f 0.05\n", perStepMs / SimStepWaitMs(100));
    FreePathGroupRing(&ring);

    auto* ink = vlbench::LoadBuildInkPanel();
    if (!ink) return 1;
    CShapeList* list = CShapeList::New();
    std::uniform_real_distribution<float> sx(0, 880), sy(0, 580), size(2, 20);
    for (int i = 0; i < 20000; ++i) {
        auto* s = new CShapeVector();
        if (i % 2)
            s->SetShapeRect(RectF(sx(rng), sy(rng), size(rng), size(rng)));
        else
            s->SetShapeEllipse(RectF(sx(rng), sy(rng), size(rng), size(rng)));
        list->Add(ShapePtr(s));
    }
    // The preview sheet (A4, turned, 1600 x 1000 client) against a whole-view paint of the
    // same list at fit zoom in the same buffer.
    const RectF box = list->GetRect(0);
    SPrintSettings settings;
    const SPrintLayout layout = ComputePrintLayout(box.Width, box.Height, settings);
    const SSheetGeometry g = PreviewGeometry(area.width(), area.height(), layout, settings.margin);
    auto paint = [&](double scale, int left, int top, int w, int h, bool clip) {
        QPainter p(&area);
        if (clip) p.setClipRect(left, top, w, h);
        SDrawContext ctx{};
        ctx.pDC = &p;
        ctx.nOriginX = left;
        ctx.nOriginY = top;
        ctx.dScale = scale;
        ctx.nLeft = left;
        ctx.nTop = top;
        ctx.nWidth = w;
        ctx.nHeight = h;
        ctx.bPlain = 1;
        ShapeListPtr clone = list->Clone();  // the page works on a clone, as printing does
        ink->DrawShapeList(clone.get(), &ctx);
    };
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        paint(g.scale, g.printable.left, g.printable.top, g.printable.Width(), g.printable.Height(), true);
    const double pageS = Seconds(t0) / rounds;
    const double fitScale = std::max(box.Width / area.width(), box.Height / area.height());
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) paint(fitScale, 0, 0, area.width(), area.height(), false);
    const double viewS = Seconds(t0) / rounds;
    std::printf("preview sheet of 20000 shapes: %.3f s; whole view: %.3f s\n", pageS, viewS);
    std::printf("RATIO preview_page_vs_view_paint %.3f 1.5\n", pageS / viewS);
    list->DeleteAll();
    CShapeList::Release(list);
    UnloadInterface(ink);
    return 0;
}
