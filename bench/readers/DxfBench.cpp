// DXF import speed and memory on three drawings of about 50 MB: a text-heavy one (TextHeavyDxf.h)
// (lines, circles, arcs, bulged polylines, splines, 10 % texts, block inserts on eight layers, one
// of them dashed), a cutting sheet from bench/canvas/make_big_dxf.py (dense closed outlines with
// holes, slots and labels) and a sheet of hatches and dimensions (HatchDimensionDxf.h), which the
// reader reads and prepares without making paths of them. Each is imported whole, as the program does it:
// CImportTask::Read with the build's plug-ins (the Reader with CadImport and CurveKit, the shapes and their
// text outlines, degenerate shapes dropped, joins and closes through Algorithm, the commit into the
// document), against dxflib's bare parse of the same file (callbacks that only count). The
// text-heavy one is also read by CadImportPlus (dxflib's parse, then shapes) against the same bare
// parse. Every run has a child process of its own, so each peak memory is its own; the runs take
// turns, best of the same number of rounds each.
//
// Before a time counts, its answer is checked: the bare parse sees every entity the generator
// wrote; the whole import holds a shape per entity (texts one each) and equals, shape by shape in
// kind, point count and closed state, the reference made the long way (the Reader's shapes, then
// Algorithm's copying JoinPaths and CloseShapes, as the canvas did it before it joined in place);
// CadImportPlus gives a shape per curve entity and two per insert.
//
// A line before the rows (not a RATIO row) tells what a user sees: the resident memory after the
// text-heavy drawing is imported into a document in a window's view and the view's first paint,
// and what it becomes once every outline is built (as a job or an export builds them).
//
//   bench_readers [megabytes] [rounds] [whole [file]]   ("whole": one whole import of the
//                         text-heavy drawing, or of the file, in this process, for profiling)
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "BenchTiming.h"
#include "HatchDimensionDxf.h"
#include "ImportFolder.h"
#include "TextHeavyDxf.h"
#include "canvas/InkPanelHost.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/view/QtCanvasPainter.h"
#include "common/PluginLoader.h"
#include "dl_creationadapter.h"
#include "dl_dxf.h"
#include "interfaces/AlgorithmApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/ReaderApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "readers/cadimportplus/PlusImport.h"

namespace {

using vlbench::StatusKb;

using vlbench::Counts;

// The entities of a drawing's ENTITIES section by kind, read from the file's group pairs.
Counts CountEntities(const std::string& path) {
    Counts c;
    std::ifstream in(path);
    std::string code, value;
    bool entities = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (std::atoi(code.c_str()) != 0 && std::atoi(code.c_str()) != 2) continue;
        if (std::atoi(code.c_str()) == 2) {
            if (value == "ENTITIES") entities = true;
            continue;
        }
        if (value == "ENDSEC") entities = false;
        if (!entities) continue;
        if (value == "LINE") ++c.lines;
        if (value == "CIRCLE") ++c.circles;
        if (value == "ARC") ++c.arcs;
        if (value == "LWPOLYLINE") ++c.polylines;
        if (value == "SPLINE") ++c.splines;
        if (value == "TEXT") ++c.texts;
        if (value == "INSERT") ++c.inserts;
        if (value == "HATCH") ++c.hatches;
        if (value == "DIMENSION") ++c.dimensions;
    }
    return c;
}

class CountingAdapter : public DL_CreationAdapter {
public:
    Counts c;
    void addLine(const DL_LineData&) override { ++c.lines; }
    void addCircle(const DL_CircleData&) override { ++c.circles; }
    void addArc(const DL_ArcData&) override { ++c.arcs; }
    void addPolyline(const DL_PolylineData&) override { ++c.polylines; }
    void addSpline(const DL_SplineData&) override { ++c.splines; }
    void addText(const DL_TextData&) override { ++c.texts; }
    void addInsert(const DL_InsertData&) override { ++c.inserts; }
    void addHatch(const DL_HatchData&) override { ++c.hatches; }
    void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { ++c.dimensions; }
    void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { ++c.dimensions; }
};

