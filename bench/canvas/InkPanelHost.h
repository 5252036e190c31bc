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
#include "interfaces/CanvasViewApi.h"
#include "platform/DynLib.h"
#include "platform/MessageBox.h"

namespace vlbench {

// A view of 1240 x 720 pixels that takes every picture and shows none.
class BenchView final : public ICanvasView {
public:
    LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
    void Post(UINT, WPARAM, LPARAM) override {}
    void SetTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    bool IsTimerRunning(UINT) const override { return false; }
    RECT GetClientRect() const override { return RECT{0, 0, 1240, 720}; }
    RECT GetScreenRect() const override { return RECT{0, 0, 1240, 720}; }
    void Present(const uint32_t* pixels, int, int, int) override { last = pixels ? pixels[0] : 0; }
    void Invalidate(bool) override {}
    void SetFocus() override {}
    void SetCursor(int) override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    uint32_t last = 0;
};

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
