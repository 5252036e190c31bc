// An import's output budget on floods and on ordinary batches (tests/readers/BudgetDrawings.h),
// each through the canvas's import (CImportTask::Read with the build's plug-ins: the Reader, the
// DXF readers, the spreadsheet reader) and then every outline built, as a paint of the whole
// drawing builds them. Every case runs in a child process of its own under a 4 GB address limit,
// so its peak memory is its own and a case that runs out of memory ends only its child.
//
// Goals: a flood is cut short and says so, its import and outlines take seconds and its peak
// stays within 1.5 GB; an ordinary batch imports whole, without a notice, with a shape for each
// entity or cell. The program fails when a goal is missed. The second DXF reader's floods run
// without CadImport in the program folder, as when it is missing.
//
//   bench_import_budget                    every case
//   bench_import_budget <case>...          the cases named
//   bench_import_budget write <case> <path>  writes the case's file (for runs under time -v)
//   bench_import_budget import <path> [plus] one import and its outlines in this process
//                                          (plus: without CadImport)
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "ImportFolder.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/io/FileImport.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "readers/BudgetDrawings.h"

namespace {

using vlbench::StatusKb;

namespace bc = budgetcases;

constexpr size_t kFiveMb = size_t{5} << 20;
constexpr rlim_t kAddressLimit = rlim_t{4} << 30;
constexpr double kFloodPeakMb = 1536;
constexpr double kFloodSeconds = 20;

struct Case {
    const char* name;
    const char* file;       // its file name (the extension picks the reader)
    bool flood;             // else an ordinary batch
    bool withoutCadImport;  // read by the second DXF reader
    long shapes;            // an ordinary batch's shapes
    std::function<bool(const std::string&)> write;
};

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"snowman-text-array", "snowmen.dxf", true, false, 0,
         [](const std::string& p) { return WriteText(p, bc::TextArrayDxf(bc::Repeat(bc::kSnowman, 256))); }},
        {"snowman-text-array-5mb", "snowmen5.dxf", true, false, 0,
         [](const std::string& p) {
             return WriteText(p, bc::TextArrayDxf(bc::Repeat(bc::kSnowman, 256), false, kFiveMb));
         }},
        {"many-strokes-mtext-array-5mb", "strokes5.dxf", true, false, 0,
         [](const std::string& p) {
             return WriteText(p, bc::TextArrayDxf(bc::ManyStrokes(256), true, kFiveMb));
         }},
        {"snowman-shared-string-xlsx", "snowmen.xlsx", true, false, 0,
         [](const std::string& p) { return sheetfix::WriteXlsx(p, bc::SnowmanCells(), true); }},
        {"polyline-1000-array-plus", "poly1000.dxf", true, true, 0,
         [](const std::string& p) { return WriteText(p, bc::PolylineArrayDxf(1000)); }},
        {"polyline-10000-array-plus", "poly10000.dxf", true, true, 0,
         [](const std::string& p) { return WriteText(p, bc::PolylineArrayDxf(10000)); }},
        {"name-plates", "plates.dxf", false, false, 40000,
         [](const std::string& p) { return WriteText(p, bc::NamePlatesDxf()); }},
        {"label-workbook", "labels.xlsx", false, false, 30000,
         [](const std::string& p) { return sheetfix::WriteXlsx(p, bc::LabelCells()); }},
        {"notes-sheet-set", "sheets.dxf", false, false, 200 * 42 + 150,
         [](const std::string& p) { return WriteText(p, bc::NotesSheetsDxf()); }},
    };
    return cases;
}

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The plug-ins an import reaches, in a program folder of its own (removed afterwards); without
// CadImport, DXF drawings go to the second reader.
class ImportFolder : public vlbench::PluginFolder {
public:
    explicit ImportFolder(bool withCadImport)
        : PluginFolder(withCadImport ? "vl_budgetbench_" : "vl_budgetbench_plus_", Plugins(withCadImport)) {}

private:
    static std::vector<std::string> Plugins(bool withCadImport) {
        std::vector<std::string> names = {"Reader",  "CadImportPlus", "CurveKit", "Algorithm",
                                          "PathOps", "CutOrder",      "PassBook"};
        if (withCadImport) names.push_back("CadImport");
        return names;
    }
};

// What one import gave.
struct Outcome {
    double importSeconds = 0, outlineSeconds = 0;
    long shapes = 0, texts = 0;
    long long points = 0;
    long peakKb = 0;
    int notices = 0;  // boxes shown and the import's own notice
    bool failed = false;
};

