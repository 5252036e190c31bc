// SELECT_OVERLAP on a document of 5,000 closed shapes (squares and circles scattered so that
// some meet) against its peer in the same run: Algorithm's IsIntersect called directly on
// exactly the pairs whose bounds touch, the unavoidable part of the work (answers checked equal).
// Prints RATIO <row> <measured ratio> <goal>.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "interfaces/AlgorithmApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/MessageBox.h"
#include "platform/Notice.h"

using Clock = std::chrono::steady_clock;

namespace {

using vlbench::BestOf;
using vlbench::NullTarget;

CShapeList* MakeShapes(int n) {
    CShapeList* list = CShapeList::New();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> px(0, 1400), py(0, 1000), size(3, 12);
    for (int i = 0; i < n; ++i) {
        auto* s = new CShapeVector();
        RectF r(px(rng), py(rng), size(rng), size(rng));
        if (i % 2)
            s->SetShapeRect(r);
        else
            s->SetShapeEllipse(r);
        list->Add(ShapePtr(s));
    }
    return list;
}

bool Touch(const RectF& a, const RectF& b) {
    return a.X <= b.X + b.Width && b.X <= a.X + a.Width && a.Y <= b.Y + b.Height && b.Y <= a.Y + a.Height;
}

int BenchSelectOverlap() {
    const int n = 5000;
    CAlgorithmApi* alg = canvas::Module().Plugins().algorithm;
    if (!alg) {
        std::printf("Algorithm not loaded; no timing\n");
        return 1;
    }
    canvas::CCanvas doc(canvas::Module());
    doc.Document().CommitShapeList(ShapeListPtr(MakeShapes(n)), FALSE);
    const CShapeList* shapes = doc.Document().GetShapes();

    std::vector<std::pair<int, int>> pairs;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (Touch(shapes->GetShape(a)->GetRect(0), shapes->GetShape(b)->GetRect(0)))
                pairs.emplace_back(a, b);

    int selected = 0;
    const double command = BestOf(3, [&] {
        doc.ExecCommand(CANVAS_CMD_SELECT_OVERLAP, nullptr);
        selected = doc.Document().GetShapes()->GetSelectedCount(0);
    });
    std::vector<char> meets;
    const double peer = BestOf(3, [&] {
        meets.assign(n, 0);
        for (const auto& [a, b] : pairs)
            if (alg->IsIntersect(shapes->GetShape(a), shapes->GetShape(b))) meets[a] = meets[b] = 1;
    });
    int expected = 0;
    for (int i = 0; i < n; ++i) {
        expected += meets[i];
        if ((meets[i] != 0) != (shapes->GetShape(i)->IsSelect() != 0)) {
            std::printf("shape %d: the command and the direct calls differ; no timing\n", i);
            return 1;
        }
    }
    std::printf("SELECT_OVERLAP on %d shapes: %d selected in %.1f ms; %zu direct IsIntersect calls %.1f ms\n",
                n, selected, command, pairs.size(), peer);
    std::printf("RATIO select_overlap_5000 %.2f 2\n", command / peer);
    return expected == selected ? 0 : 1;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    // A program folder with the geometry plug-ins only.
    fs::path dir = fs::temp_directory_path() / ("vl_selectbench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* lib : {"Algorithm.so", "PathOps.so", "CutOrder.so"})
        fs::create_symlink(fs::path(VL_BIN_DIR) / lib, dir / lib);
    vl::SetProgramFolder(dir.string() + "/");
    // The plug-ins left out are reported as missing: not a matter for this run.
    vl::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return vl::IDOK; });
    NullTarget host;
    canvas::Module().Init(&host, WM_CANVAS_NOTIFY);
    int rc = BenchSelectOverlap();
    canvas::Module().Exit();
    vl::SetProgramFolder("");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
