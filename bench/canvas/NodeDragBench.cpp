// A node drag on one selected shape of 20,000 points (a closed curve of Bezier pieces): the time of
// one mouse move of the drag (the overlay refresh: back buffer copy, every node's dot and handle
// line, the dragged path's preview) against one full repaint of the same view with the same tool
// through the real InkPanel. The answer is checked first: the moves repaint nothing and the release
// leaves one undo step with the dragged point moved. Prints RATIO <row> <measured ratio> <goal>.

#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "InkPanelHost.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/document/UndoHistory.h"
#include "canvas/view/QtCanvasPainter.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"

using Clock = std::chrono::steady_clock;

namespace {

using vlbench::BenchView;

using vlbench::BestOf;

// A wavy ring of `pieces` Bezier pieces around (450, 300): 1 + 3 * pieces points.
GraphicsPath WavyRing(int pieces) {
    const double pi = std::acos(-1.0);
    auto at = [&](double t) {
        double a = 2 * pi * t, r = 250 + 20 * std::sin(40 * a);
        return PointF(static_cast<float>(450 + r * std::cos(a)), static_cast<float>(300 + r * std::sin(a)));
    };
    std::vector<PointF> pts{at(0)};
    for (int i = 0; i < pieces; ++i) {
        double t0 = double(i) / pieces, t1 = double(i + 1) / pieces;
        pts.push_back(at(t0 + (t1 - t0) / 3));
        pts.push_back(at(t0 + 2 * (t1 - t0) / 3));
        pts.push_back(i + 1 == pieces ? pts[0] : at(t1));
    }
    GraphicsPath path;
    path.AddBeziers(pts.data(), static_cast<int>(pts.size()));
    path.CloseFigure();
    return path;
}

int Bench() {
    const int pieces = 6666;
    BenchView view;
    canvas::CCanvas doc(canvas::Module());
    doc.SetWnd(&view);
    doc.ExecCommand(CANVAS_CMD_FIT_CANVAS, nullptr);
    CShapeList* list = CShapeList::New();
    auto* shape = new CShapeVector();
    GraphicsPath ring = WavyRing(pieces);
    shape->SetPath(&ring);
    shape->Select(TRUE);
    list->Add(ShapePtr(shape));
    doc.Document().CommitShapeList(ShapeListPtr(list), FALSE);
    int tool = TOOL_TYPE_EDIT_NODE;
    doc.ExecCommand(CANVAS_CMD_SET_TOOL, &tool);
    doc.Viewport().Redraw();
    const int points = ring.GetPointCount();

    const double redraw = BestOf(5, [&] { doc.Viewport().Redraw(); });

    // An anchor a quarter round the ring.
    const int node = 3 * (pieces / 4);
    const PointF from = ring.Points()[node];
    Point start = doc.Viewport().MmToPixelPoint(from.X, from.Y);
    const int stepsBefore = doc.Document().GetHistory()->Length();
    const int countBefore = doc.Viewport().GetRedrawCount();
    doc.OnMouse(MOUSE_LBUTTON_DOWN, 0, start.X, start.Y);
    const int moves = 40;
    auto t0 = Clock::now();
    for (int i = 1; i <= moves; ++i) doc.OnMouse(MOUSE_MOVE, 0, start.X + 2 * i, start.Y + i);
    const double move = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / moves;
    const bool repainted = doc.Viewport().GetRedrawCount() != countBefore;
    doc.OnMouse(MOUSE_LBUTTON_UP, 0, start.X + 2 * moves, start.Y + moves);
    if (repainted) {
        std::printf("a mouse move repainted the document; no timing\n");
        return 1;
    }
    // At this zoom several points share the press pixel; the first of them in path order is
    // dragged, with its paired points.
    const GraphicsPath* after = doc.Document().GetShapes()->GetShape(0)->GetPath();
    int moved = 0;
    for (int i = 0; i < points && after->GetPointCount() == points; ++i)
        if (std::fabs(after->Points()[i].X - ring.Points()[i].X) > 1.0f) ++moved;
    if (doc.Document().GetHistory()->Length() != stepsBefore + 1 || moved < 1 || moved > 3) {
        std::printf("the drag did not move one point with its pairs in one step; no timing\n");
        return 1;
    }
    std::printf("node drag on a shape of %d points: %.2f ms a mouse move, %.2f ms a full repaint\n", points,
                move, redraw);
    std::printf("RATIO canvas_node_drag_20000 %.3f <=1\n", move / redraw);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vlbench::RunWithInkPanelOnly("vl_nodebench", [] { return Bench(); });
}
