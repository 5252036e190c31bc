// A move drag of the selection over a document of 20,000 shapes: the time of one mouse move
// (the overlay refresh: back buffer copy, frame, snap guides) against one full repaint of the
// same view through the real InkPanel. Prints RATIO <row> <measured ratio> <goal>.

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "BenchTiming.h"
#include "InkPanelHost.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/view/QtCanvasPainter.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"

using Clock = std::chrono::steady_clock;

namespace {

using vlbench::BenchView;

CShapeList* MakeShapes(int n) {
    CShapeList* list = CShapeList::New();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> px(0, 880), py(0, 580), size(2, 15);
    for (int i = 0; i < n; ++i) {
        auto* s = new CShapeVector();
        RectF r(px(rng), py(rng), size(rng), size(rng));
        if (i % 2)
            s->SetShapeRect(r);
        else
            s->SetShapeEllipse(r);
        s->Select(i < 20 ? TRUE : FALSE);
        list->Add(ShapePtr(s));
    }
    return list;
}

int Bench() {
    const int n = 20000;
    BenchView view;
    canvas::CCanvas doc(canvas::Module());
    doc.SetWnd(&view);
    doc.ExecCommand(CANVAS_CMD_FIT_CANVAS, nullptr);
    doc.Document().CommitShapeList(ShapeListPtr(MakeShapes(n)), FALSE);
    doc.Viewport().Redraw();
    doc.Viewport().Frames().Finish();

    // A full repaint to the picture presented (a worker that paints the shapes of a larger
    // document is waited for).
    const int redraws = 5;
    auto t0 = Clock::now();
    for (int i = 0; i < redraws; ++i) {
        doc.Viewport().Redraw();
        doc.Viewport().Frames().Finish();
    }
    const double redraw = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / redraws;

    RectF sel = doc.Document().GetShapes()->GetSelectedRect();
    Point start = doc.Viewport().MmToPixelPoint(sel.X + sel.Width / 2, sel.Y + sel.Height / 2);
    const int countBefore = doc.Viewport().GetRedrawCount();
    doc.OnMouse(MOUSE_LBUTTON_DOWN, 0, start.X, start.Y);
    const int moves = 40;
    t0 = Clock::now();
    for (int i = 1; i <= moves; ++i) doc.OnMouse(MOUSE_MOVE, 0, start.X + 3 * i, start.Y + 2 * i);
    const double move = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / moves;
    const bool repainted = doc.Viewport().GetRedrawCount() != countBefore;
    doc.OnMouse(MOUSE_LBUTTON_UP, 0, start.X + 3 * moves, start.Y + 2 * moves);
    if (repainted) {
        std::printf("a mouse move repainted the document; no timing\n");
        return 1;
    }
    std::printf("move drag over %d shapes: %.2f ms a mouse move, %.1f ms a full repaint\n", n, move, redraw);
    std::printf("RATIO canvas_move_drag_20000 %.3f 0.1\n", move / redraw);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vlbench::RunWithInkPanelOnly("vl_dragbench", [] { return Bench(); });
}
