// Two of the heavy canvas commands against peers in the same run:
// - tracing a 4000 x 4000 picture (TraceImageOutline, from the picture to the vector shapes)
//   against the unavoidable pixel pass: building its edge map from the grey bytes;
// - WELD of 500 overlapping squares (one chain: each meets the next) through the command against
//   the 499 Union calls that merge the chain directly, the geometry any weld has to do (the
//   answers are checked equal).
// Prints RATIO <row> <measured ratio> <goal>.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/commands/ImageTrace.h"
#include "interfaces/AlgorithmApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/MessageBox.h"
#include "platform/Notice.h"
#include "platform/image/Image.h"

using Clock = std::chrono::steady_clock;

namespace {

using vlbench::BestOf;
using vlbench::NullTarget;

// Dark rings and squares on white, 8-bit grey.
vl::Image* Picture(int side) {
    auto* img = new vl::Image(side, side, 8);
    for (int y = 0; y < side; ++y) {
        uint8_t* row = img->GetBits(y);
        for (int x = 0; x < side; ++x) {
            const int cx = x % 400 - 200, cy = y % 400 - 200;
            const double r = std::hypot(cx, cy);
            const bool ring = r > 80 && r < 150;
            const bool square = std::abs(cx) < 30 && std::abs(cy) < 30;
            row[x] = (ring || square) ? 0 : 255;
        }
    }
    return img;
}

int BenchTrace() {
    const int side = 4000;
    auto* shape = new CShapeImage();
    shape->SetImage(Picture(side), RectF(0, 0, 400, 400));
    vl::Image* img = shape->GetImage();
    if (!img || img->GetBpp() != 8) {
        std::printf("the picture is not 8-bit grey; no timing\n");
        CShape::Release(shape);
        return 1;
    }
    // The grey bytes in the edge map's layout (bottom row first, padded rows).
    const size_t rowBytes = canvas::EdgeMapRowBytes(side);
    std::vector<uint8_t> bits(rowBytes * side, 255);
    for (int r = 0; r < side; ++r) std::copy_n(img->GetBits(side - 1 - r), side, &bits[r * rowBytes]);

    int shapes = 0;
    const double trace = BestOf(3, [&] {
        CShapeList* out = CShapeList::New();
        shapes = canvas::TraceImageOutline(shape, out);
        out->DeleteAll();
        CShapeList::Release(out);
    });
    size_t edges = 0;
    const double peer = BestOf(3, [&] {
        std::vector<uint8_t> map = canvas::BuildEdgeMap(bits.data(), side, side);
        edges = map.size();
    });
    CShape::Release(shape);
    const int expected = 10 * 10 * 3;  // each cell: a square, a ring's outer and inner outline
    std::printf("tracing %d x %d: %d outlines in %.1f ms; edge map (%zu bytes) %.1f ms\n", side, side, shapes,
                trace, edges, peer);
    std::printf("RATIO trace_4000 %.2f 8\n", trace / peer);
    return shapes == expected ? 0 : 1;
}

int BenchWeld() {
    CAlgorithmApi* alg = canvas::Module().Plugins().algorithm;
    if (!alg) {
        std::printf("Algorithm not loaded; no timing\n");
        return 1;
    }
    const int n = 500;
    auto squares = [n](bool selected) {
        CShapeList* list = CShapeList::New();
        for (int i = 0; i < n; ++i) {
            auto* s = new CShapeVector();
            s->SetShapeRect(RectF(i * 6.0f, (i % 3) * 2.0f, 10, 10));
            s->Select(selected ? TRUE : FALSE);
            list->Add(ShapePtr(s));
        }
        return list;
    };
    int welded = 0;
    RectF weldBox;
    const double command = BestOf(3, [&] {
        canvas::CCanvas doc(canvas::Module());
        doc.Document().CommitShapeList(ShapeListPtr(squares(true)), FALSE);
        doc.ExecCommand(CANVAS_CMD_WELD, nullptr);
        welded = doc.Document().GetShapes()->GetCount();
        weldBox = doc.Document().GetShapes()->GetRect(0);
    });
    int chained = 0;
    RectF chainBox;
    const double peer = BestOf(3, [&] {
        CShapeList* list = squares(false);
        CShape* acc = list->GetShape(0)->Clone().release();
        for (int i = 1; i < n; ++i) {
            CShapeList* out = CShapeList::New();
            alg->Union(acc, list->GetShape(i), out);
            if (out->GetCount() == 1) {
                CShape::Release(acc);
                acc = out->Remove(0).release();
            }
            out->DeleteAll();
            CShapeList::Release(out);
        }
        chained = 1;
        chainBox = acc->GetRect(0);
        CShape::Release(acc);
        list->DeleteAll();
        CShapeList::Release(list);
    });
    std::printf("WELD of %d squares: %d shape(s) in %.1f ms; %d chained Union calls %.1f ms\n", n, welded,
                command, n - 1, peer);
    std::printf("RATIO weld_500 %.2f 3\n", command / peer);
    const bool same = welded == chained && std::fabs(weldBox.Width - chainBox.Width) < 0.01f &&
                      std::fabs(weldBox.Height - chainBox.Height) < 0.01f;
    if (!same) std::printf("the command and the chained unions differ\n");
    return same ? 0 : 1;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vl_opsbench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* lib : {"Algorithm.so", "PathOps.so", "CutOrder.so"})
        fs::create_symlink(fs::path(VL_BIN_DIR) / lib, dir / lib);
    vl::SetProgramFolder(dir.string() + "/");
    vl::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return vl::IDOK; });
    NullTarget host;
    canvas::Module().Init(&host, WM_CANVAS_NOTIFY);
    int rc = BenchTrace();
    rc |= BenchWeld();
    canvas::Module().Exit();
    vl::SetProgramFolder("");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