// What a child reports: a count, the seconds of its timed work, its memory, and for shapes their
// texts, points and a digest of every shape's kind, point count and closed state in order.
struct ChildOut {
    long items = -1;
    double seconds = 0;
    long baseKb = 0;  // the resident size when the timed work began
    long peakKb = 0;  // the peak resident size when it ended
    long keptKb = 0;  // the resident size the work left (the document made), if measured
    long texts = 0;
    long points = 0;
    unsigned long long digest = 0;
};

struct Run : ChildOut {
    bool ok = false;
};

// Times f from the current state (f returns a count).
template <class F>
ChildOut Timed(F f) {
    ChildOut o;
    o.baseKb = StatusKb("VmRSS");
    auto t0 = std::chrono::steady_clock::now();
    o.items = f();
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    o.peakKb = StatusKb("VmHWM");
    return o;
}

// Runs f in a child process (f returns a ChildOut); the child's peak resident size is its own.
template <class F>
Run InChild(F f) {
    int fd[2];
    if (pipe(fd) != 0) return {};
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        const ChildOut o = f();
        char buf[256];
        int len = std::snprintf(buf, sizeof buf, "%.6f %ld %ld %ld %ld %ld %ld %llu\n", o.seconds, o.items,
                                o.baseKb, o.peakKb, o.keptKb, o.texts, o.points, o.digest);
        if (write(fd[1], buf, len) != len) _exit(2);
        _exit(0);
    }
    close(fd[1]);
    Run r;
    char buf[256] = {};
    ssize_t got = read(fd[0], buf, sizeof buf - 1);
    close(fd[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        r.ok = std::sscanf(buf, "%lf %ld %ld %ld %ld %ld %ld %llu", &r.seconds, &r.items, &r.baseKb,
                           &r.peakKb, &r.keptKb, &r.texts, &r.points, &r.digest) == 8 &&
               r.items >= 0;
    }
    return r;
}

// Texts, points and the digest of a list's shapes.
void Describe(const CShapeList* list, ChildOut& o) {
    unsigned long long h = 1469598103934665603ull;
    auto mix = [&h](unsigned long long v) { h = (h ^ v) * 1099511628211ull; };
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* s = list->GetShape(i);
        const int n = s->GetPath()->GetPointCount();
        o.points += n;
        if (s->GetShapeType() == SHAPE_TYPE_TEXT) ++o.texts;
        mix(static_cast<unsigned long long>(s->GetShapeType()));
        mix(static_cast<unsigned long long>(n));
        mix(s->IsClose() ? 1 : 0);
    }
    o.digest = h;
}

// The plug-ins an import reaches, in a program folder of their own (made before the runs, removed
// after them): what is left out (the controller, the machine) is not part of an import.
class ImportFolder : public vlbench::PluginFolder {
public:
    // withPanel: InkPanel too, for the window's first paint after the import.
    explicit ImportFolder(bool withPanel = false)
        : PluginFolder(withPanel ? "vl_dxfbench_paint_" : "vl_dxfbench_", Plugins(withPanel)) {}

private:
    static std::vector<std::string> Plugins(bool withPanel) {
        std::vector<std::string> names = {"Reader",    "CadImport", "CadImportPlus", "CurveKit",
                                          "Algorithm", "PathOps",   "CutOrder",      "PassBook"};
        if (withPanel) names.push_back("InkPanel");
        return names;
    }
};

// Runs f (returning a ChildOut) with the canvas module up on the folder's plug-ins, offscreen.
template <class F>
ChildOut WithCanvasModule(const ImportFolder& folder, F f) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "bench_readers";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    vl::SetProgramFolder(folder.path());
    vl::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return vl::IDOK; });
    vlbench::NullTarget host;
    canvas::Module().Init(&host, WM_CANVAS_NOTIFY);
    ChildOut o = f();
    canvas::Module().Exit();
    return o;
}

