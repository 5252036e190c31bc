// Painting a 20,000-shape document at fit zoom into a 1920 x 1080 view: the document's full
// repaint as the program does it (CCanvas::Redraw: desk, page, grid, the shapes through the real
// InkPanel, waited for when a worker paints them; rulers, the frame with the document marker,
// presented to a view that keeps a copy)
// against raw QPainter drawing the same outlines, as polylines in view pixels, into a premultiplied
// image. Both pictures are checked equal first: the polylines drawn over the document's picture
// without shapes must give the document's picture with them, pixel for pixel, but for the
// document marker. Then the two run alternately, each the best of the rounds.
// Prints RATIO paint-20k <repaint / raw QPainter> <=1.2.
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "PaintDocs.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/view/QtCanvasPainter.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/MessageBox.h"
#include "platform/geometry/qt/QtPath.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kShapes = 20000;

// A view of 1920 x 1080 pixels that keeps a copy of every picture in the same memory, as the
// window's view does.
class BenchView final : public ICanvasView {
public:
    LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
    void Post(UINT, WPARAM, LPARAM) override {}
    void SetTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    bool IsTimerRunning(UINT) const override { return false; }
    RECT GetClientRect() const override { return RECT{0, 0, kWidth, kHeight}; }
    RECT GetScreenRect() const override { return RECT{0, 0, kWidth, kHeight}; }
    void Present(const uint32_t* pixels, int w, int h, int stride) override {
        if (picture.width() != w || picture.height() != h) picture = QImage(w, h, canvas::kBackBufferFormat);
        for (int y = 0; y < h; ++y)
            memcpy(picture.scanLine(y),
                   reinterpret_cast<const uchar*>(pixels) + static_cast<size_t>(y) * stride,
                   static_cast<size_t>(w) * 4);
    }
    void Invalidate(bool) override {}
    void SetFocus() override {}
    void SetCursor(int) override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    QImage picture;
};

// 20,000 shapes over the 900 x 600 mm page: rectangles, ellipses and short polylines, in many colours.
CShapeList* MakeShapes() {
    CShapeList* list = CShapeList::New();
    vlbench::AddPaintDocument20k(list);
    return list;
}

// The peer's input: every outline as polylines in view pixels (Qt's flattening of the curves),
// with its colour.
struct SPolyline {
    QPolygonF points;
    QColor colour;
    bool closed;
    bool curved;  // flattened from curves: its pixels may differ from the stroked curve's
};

std::vector<SPolyline> ViewPolylines(const CShapeList* list, double zoom, int originX, int originY) {
    QTransform toView(1.0 / zoom, 0, 0, 1.0 / zoom, originX, originY);
    std::vector<SPolyline> out;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* s = const_cast<CShapeList*>(list)->GetShape(i);
        COLORREF c = s->GetColor();
        const GraphicsPath* path = s->GetPath();
        bool curved = false;
        for (int k = 0; k < path->GetPointCount(); ++k)
            curved |= (path->Types()[k] & PathPointTypePathTypeMask) == PathPointTypeBezier;
        for (QPolygonF poly : vl::ToQPainterPath(*s->GetPath()).toSubpathPolygons(toView)) {
            bool closed = poly.size() > 2 && poly.isClosed();
            if (closed) poly.removeLast();
            out.push_back({poly, QColor(GetRValue(c), GetGValue(c), GetBValue(c)), closed, curved});
        }
    }
    return out;
}

void DrawPolylines(QImage& img, const std::vector<SPolyline>& lines) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    for (const SPolyline& l : lines) {
        p.setPen(QPen(l.colour, 1));
        if (l.closed)
            p.drawPolygon(l.points);
        else
            p.drawPolyline(l.points);
    }
}

// A full repaint, to the picture presented (a worker that paints the shapes of a larger
// document is waited for).
void Repaint(canvas::CCanvas& doc) {
    doc.Viewport().Redraw();
    doc.Viewport().Frames().Finish();
}

