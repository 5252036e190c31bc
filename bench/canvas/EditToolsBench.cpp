// The path-editing tools under load, each against the unavoidable part of its work in the same
// run:
// - the eraser's hover, one mouse move along a selected 20,000-point shape (hit test, nearest
//   segment, overlay refresh through the real painter), against one scan of its 20,000 segments
//   for the nearest plus one bare overlay refresh;
// - the corner search of the corner rounding tool over 1,000 selected polygons with no corner
//   under the mouse (every vertex looked at), against the pixel distance of every vertex.
// Prints RATIO <row> <measured ratio> <goal>.

#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "BenchTiming.h"
#include "InkPanelHost.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/ToolRoundCorner.h"
#include "canvas/view/QtCanvasPainter.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"

namespace {

using vlbench::BenchView;

using vlbench::BestOf;

constexpr double kPi = 3.14159265358979323846;

// A closed polygon of n points on a circle.
CShape* Polygon(double cx, double cy, double r, int n, double turn) {
    // Each point lies at angle turn + 2πi/n on the circle of radius r around (cx, cy); with n = 4
    // and turn 0 they sit at 0, π/2, π and 3π/2, at single precision.
    std::vector<PointF> pts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double a = turn + 2 * kPi * i / n;
        pts[static_cast<size_t>(i)] =
            PointF(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)));
    }
    GraphicsPath path;
    path.AddLines(pts.data(), n);
    // Closing the figure joins the last point back to the first, so the shape has n segments, not
    // n − 1.
    path.CloseFigure();
    // The shape is returned already selected and unowned; each caller hands it straight to a
    // ShapePtr.
    auto* s = new CShapeVector();
    s->SetPath(&path);
    s->Select(TRUE);
    return s;
}

// Times 40 eraser hovers along the shape's own outline against a brute-force nearest-segment scan
// plus an empty overlay refresh, and returns 1 without a ratio when the hover check fails.
int BenchEraserHover() {
    const int n = 20000;
    const double cx = 150, cy = 100, r = 80;
    BenchView view;
    canvas::CCanvas doc(canvas::Module());
    doc.SetWnd(&view);
    doc.ExecCommand(CANVAS_CMD_FIT_CANVAS, nullptr);
    CShapeList* list = CShapeList::New();
    list->Add(ShapePtr(Polygon(cx, cy, r, n, 0)));
    doc.Document().CommitShapeList(ShapeListPtr(list), FALSE);
    int tool = TOOL_TYPE_ERASER;
    doc.ExecCommand(CANVAS_CMD_SET_TOOL, &tool);
    doc.Viewport().Redraw();

    const int moves = 40;
    // Move i sits at 0.02·i radians on the same circle as the shape, so the 40 moves sweep about
    // 0.8 rad and every one lies on the outline.
    auto along = [&](int i) {
        return doc.Viewport().MmToPixelPoint(static_cast<float>(cx + r * std::cos(0.02 * i)),
                                             static_cast<float>(cy + r * std::sin(0.02 * i)));
    };
    // The counters are read before timing, so the check below covers all three BestOf runs.
    const int redraws = doc.Viewport().GetRedrawCount(), overlays = doc.Viewport().GetOverlayCount();
    // BestOf gives the best total of 40 moves; dividing by moves gives milliseconds per mouse
    // move.
    const double hover = BestOf(3,
                                [&] {
                                    for (int i = 0; i < moves; ++i) {
                                        Point p = along(i);
                                        doc.OnMouse(MOUSE_MOVE, 0, p.X, p.Y);
                                    }
                                }) /
                         moves;
    // Each move must add exactly one overlay refresh and no redraw: 3 runs × 40 moves = 120
    // overlays.
    if (doc.Viewport().GetRedrawCount() != redraws ||
        doc.Viewport().GetOverlayCount() - overlays != 3 * moves) {
        std::printf("the hover repainted the document or showed no segment; no timing\n");
        return 1;
    }
    // The scan reads the committed shape's own points, so it covers the same 20,000 segments the
    // eraser searches.
    const GraphicsPath* path = doc.Document().GetShapes()->GetShape(0)->GetPath();
    const PointF* pts = path->Points();
    // The distances are summed into sink and printed, so the scan's result is used.
    double sink = 0;
    const double peer =
        BestOf(3,
               [&] {
                   for (int i = 0; i < moves; ++i) {
                       PointF q(static_cast<float>(cx + r * std::cos(0.02 * i)),
                                static_cast<float>(cy + r * std::sin(0.02 * i)));
                       double best = 1e300;
                       for (int k = 0; k < n; ++k)
                           best = std::min(best, DistanceToSegment(pts[k], pts[(k + 1) % n], q, nullptr));
                       sink += best;
                       // The empty callback leaves only the cost of the refresh itself.
                       doc.Viewport().RefreshOverlay([](canvas::SMemDC*) {});
                   }
               }) /
        moves;
    std::printf(
        "eraser hover on a %d-point shape: %.3f ms a mouse move; segment scan and overlay %.3f ms (%g)\n", n,
        hover, peer, sink > 0 ? 1.0 : 0.0);
    std::printf("RATIO eraser_hover_20000 %.2f 3\n", hover / peer);
    return 0;
}

