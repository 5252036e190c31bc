// The canvas module for benchmarks that drive a document offscreen: a program folder holding
// InkPanel only (made before the run, removed after it), the Qt painter, and message boxes
// answered at once (the plug-ins left out are reported as missing: not a matter for a run).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "BenchTiming.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/view/QtCanvasPainter.h"
#include "platform/DynLib.h"
#include "platform/MessageBox.h"

namespace vlbench {

// Runs run() with the canvas module set up as above and returns what it returns. tag names the
// folder (with the process id).
template <class Run>
int RunWithInkPanelOnly(const char* tag, Run run) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / (std::string(tag) + "_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::create_symlink(fs::path(VL_BIN_DIR) / "InkPanel.so", dir / "InkPanel.so");
    vl::SetProgramFolder(dir.string() + "/");
    vl::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return vl::IDOK; });
    canvas::SetCanvasPainter(&canvas::QtPainterInstance());
    NullTarget host;
    canvas::Module().Init(&host, WM_CANVAS_NOTIFY);
    const int rc = run();
    canvas::Module().Exit();
    canvas::SetCanvasPainter(nullptr);
    vl::SetProgramFolder("");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}

}  // namespace vlbench