int Bench(int rounds) {
    BenchView view;
    canvas::CCanvas doc(canvas::Module());
    doc.SetWnd(&view);
    doc.DocumentSettings().showGrid = 1;
    doc.ExecCommand(CANVAS_CMD_FIT_CANVAS, nullptr);
    Repaint(doc);
    const QImage empty = view.picture.copy();  // desk, page, grid and rulers
    // What a repaint costs besides the shapes.
    const double bare = vlbench::BestOf(5, [&] { Repaint(doc); });
    CShapeList* shapes = MakeShapes();
    const std::vector<SPolyline> lines = [&] {
        canvas::SPixelRect page = doc.Viewport().GetPageRect();
        return ViewPolylines(shapes, doc.Viewport().GetZoom(), page.x, page.y);
    }();
    doc.Document().CommitShapeList(ShapeListPtr(shapes), FALSE);
    Repaint(doc);

    // The same picture both ways, but for the document marker at the shapes' top-left corner.
    QImage peer = empty.copy();
    DrawPolylines(peer, lines);
    if (view.picture.size() != peer.size() || view.picture.format() != peer.format()) {
        std::printf("the repaint's picture is not a %d x %d premultiplied image\n", kWidth, kHeight);
        return 1;
    }
    RectF box = doc.Document().GetShapes()->GetRect(0);
    Point marker = doc.Viewport().MmToPixelPoint(box.X, box.Y);
    QRect markerSquare(marker.X - canvas::kMarkerSize / 2, marker.Y - canvas::kMarkerSize / 2,
                       canvas::kMarkerSize, canvas::kMarkerSize);
    QImage curvedArea(kWidth, kHeight, QImage::Format_Grayscale8);
    curvedArea.fill(0);
    {
        QPainter p(&curvedArea);
        for (const SPolyline& l : lines)
            if (l.curved)
                p.fillRect(l.points.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2), Qt::white);
    }
    long differing = 0, drawn = 0;
    double curvedDelta = 0, curvedInk = 0;
    auto delta = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    for (int y = 0; y < kHeight; ++y) {
        auto* a = reinterpret_cast<const QRgb*>(view.picture.constScanLine(y));
        auto* b = reinterpret_cast<const QRgb*>(peer.constScanLine(y));
        auto* e = reinterpret_cast<const QRgb*>(empty.constScanLine(y));
        const uchar* curved = curvedArea.constScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            drawn += b[x] != e[x];
            if (markerSquare.contains(x, y)) continue;
            if (curved[x]) {
                curvedDelta += delta(a[x], b[x]);
                curvedInk += delta(b[x], e[x]);
            } else {
                differing += a[x] != b[x];
            }
        }
    }
    // Outlines without curves give the same pixels; the curves, flattened by the stroker on one
    // side and into polylines on the other, nearly the same.
    if (differing != 0 || drawn < kShapes * 10 || !(curvedDelta <= 0.01 * curvedInk)) {
        std::printf(
            "pictures differ: %ld pixels away from curves, %.4f of the colour near curves (%ld pixels "
            "drawn by the polylines)\n",
            differing, curvedInk > 0 ? curvedDelta / curvedInk : 0.0, drawn);
        return 1;
    }
    std::printf(
        "%d shapes, %zu polylines, %ld pixels drawn; the repaint equals the polylines over the "
        "empty document (near curves %.4f of the colour differs)\n",
        kShapes, lines.size(), drawn, curvedDelta / curvedInk);

    // Alternating rounds, the best of each side.
    QImage raw(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    double project = 1e300, plain = 1e300;
    for (int i = 0; i < rounds; ++i) {
        project = std::min(project, vlbench::BestOf(1, [&] { Repaint(doc); }));
        plain = std::min(plain, vlbench::BestOf(1, [&] {
                             raw.fill(Qt::white);
                             DrawPolylines(raw, lines);
                         }));
    }
    std::printf(
        "%dx%d, zoom %.4f mm/px: repaint %.1f ms (%.1f frames per second; without shapes %.1f ms), "
        "raw QPainter %.1f ms\n",
        kWidth, kHeight, doc.Viewport().GetZoom(), project, 1000.0 / project, bare, plain);
    std::printf("RATIO paint-20k %.2f <=1.2\n", project / plain);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    namespace fs = std::filesystem;
    // A program folder with InkPanel only.
    fs::path dir = fs::temp_directory_path() / ("vl_paintbench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::create_symlink(fs::path(VL_BIN_DIR) / "InkPanel.so", dir / "InkPanel.so");
    vl::SetProgramFolder(dir.string() + "/");
    // The plug-ins left out are reported as missing: not a matter for this run.
    vl::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return vl::IDOK; });
    canvas::SetCanvasPainter(&canvas::QtPainterInstance());
    vlbench::NullTarget host;
    canvas::Module().Init(&host, WM_CANVAS_NOTIFY);
    int rc = Bench(argc > 1 ? std::max(1, std::atoi(argv[1])) : 10);
    canvas::Module().Exit();
    canvas::SetCanvasPainter(nullptr);
    vl::SetProgramFolder("");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
