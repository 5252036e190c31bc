// A test's windows of the canvas core: installed while it lives (the one before comes back
// after), every window answered by the test's function or, without one, cancelled / not shown.
// Without runTask or pause, long tasks and pauses run for real (BusyRunner, a sleep).
#pragma once

#include <functional>
#include <string>

#include "canvas/core/CanvasUi.h"

namespace canvastest {

class FakeCanvasUi : public canvas::ICanvasUi {
public:
    FakeCanvasUi() : previous_(canvas::SetCanvasUi(this)) {}
    ~FakeCanvasUi() override { canvas::SetCanvasUi(previous_); }
    FakeCanvasUi(const FakeCanvasUi&) = delete;
    FakeCanvasUi& operator=(const FakeCanvasUi&) = delete;

    std::function<bool(COLORREF&)> chooseColour;
    std::function<bool(std::string&)> saveProjectAs;
    std::function<bool(const std::string& ext, std::string& path)> exportPath;
    std::function<bool(std::string&)> downloadName;
    std::function<bool(std::string&)> galleryName;
    std::function<void(const canvas::SMaintenanceDue&)> maintenanceTip;
    std::function<void(canvas::CCanvas*)> simulation;
    std::function<void(canvas::CCanvas*)> print;
    std::function<void(canvas::CCanvas*, int kind)> property;
    std::function<bool(canvas::CCanvas*, int kind, double& mm)> guidePosition;
    std::function<bool(canvas::CCanvas*, float x, float y)> newText;
    std::function<bool(canvas::CCanvas*)> editText;
    std::function<int(CBusyRunnerOwner*, int task, void* data)> runTask;
    std::function<void(int ms)> pause;

    bool ChooseColour(COLORREF& c) override { return chooseColour && chooseColour(c); }
    bool SaveProjectAs(std::string& p) override { return saveProjectAs && saveProjectAs(p); }
    bool ExportPath(const std::string& ext, std::string& p) override {
        return exportPath && exportPath(ext, p);
    }
    bool DownloadName(std::string& n) override { return downloadName && downloadName(n); }
    bool GalleryName(std::string& n) override { return galleryName && galleryName(n); }
    void ShowMaintenanceTip(const canvas::SMaintenanceDue& due) override {
        if (maintenanceTip) maintenanceTip(due);
    }
    void ShowSimulation(canvas::CCanvas* doc) override {
        if (simulation) simulation(doc);
    }
    void ShowPrint(canvas::CCanvas* doc) override {
        if (print) print(doc);
    }
    void ShowProperty(canvas::CCanvas* doc, int kind) override {
        if (property) property(doc, kind);
    }
    bool AskGuidePosition(canvas::CCanvas* doc, int kind, double& mm) override {
        return guidePosition && guidePosition(doc, kind, mm);
    }
    bool NewText(canvas::CCanvas* doc, float x, float y) override { return newText && newText(doc, x, y); }
    bool EditText(canvas::CCanvas* doc) override { return editText && editText(doc); }
    int RunTask(CBusyRunnerOwner* owner, int task, void* data) override {
        return runTask ? runTask(owner, task, data) : canvas::ICanvasUi::RunTask(owner, task, data);
    }
    void Pause(int ms) override {
        if (pause)
            pause(ms);
        else
            canvas::ICanvasUi::Pause(ms);
    }

private:
    canvas::ICanvasUi* previous_;
};

}  // namespace canvastest
