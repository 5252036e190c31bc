// DXF import speed and memory: a generated drawing of about 50 MB (37,000 texts among its
// entities) imported to shapes as the suite's reader does it (CadImport, splines through
// CurveKit, then the document's shapes, texts included), by CadImport alone and by CadImportPlus
// (dxflib's parse of the prepared bytes, then shapes), against dxflib's bare parse of the same
// file (callbacks that only count). Each run has a child process of its own, so each peak
// memory is its own; the import to shapes and the bare parse take turns, best of the rounds.
//
//   bench_readers [megabytes] [rounds] [shapes]   ("shapes": the import to shapes alone, for profiling)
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
#include <string>

#include "common/PluginLoader.h"
#include "dl_creationadapter.h"
#include "dl_dxf.h"
#include "outside/reader/ResultShapes.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "readers/cadimport/DxfImport.h"
#include "readers/cadimportplus/PlusImport.h"

namespace {

struct Counts {
    long lines = 0, circles = 0, arcs = 0, polylines = 0, splines = 0, texts = 0, inserts = 0;
    long Total() const { return lines + circles + arcs + polylines + splines + texts + inserts; }
};

// Writes the drawing and returns what it holds.
Counts Generate(const std::string& path, double megabytes) {
    std::string s;
    s.reserve(static_cast<size_t>(megabytes * 1.05e6));
    auto g = [&s](int code, const std::string& v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%3d\n", code);
        s += buf;
        s += v;
        s += '\n';
    };
    auto num = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6f", v);
        return std::string(buf);
    };
    g(0, "SECTION"), g(2, "HEADER"), g(9, "$ACADVER"), g(1, "AC1015"), g(9, "$INSUNITS"), g(70, "4"),
        g(0, "ENDSEC");
    g(0, "SECTION"), g(2, "TABLES");
    g(0, "TABLE"), g(2, "LTYPE"), g(70, "2");
    g(0, "LTYPE"), g(2, "CONTINUOUS"), g(70, "0"), g(3, "Solid"), g(72, "65"), g(73, "0"), g(40, "0.0");
    g(0, "LTYPE"), g(2, "DASHED"), g(70, "0"), g(3, "__ __"), g(72, "65"), g(73, "2"), g(40, "15.0"),
        g(49, "10.0"), g(74, "0"), g(49, "-5.0"), g(74, "0");
    g(0, "ENDTAB");
    g(0, "TABLE"), g(2, "LAYER"), g(70, "8");
    for (int i = 0; i < 8; ++i)
        g(0, "LAYER"), g(2, "L" + std::to_string(i)), g(70, "0"), g(62, std::to_string(i + 1)),
            g(6, i == 7 ? "DASHED" : "CONTINUOUS");
    g(0, "ENDTAB"), g(0, "ENDSEC");
    g(0, "SECTION"), g(2, "BLOCKS"), g(0, "BLOCK"), g(8, "0"), g(2, "PART"), g(70, "0"), g(10, "0"),
        g(20, "0"), g(30, "0");
    g(0, "LINE"), g(8, "0"), g(10, "0"), g(20, "0"), g(30, "0"), g(11, "5"), g(21, "0"), g(31, "0");
    g(0, "CIRCLE"), g(8, "0"), g(10, "2"), g(20, "2"), g(30, "0"), g(40, "1");
    g(0, "ENDBLK"), g(8, "0"), g(0, "ENDSEC");
    g(0, "SECTION"), g(2, "ENTITIES");
    Counts c;
    long i = 0;
    while (s.size() < megabytes * 1e6) {
        const double x = (i % 1000) * 3.0, y = (i / 1000 % 1000) * 3.0;
        const std::string layer = "L" + std::to_string(i % 8);
        switch (i % 10) {
            case 0:
            case 1:
            case 2:
                g(0, "LINE"), g(8, layer), g(10, num(x)), g(20, num(y)), g(30, "0"), g(11, num(x + 2)),
                    g(21, num(y + 1)), g(31, "0");
                ++c.lines;
                break;
            case 3:
                g(0, "CIRCLE"), g(8, layer), g(10, num(x)), g(20, num(y)), g(30, "0"), g(40, num(1 + i % 7));
                ++c.circles;
                break;
            case 4:
                g(0, "ARC"), g(8, layer), g(10, num(x)), g(20, num(y)), g(30, "0"), g(40, "2.5"), g(50, "15"),
                    g(51, "200");
                ++c.arcs;
                break;
            case 5:
            case 6:
                g(0, "LWPOLYLINE"), g(8, layer), g(90, "6"), g(70, "1");
                for (int k = 0; k < 6; ++k) {
                    g(10, num(x + k)), g(20, num(y + (k % 2)));
                    if (k == 2) g(42, "0.5");
                }
                ++c.polylines;
                break;
            case 7:
                g(0, "SPLINE"), g(8, layer), g(70, "8"), g(71, "3"), g(72, "9"), g(73, "5"), g(74, "0");
                for (double k : {0, 0, 0, 0, 1, 2, 2, 2, 2}) g(40, num(k));
                for (int k = 0; k < 5; ++k) g(10, num(x + k)), g(20, num(y + (k % 2) * 2)), g(30, "0");
                ++c.splines;
                break;
            case 8:
                g(0, "TEXT"), g(8, layer), g(10, num(x)), g(20, num(y)), g(30, "0"), g(40, "2.5"),
                    g(1, "Part " + std::to_string(i));
                ++c.texts;
                break;
            default:
                g(0, "INSERT"), g(8, layer), g(2, "PART"), g(10, num(x)), g(20, num(y)), g(30, "0"),
                    g(50, "30");
                ++c.inserts;
                break;
        }
        ++i;
    }
    g(0, "ENDSEC"), g(0, "EOF");
    vl::WriteFileAtomic(path, s);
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
};