// The import into a new document as the import command runs it, then every outline built.
Outcome ImportAndOutline(const std::string& folder, const std::string& path) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "bench_import_budget";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    vl::SetProgramFolder(folder);
    static int boxes = 0;
    vl::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) {
        ++boxes;
        return vl::IDOK;
    });
    vlbench::NullTarget host;
    canvas::Module().Init(&host, WM_CANVAS_NOTIFY);
    Outcome o;
    {
        auto doc = std::make_unique<canvas::CCanvas>(canvas::Module());
        const int before = boxes;
        const auto t0 = std::chrono::steady_clock::now();
        doc->Import().Read(path.c_str());
        o.importSeconds = Since(t0);
        o.failed = !doc->Import().Error().empty();
        o.notices = boxes - before + (doc->Import().Notice().empty() ? 0 : 1);
        const CShapeList* shapes = doc->Document().GetShapes();
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < shapes->GetCount(); ++i) {
            const CShape* s = shapes->GetShape(i);
            o.points += s->GetPath()->GetPointCount();
            if (s->GetShapeType() == SHAPE_TYPE_TEXT) ++o.texts;
        }
        o.outlineSeconds = Since(t1);
        o.shapes = shapes->GetCount();
        o.peakKb = StatusKb("VmHWM");
    }
    canvas::Module().Exit();
    return o;
}

// Runs one case's import in a child under the address limit; status: the child's wait status.
Outcome InChild(const std::string& folder, const std::string& path, int& status) {
    int fd[2];
    Outcome o;
    status = -1;
    if (pipe(fd) != 0) return o;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        const rlimit limit{kAddressLimit, kAddressLimit};
        setrlimit(RLIMIT_AS, &limit);
        const Outcome r = ImportAndOutline(folder, path);
        if (write(fd[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(2);
        _exit(0);
    }
    close(fd[1]);
    const ssize_t got = read(fd[0], &o, sizeof o);
    close(fd[0]);
    waitpid(pid, &status, 0);
    if (got != static_cast<ssize_t>(sizeof o)) o = Outcome{};
    return o;
}

std::string Temp(const char* file) {
    return (std::filesystem::temp_directory_path() /
            ("vl_budgetbench_" + std::to_string(::getpid()) + "_" + file))
        .string();
}

// Runs a case and prints what it gave; false when a goal is missed.
bool RunCase(const Case& c) {
    const std::string path = Temp(c.file);
    if (!c.write(path)) {
        std::printf("%s: the file could not be written\n", c.name);
        return false;
    }
    const auto bytes = std::filesystem::file_size(path);
    const ImportFolder folder(!c.withoutCadImport);
    int status = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const Outcome o = InChild(folder.path(), path, status);
    const double wall = Since(t0);
    std::remove(path.c_str());
    std::printf("%s: %.0f KB%s\n", c.name, bytes / 1024.0, c.withoutCadImport ? " (second DXF reader)" : "");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFSIGNALED(status))
            std::printf("  the process ended with signal %d after %.1f s\n", WTERMSIG(status), wall);
        else
            std::printf("  the process ended with exit code %d after %.1f s\n",
                        WIFEXITED(status) ? WEXITSTATUS(status) : -1, wall);
        std::printf("  goal missed\n");
        return false;
    }
    const double peakMb = o.peakKb / 1024.0;
    std::printf(
        "  import %.2f s, %s, %ld shapes (%ld texts); every outline built %.2f s, %lld points; peak %.0f "
        "MB\n",
        o.importSeconds,
        o.failed    ? "failed"
        : o.notices ? "cut short and said so"
                    : "whole, no notice",
        o.shapes, o.texts, o.outlineSeconds, o.points, peakMb);
    bool met;
    if (c.flood)
        met = !o.failed && o.notices == 1 && o.shapes > 0 && peakMb <= kFloodPeakMb &&
              o.importSeconds + o.outlineSeconds <= kFloodSeconds;
    else
        met = !o.failed && o.notices == 0 && o.shapes == c.shapes;
    std::printf("  goal %s\n", met ? "met" : "missed");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
        for (const Case& c : Cases())
            if (std::strcmp(c.name, argv[2]) == 0) return c.write(argv[3]) ? 0 : 1;
        std::printf("no case %s\n", argv[2]);
        return 1;
    }
    if (argc >= 3 && std::strcmp(argv[1], "import") == 0) {
        const bool plus = argc > 3 && std::strcmp(argv[3], "plus") == 0;
        const ImportFolder folder(!plus);
        const Outcome o = ImportAndOutline(folder.path(), argv[2]);
        std::printf("import %.2f s, %s, %ld shapes (%ld texts); outlines %.2f s, %lld points; peak %.0f MB\n",
                    o.importSeconds,
                    o.failed    ? "failed"
                    : o.notices ? "cut short and said so"
                                : "whole",
                    o.shapes, o.texts, o.outlineSeconds, o.points, o.peakKb / 1024.0);
        return 0;
    }
    bool ok = true;
    for (const Case& c : Cases()) {
        bool named = argc == 1;
        for (int i = 1; i < argc; ++i) named = named || std::strcmp(argv[i], c.name) == 0;
        if (named) ok = RunCase(c) && ok;
    }
    return ok ? 0 : 1;
}