// The whole import into a new document, as the import command runs it.
ChildOut WholeImport(const ImportFolder& folder, const std::string& path) {
    return WithCanvasModule(folder, [&] {
        auto doc = std::make_unique<canvas::CCanvas>(canvas::Module());
        ChildOut o = Timed([&] {
            doc->Import().Read(path.c_str());
            return doc->Import().Error().empty() ? static_cast<long>(doc->Document().GetShapes()->GetCount())
                                                 : -1L;
        });
        // What the document holds afterwards (freed memory handed back first).
        malloc_trim(0);
        o.keptKb = StatusKb("VmRSS") - o.baseKb;
        Describe(doc->Document().GetShapes(), o);
        return o;
    });
}

// What a user sees: the whole import into a document shown in a window's view, then the view's
// first paint of it (InkPanel's view paths of every shape). Not timed; the resident size over
// the size before the import after the paint (items: kB), and (keptKb) once every outline has
// been built as a job or an export builds them.
ChildOut PaintedImport(const ImportFolder& folder, const std::string& path) {
    canvas::SetCanvasPainter(&canvas::QtPainterInstance());
    ChildOut o = WithCanvasModule(folder, [&] {
        vlbench::BenchView view;
        auto doc = std::make_unique<canvas::CCanvas>(canvas::Module());
        doc->SetWnd(&view);
        doc->ExecCommand(CANVAS_CMD_FIT_CANVAS, nullptr);
        doc->Viewport().Redraw();
        ChildOut r;
        r.baseKb = StatusKb("VmRSS");
        doc->Import().Read(path.c_str());
        if (!doc->Import().Error().empty()) return r;
        doc->Viewport().Redraw();
        malloc_trim(0);
        r.items = StatusKb("VmRSS") - r.baseKb;
        r.peakKb = StatusKb("VmHWM");
        const CShapeList* shapes = doc->Document().GetShapes();
        for (int i = 0; i < shapes->GetCount(); ++i) r.points += shapes->At(i)->GetPath()->GetPointCount();
        malloc_trim(0);
        r.keptKb = StatusKb("VmRSS") - r.baseKb;
        return r;
    });
    canvas::SetCanvasPainter(nullptr);
    return o;
}

// The reference: the Reader's shapes, then the copying joins and closes the canvas used before.
ChildOut ReferenceImport(const ImportFolder& folder, const std::string& path) {
    return WithCanvasModule(folder, [&] {
        canvas::CanvasModule& m = canvas::Module();
        ChildOut o;
        ShapeListPtr read = NewShapeList(), joined = NewShapeList(), closed = NewShapeList();
        SUserParam user;
        if (!m.Plugins().reader || !m.Plugins().algorithm ||
            m.Plugins().reader->Import(path.c_str(), FILE_TYPE_DXF, user.nImportUnit, 1, read.get()) != 0)
            return o;
        canvas::DropDegenerateShapes(read.get());
        m.Plugins().algorithm->JoinPaths(read.get(), 0.01, joined.get());
        m.Plugins().algorithm->CloseShapes(joined.get(), 0.01, closed.get());
        o.items = closed->GetCount();
        Describe(closed.get(), o);
        return o;
    });
}

ChildOut BareParse(const std::string& path) {
    return Timed([&] {
        CountingAdapter a;
        DL_Dxf dxf;
        if (!dxf.in(path, &a)) return -1L;
        return a.c.All();
    });
}

ChildOut PlusImport(const std::string& path) {
    auto* kit = LoadInterfaceAs<CCurveKitApi>(std::string(VL_BIN_DIR) + "/CurveKit.so", true);
    ShapeListPtr list(CShapeList::New());
    ChildOut o = Timed([&] {
        const int rc = cadplus::ImportFile(path, 0, list.get(), kit);
        return rc == CADPLUS_IMPORT_OK ? static_cast<long>(list->GetCount()) : -1L;
    });
    list.reset();
    UnloadInterface(kit);
    return o;
}