struct Run {
    double seconds = 0;
    long peakKb = 0;  // the child's peak resident size
    long baseKb = 0;  // its resident size when the timed work began
    long items = 0;   // paths and texts (CadImport), shapes, or entities (dxflib)
    long texts = 0;   // text shapes with an outline (the import to shapes)
    long keptKb = 0;  // what the document holds afterwards
    bool ok = false;
};

// What a child reports: a count, the seconds of its timed work, its resident size then.
struct ChildOut {
    long items = -1;
    double seconds = 0;
    long baseKb = 0;
    long texts = 0;
    long peakKb = 0;  // the peak resident size when the timed work ended
    long keptKb = 0;  // the resident size the work left (the document made), if measured
};

// A field of /proc/self/status in kB: "VmRSS" now, "VmHWM" the peak so far.
long StatusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = std::atol(line + n + 1);
            break;
        }
    std::fclose(f);
    return kb;
}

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
    pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        const ChildOut o = f();
        char buf[160];
        int len = std::snprintf(buf, sizeof buf, "%.6f %ld %ld %ld %ld %ld\n", o.seconds, o.items, o.baseKb,
                                o.texts, o.peakKb, o.keptKb);
        if (write(fd[1], buf, len) != len) _exit(2);
        _exit(0);
    }
    close(fd[1]);
    Run r;
    char buf[160] = {};
    ssize_t got = read(fd[0], buf, sizeof buf - 1);
    close(fd[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        r.ok = std::sscanf(buf, "%lf %ld %ld %ld %ld %ld", &r.seconds, &r.items, &r.baseKb, &r.texts,
                           &r.peakKb, &r.keptKb) == 6 &&
               r.items >= 0;
    }
    return r;
}

