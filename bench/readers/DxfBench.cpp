// DXF import speed: a generated drawing of about 50 MB imported by CadImport (read, convert,
// splines through CurveKit) and by CadImportPlus (dxflib's parse of the prepared bytes, then
// shapes), against dxflib's bare parse of the same file (callbacks that only count). Each side
// runs in a child process of its own, so each peak memory is its own.
//
//   bench_readers [megabytes]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/PluginLoader.h"
#include "dl_creationadapter.h"
#include "dl_dxf.h"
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
    long peakKb = 0;
    long items = 0;  // paths and texts (CadImport) or entities (dxflib)
    bool ok = false;
};

// Runs f in a child process; f returns a count, the child reports it and its time.
template <class F>
Run InChild(F f) {
    int fd[2];
    if (pipe(fd) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        auto t0 = std::chrono::steady_clock::now();
        long n = f();
        double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        char buf[64];
        int len = std::snprintf(buf, sizeof buf, "%.6f %ld\n", sec, n);
        if (write(fd[1], buf, len) != len) _exit(2);
        _exit(0);
    }
    close(fd[1]);
    Run r;
    char buf[64] = {};
    ssize_t got = read(fd[0], buf, sizeof buf - 1);
    close(fd[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        r.ok = std::sscanf(buf, "%lf %ld", &r.seconds, &r.items) == 2;
        r.peakKb = ru.ru_maxrss;
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const double mb = argc > 1 ? std::atof(argv[1]) : 50.0;
    const std::string path = "/tmp/vl_bench_readers.dxf";
    const Counts want = Generate(path, mb);
    const double size = static_cast<double>(vl::ReadFileBytes(path)->size()) / 1e6;

    Run ours = InChild([&] {
        auto* kit = LoadInterfaceAs<CCurveKitApi>(std::string(VL_BIN_DIR) + "/CurveKit.so", true);
        SImportResult r{};
        cadimport::ImportFile(path, 0, &r, kit);
        long n = 0;
        for (SPathGroup* g : RingRange<SPathGroup>(r.groups)) n += CountPaths(g->paths);
        for (STextItem* t = r.texts ? r.texts->next : nullptr; t; t = t->next) ++n;
        FreePathGroupRing(&r.groups);
        FreeTextItems(r.texts);
        UnloadInterface(kit);
        return n;
    });
    Run plus = InChild([&] {
        auto* kit = LoadInterfaceAs<CCurveKitApi>(std::string(VL_BIN_DIR) + "/CurveKit.so", true);
        ShapeListPtr shapes(CShapeList::New());
        const int rc = cadplus::ImportFile(path, 0, shapes.get(), kit);
        UnloadInterface(kit);
        return rc == CADPLUS_IMPORT_OK ? static_cast<long>(shapes->GetCount()) : -1L;
    });
    Run lib = InChild([&] {
        CountingAdapter a;
        DL_Dxf dxf;
        if (!dxf.in(path, &a)) return -1L;
        return a.c.Total();
    });
    std::remove(path.c_str());

    // Both sides must have seen the whole drawing: dxflib every entity; CadImport at least one
    // path or text per entity (polylines with a bulge give three, dashed layers many).
    const bool same = lib.items == want.Total() + 2 && ours.items >= want.Total();  // + the block's two
    // CadImportPlus: one shape per curve entity, the block's two per insert, no texts.
    const long plusWant =
        want.lines + want.circles + want.arcs + want.polylines + want.splines + 2 * want.inserts;
    std::printf(
        "drawing: %.1f MB, %ld entities (%ld lines, %ld circles, %ld arcs, %ld polylines, %ld splines, %ld "
        "texts, %ld inserts)\n",
        size, want.Total(), want.lines, want.circles, want.arcs, want.polylines, want.splines, want.texts,
        want.inserts);
    std::printf("CadImport: %.3f s, %.1f MB/s, peak %.1f MB, %ld paths and texts\n", ours.seconds,
                size / ours.seconds, ours.peakKb / 1024.0, ours.items);
    std::printf("dxflib bare parse: %.3f s, %.1f MB/s, peak %.1f MB, %ld entities\n", lib.seconds,
                size / lib.seconds, lib.peakKb / 1024.0, lib.items);
    std::printf("CadImportPlus: %.3f s, %.1f MB/s, peak %.1f MB, %ld shapes\n", plus.seconds,
                size / plus.seconds, plus.peakKb / 1024.0, plus.items);
    std::printf("CadImport time / dxflib time: %.2f\n", ours.seconds / lib.seconds);
    std::printf("RATIO cadimportplus-import-to-dxflib-parse %.2f 3\n", plus.seconds / lib.seconds);
    if (!ours.ok || !lib.ok || !plus.ok || !same || plus.items != plusWant) {
        std::printf("results differ or a run failed\n");
        return 1;
    }
    return 0;
}