struct Drawing {
    Drawing(const char* n, const std::string& p) : name(n), path(p) {}
    const char* name;
    std::string path;
    Counts want;  // the entities written
    double mb = 0;
    Run bare, whole, plus, reference;
    bool failed = false;  // a run failed

    // Keeps the run with the shortest time.
    void KeepBest(Run& best, const Run& r) {
        failed = failed || !r.ok;
        if (r.ok && (!best.ok || r.seconds < best.seconds)) best = r;
    }
};

void PrintDrawing(const Drawing& d) {
    auto mbOf = [](long kb) { return kb / 1024.0; };
    std::printf(
        "%s: %.1f MB, %ld entities (%ld lines, %ld circles, %ld arcs, %ld polylines, %ld splines, %ld "
        "texts, %ld inserts, %ld hatches, %ld dimensions)\n",
        d.name, d.mb, d.want.All(), d.want.lines, d.want.circles, d.want.arcs, d.want.polylines,
        d.want.splines, d.want.texts, d.want.inserts, d.want.hatches, d.want.dimensions);
    std::printf(
        "  whole import: %.3f s, %.1f MB/s, peak %.1f MB over the %.1f MB before it, %ld shapes "
        "(%ld texts, %ld points) holding %.1f MB; ratio %.2f, memory %.2f x the file\n",
        d.whole.seconds, d.mb / d.whole.seconds, mbOf(d.whole.peakKb - d.whole.baseKb), mbOf(d.whole.baseKb),
        d.whole.items, d.whole.texts, d.whole.points, mbOf(d.whole.keptKb), d.whole.seconds / d.bare.seconds,
        (d.whole.peakKb - d.whole.baseKb) * 1024.0 / 1e6 / d.mb);
    std::printf("  dxflib bare parse: %.3f s, %.1f MB/s, peak %.1f MB, %ld entities\n", d.bare.seconds,
                d.mb / d.bare.seconds, mbOf(d.bare.peakKb), d.bare.items);
    if (d.plus.ok)
        std::printf("  CadImportPlus: %.3f s, %.1f MB/s, peak %.1f MB, %ld shapes; ratio %.2f\n",
                    d.plus.seconds, d.mb / d.plus.seconds, mbOf(d.plus.peakKb), d.plus.items,
                    d.plus.seconds / d.bare.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const double mb = argc > 1 ? std::atof(argv[1]) : 50.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const ImportFolder folder;

    Drawing texts{"text-heavy drawing", "/tmp/vl_bench_readers_" + std::to_string(::getpid()) + ".dxf"};
    if (argc > 3 && std::strcmp(argv[3], "whole") == 0) {  // one whole import, in this process
        if (argc > 4)
            texts.path = argv[4];
        else
            vlbench::WriteTextHeavyDxf(texts.path, mb);
        const ChildOut o = WholeImport(folder, texts.path);
        if (argc <= 4) std::remove(texts.path.c_str());
        std::printf("whole import: %.3f s, %ld shapes, %ld points, peak %.1f MB (%.1f MB before it)\n",
                    o.seconds, o.items, o.points, o.peakKb / 1024.0, o.baseKb / 1024.0);
        return 0;
    }
    texts.want = vlbench::WriteTextHeavyDxf(texts.path, mb);
    Drawing parts{"cutting sheet (make_big_dxf.py)",
                  "/tmp/vl_bench_readers_parts_" + std::to_string(::getpid()) + ".dxf"};
    const std::string make = "python3 '" VL_SOURCE_DIR "/bench/canvas/make_big_dxf.py' '" + parts.path +
                             "' " + std::to_string(mb) + " > /dev/null";
    if (std::system(make.c_str()) != 0) {
        std::printf("make_big_dxf.py could not write the cutting sheet (python3 is needed)\n");
        std::remove(texts.path.c_str());
        return 1;
    }
    parts.want = CountEntities(parts.path);
    Drawing hatched{"hatches and dimensions",
                    "/tmp/vl_bench_readers_hatched_" + std::to_string(::getpid()) + ".dxf"};
    hatched.want = vlbench::WriteHatchDimensionDxf(hatched.path, mb);

    bool ok = true;
    {
        const ImportFolder withPanel(true);
        const Run painted = InChild([&] { return PaintedImport(withPanel, texts.path); });
        if (painted.ok)
            std::printf(
                "text-heavy drawing shown: %.1f MB resident after the import and the view's first paint "
                "(%.1f MB with every outline built; peak %.1f MB)\n",
                painted.items / 1024.0, painted.keptKb / 1024.0, (painted.peakKb - painted.baseKb) / 1024.0);
        else
            std::printf("text-heavy drawing shown: the import and first paint failed\n");
    }
    for (Drawing* d : {&texts, &parts, &hatched}) {
        d->mb = static_cast<double>(std::filesystem::file_size(d->path)) / 1e6;
        d->reference = InChild([&] { return ReferenceImport(folder, d->path); });
        // The runs take turns, each its own child; the best of the same number of rounds counts.
        for (int i = 0; i < rounds; ++i) {
            d->KeepBest(d->bare, InChild([&] { return BareParse(d->path); }));
            d->KeepBest(d->whole, InChild([&] { return WholeImport(folder, d->path); }));
            if (d == &texts) d->KeepBest(d->plus, InChild([&] { return PlusImport(d->path); }));
        }
        PrintDrawing(*d);
        // The answers: every entity parsed; a shape per entity at least (bulged polylines and
        // dashed layers give more), a text shape per text, none for hatches and dimensions; the
        // reference's shapes, one by one. dxflib also sees the blocks' lines and texts: the
        // text-heavy drawing's block has two, every dimension's three.
        const long blockEntities = d == &texts ? 2 : d == &hatched ? 3 * d->want.dimensions : 0;
        const bool same = !d->failed && d->bare.ok && d->whole.ok && d->reference.ok &&
                          d->bare.items == d->want.All() + blockEntities &&
                          d->whole.items >= d->want.Total() && d->whole.texts == d->want.texts &&
                          d->whole.items == d->reference.items && d->whole.points == d->reference.points &&
                          d->whole.digest == d->reference.digest &&
                          (d != &parts || d->whole.items == d->want.Total());
        if (!same) {
            std::printf("  the answers differ from the reference (%ld shapes, %ld points) or a run failed\n",
                        d->reference.items, d->reference.points);
            ok = false;
        }
    }
    // CadImportPlus: one shape per curve entity, the block's two per insert, no texts.
    const Counts& w = texts.want;
    const long plusWant = w.lines + w.circles + w.arcs + w.polylines + w.splines + 2 * w.inserts;
    if (!texts.plus.ok || texts.plus.items != plusWant) {
        std::printf("CadImportPlus gave %ld shapes, %ld expected\n", texts.plus.items, plusWant);
        ok = false;
    }
    std::remove(texts.path.c_str());
    std::remove(parts.path.c_str());
    std::remove(hatched.path.c_str());
    if (!ok) return 1;
    // The rows: the worst of the three drawings.
    auto ratio = [](const Drawing& d) { return d.whole.seconds / d.bare.seconds; };
    auto memory = [](const Drawing& d) { return (d.whole.peakKb - d.whole.baseKb) * 1024.0 / 1e6 / d.mb; };
    std::printf("RATIO dxf-50mb %.2f <=1.0\n", std::max({ratio(texts), ratio(parts), ratio(hatched)}));
    std::printf("RATIO dxf-50mb-memory %.2f <=3\n",
                std::max({memory(texts), memory(parts), memory(hatched)}));
    std::printf("RATIO cadimportplus-import-to-dxflib-parse %.2f <=1.5\n",
                texts.plus.seconds / texts.bare.seconds);
    return 0;
}