// The import as the suite's reader makes it: CadImport's result turned into shapes (texts
// included) in a document list. The application (offscreen) and the spline converter are
// there before the clock starts, as they are in the running program.
ChildOut ImportToShapes(const std::string& path) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "bench_readers";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    auto* kit = LoadInterfaceAs<CCurveKitApi>(std::string(VL_BIN_DIR) + "/CurveKit.so", true);
    ShapeListPtr shapes(CShapeList::New());
    ChildOut o = Timed([&] {
        SImportResult r{};
        const int rc = cadimport::ImportFile(path, 0, &r, kit);
        if (rc == IMPORT_OK) reader::MoveResultShapes(r, shapes.get());
        FreePathGroupRing(&r.groups);
        FreeTextItems(r.texts);
        return rc == IMPORT_OK ? static_cast<long>(shapes->GetCount()) : -1L;
    });
    // What the document itself holds afterwards (freed memory handed back first).
    malloc_trim(0);
    o.keptKb = StatusKb("VmRSS") - o.baseKb;
    // Text shapes, each of every hundredth with an outline (outside the clock and past the peak
    // taken above; asking for all of them would build every outline).
    for (int i = 0, k = 0; i < shapes->GetCount(); ++i) {
        CShape* s = shapes->GetShape(i);
        if (s->GetShapeType() != SHAPE_TYPE_TEXT) continue;
        if (k++ % 100 == 0 && !(s->GetRect(0).Width > 0)) return o;
        ++o.texts;
    }
    UnloadInterface(kit);
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const double mb = argc > 1 ? std::atof(argv[1]) : 50.0;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string path = "/tmp/vl_bench_readers.dxf";
    const Counts want = Generate(path, mb);
    const double size = static_cast<double>(vl::ReadFileBytes(path)->size()) / 1e6;

    if (argc > 3 && std::strcmp(argv[3], "shapes") == 0) {  // the import to shapes alone, in this process
        const ChildOut o = ImportToShapes(path);
        std::remove(path.c_str());
        std::printf(
            "import to shapes: %.3f s, %ld shapes, peak %.1f MB (%.1f MB before it), document %.1f MB\n",
            o.seconds, o.items, o.peakKb / 1024.0, o.baseKb / 1024.0, o.keptKb / 1024.0);
        return 0;
    }
    auto bare = [&] {
        return Timed([&] {
            CountingAdapter a;
            DL_Dxf dxf;
            if (!dxf.in(path, &a)) return -1L;
            return a.c.Total();
        });
    };
    auto toShapes = [&] { return ImportToShapes(path); };
    // The import to shapes and dxflib's bare parse take turns; the best run of each counts.
    Run lib, shapes;
    for (int i = 0; i < rounds; ++i) {
        const Run l = InChild(bare);
        const Run s = InChild(toShapes);
        if (!l.ok || !s.ok) {
            lib.ok = shapes.ok = false;
            break;
        }
        if (i == 0 || l.seconds < lib.seconds) lib = l;
        if (i == 0 || s.seconds < shapes.seconds) shapes = s;
    }
    Run ours = InChild([&] {
        auto* kit = LoadInterfaceAs<CCurveKitApi>(std::string(VL_BIN_DIR) + "/CurveKit.so", true);
        ChildOut o = Timed([&] {
            SImportResult r{};
            cadimport::ImportFile(path, 0, &r, kit);
            long n = 0;
            for (SPathGroup* g : RingRange<SPathGroup>(r.groups)) n += CountPaths(g->paths);
            for (STextItem* t = r.texts ? r.texts->next : nullptr; t; t = t->next) ++n;
            FreePathGroupRing(&r.groups);
            FreeTextItems(r.texts);
            return n;
        });
        UnloadInterface(kit);
        return o;
    });
    Run plus = InChild([&] {
        auto* kit = LoadInterfaceAs<CCurveKitApi>(std::string(VL_BIN_DIR) + "/CurveKit.so", true);
        ShapeListPtr list(CShapeList::New());
        ChildOut o = Timed([&] {
            const int rc = cadplus::ImportFile(path, 0, list.get(), kit);
            return rc == CADPLUS_IMPORT_OK ? static_cast<long>(list->GetCount()) : -1L;
        });
        UnloadInterface(kit);
        return o;
    });
    std::remove(path.c_str());

    // Both sides must have seen the whole drawing: dxflib every entity; CadImport at least one
    // path or text per entity (polylines with a bulge give three, dashed layers many), and
    // one text shape per text.
    const bool same = lib.items == want.Total() + 2 && ours.items >= want.Total() &&  // + the block's two
                      shapes.items >= want.Total() && shapes.texts == want.texts;
    // CadImportPlus: one shape per curve entity, the block's two per insert, no texts.
    const long plusWant =
        want.lines + want.circles + want.arcs + want.polylines + want.splines + 2 * want.inserts;
    auto mbOf = [](long kb) { return kb / 1024.0; };
    std::printf(
        "drawing: %.1f MB, %ld entities (%ld lines, %ld circles, %ld arcs, %ld polylines, %ld splines, %ld "
        "texts, %ld inserts)\n",
        size, want.Total(), want.lines, want.circles, want.arcs, want.polylines, want.splines, want.texts,
        want.inserts);
    std::printf(
        "import to shapes: %.3f s, %.1f MB/s, peak %.1f MB (%.1f MB before it began), %ld shapes holding "
        "%.1f MB\n",
        shapes.seconds, size / shapes.seconds, mbOf(shapes.peakKb), mbOf(shapes.baseKb), shapes.items,
        mbOf(shapes.keptKb));
    std::printf("CadImport alone: %.3f s, %.1f MB/s, peak %.1f MB, %ld paths and texts\n", ours.seconds,
                size / ours.seconds, mbOf(ours.peakKb), ours.items);
    std::printf("dxflib bare parse: %.3f s, %.1f MB/s, peak %.1f MB, %ld entities\n", lib.seconds,
                size / lib.seconds, mbOf(lib.peakKb), lib.items);
    std::printf("CadImportPlus: %.3f s, %.1f MB/s, peak %.1f MB, %ld shapes\n", plus.seconds,
                size / plus.seconds, mbOf(plus.peakKb), plus.items);
    if (!ours.ok || !lib.ok || !plus.ok || !shapes.ok || !same || plus.items != plusWant) {
        std::printf("results differ or a run failed\n");
        return 1;
    }
    // Memory: what the import added to the process at its peak, against the file's size.
    const double added = (shapes.peakKb - shapes.baseKb) * 1024.0 / 1e6;
    std::printf("RATIO dxf-50mb %.2f <=0.8\n", shapes.seconds / lib.seconds);
    std::printf("RATIO dxf-50mb-memory %.2f <=3\n", added / size);
    std::printf("RATIO cadimportplus-import-to-dxflib-parse %.2f 3\n", plus.seconds / lib.seconds);
    return 0;
}