// Times 20 corner searches over 1,000 random octagons against a plain distance test of every
// vertex; the fixed seed 21 repeats the same layout each run.
int BenchFindCorner() {
    const int n = 1000, sides = 8;
    canvas::CCanvas doc(canvas::Module());
    CShapeList* list = CShapeList::New();
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> px(0, 1000), py(0, 700), turn(0, 1);
    for (int i = 0; i < n; ++i) list->Add(ShapePtr(Polygon(px(rng), py(rng), 5, sides, turn(rng))));
    doc.Document().CommitShapeList(ShapeListPtr(list), FALSE);
    canvas::CToolRoundCorner tool;
    tool.SetCanvas(&doc);
    const double zoom = doc.Viewport().GetZoom();
    // A point away from every corner: every polygon is searched to its end.
    const int qx = -1000, qy = -1000;
    const int runs = 20;
    // found counts hits across all runs and every BestOf repeat; any hit voids the timing.
    int found = 0;
    const double search = BestOf(3,
                                 [&] {
                                     for (int i = 0; i < runs; ++i)
                                         found += tool.FindCorner(qx, qy, zoom) != nullptr;
                                 }) /
                          runs;
    const CShapeList* shapes = doc.Document().GetShapes();
    int near = 0;
    const double peer = BestOf(3,
                               [&] {
                                   for (int i = 0; i < runs; ++i) {
                                       for (int k = 0; k < shapes->GetCount(); ++k) {
                                           const GraphicsPath* p = shapes->GetShape(k)->GetPath();
                                           for (int j = 0; j < p->GetPointCount(); ++j) {
                                               // The peer divides each vertex by the same zoom the
                                               // tool is given and counts those within 5.0 of the
                                               // query, one vertex visit per point.
                                               double dx = qx - p->Points()[j].X / zoom,
                                                      dy = qy - p->Points()[j].Y / zoom;
                                               near += std::sqrt(dx * dx + dy * dy) <= 5.0;
                                           }
                                       }
                                   }
                               }) /
                        runs;
    // Both counts are checked only after timing, so a stray hit still costs its full run.
    if (found != 0 || near != 0) {
        std::printf("a corner was found away from every corner; no timing\n");
        return 1;
    }
    std::printf("corner search over %d polygons of %d points: %.3f ms; vertex distances %.3f ms\n", n, sides,
                search, peer);
    std::printf("RATIO find_corner_1000 %.2f 3\n", search / peer);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform has to be set before QGuiApplication is built, because the constructor picks
    // the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The bitwise | runs both benchmarks even when the first fails, and the exit code is nonzero
    // if either one returns 1.
    return vlbench::RunWithInkPanelOnly("vl_editbench",
                                        [] { return BenchEraserHover() | BenchFindCorner(); });
}
