// A test's windows of the canvas core: installed into the services the test's documents are lent
// (the component's, or a FakeCanvasServices) while it lives, the one before coming back after, or
// handed directly; every window answered by the test's function or, without one, cancelled / not
// shown.
// Without runTask or pause, long tasks and pauses run for real (BusyRunner, a sleep); without
// message or notice, messages go to the message box and the notice box as the windows layer
// sends them (a test's message-box handler sees them).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "canvas/core/CanvasModule.h"
#include "canvas/core/services/CanvasUi.h"
#include "interfaces/NoticeBoxApi.h"
#include "platform/MessageBox.h"
#include "support/FakeCanvasServices.h"

namespace canvastest {

// Every window method calls its same-named std::function when it is set. Otherwise bool windows
// answer false and void ones do nothing, except that messages, notices, RunTask and Pause fall
// back to their real behaviour.
class FakeCanvasUi : public canvas::ICanvasUi {
public:
    // Installed nowhere: handed to what takes its windows directly (a dialog without document).
    FakeCanvasUi() = default;
    // Installs itself at once through SetUi and captures what SetUi returned, so the destructor
    // can hand that back; the module is held by reference and must outlive this object.
    explicit FakeCanvasUi(canvas::CanvasModule& module)
        : restore_([&module, previous = module.SetUi(this)] { module.SetUi(previous); }) {}
    // std::exchange puts this object into services.ui and keeps the former pointer, which may be
    // null, meaning the default windows.
    explicit FakeCanvasUi(FakeCanvasServices& services)
        : restore_([&services, previous = std::exchange(services.ui, this)] { services.ui = previous; }) {}
    // Only the installing constructors set restore_, so a default-constructed object restores
    // nothing.
    ~FakeCanvasUi() override {
        if (restore_) restore_();
    }
    // Copies are barred since restore_ would then run twice, putting the earlier windows back
    // while the installed pointer still named the original.
    FakeCanvasUi(const FakeCanvasUi&) = delete;
    FakeCanvasUi& operator=(const FakeCanvasUi&) = delete;

    // Each field answers the window of the matching method: reference arguments let it hand values
    // back, and for bool windows its return becomes the method's result.
    std::function<bool(COLORREF&)> chooseColour;
    std::function<bool(std::string&)> saveProjectAs;
    std::function<bool(const std::string& ext, std::string& path)> exportPath;
    std::function<bool(std::string&)> downloadName;
    std::function<bool(std::string&)> galleryName;
    std::function<void(const std::string&)> message;
    std::function<void(const std::string&)> notice;
    std::function<void(const canvas::SMaintenanceDue&)> maintenanceTip;
    // These three only observe the document; the methods that call them return nothing.
    std::function<void(canvas::CCanvas*)> simulation;
    std::function<void(canvas::CCanvas*)> print;
    std::function<void(canvas::CCanvas*, int kind)> property;
    std::function<bool(canvas::CCanvas*, int kind, double& mm)> guidePosition;
    std::function<bool(canvas::CCanvas*, float x, float y)> newText;
    std::function<bool(canvas::CCanvas*)> editText;
    std::function<int(CBusyRunnerOwner*, int task)> runTask;
    std::function<void(int ms)> pause;
    std::function<bool(canvas::CCanvas*, canvas::EONE_PARAM_TYPE, double&)> oneValue;
    std::function<bool(canvas::CCanvas*, canvas::SSizeAnswer&)> size;
    std::function<bool(canvas::CCanvas*, canvas::SOrderParam&)> order;
    std::function<bool(canvas::CCanvas*, SGuideLine&)> leadLines;
    std::function<bool(canvas::CCanvas*, UINT current, UINT& dpi)> imageDots;
    std::function<bool(canvas::CCanvas*, CShapeImage*)> imageCrop;
    std::function<bool(canvas::CCanvas*, bool ex)> offset;
    std::function<bool(canvas::CCanvas*)> pasteArray;
    std::function<bool(canvas::CCanvas*)> rotateClone;
    std::function<bool(canvas::CCanvas*)> textEffect;
    std::function<bool(canvas::BackupEntries&)> autoRestore;

    // With the field unset, && answers false without calling it, as a cancelled window would.
    bool ChooseColour(COLORREF& c) override { return chooseColour && chooseColour(c); }
    bool SaveProjectAs(std::string& p) override { return saveProjectAs && saveProjectAs(p); }
    bool ExportPath(const std::string& ext, std::string& p) override {
        return exportPath && exportPath(ext, p);
    }
    bool DownloadName(std::string& n) override { return downloadName && downloadName(n); }
    bool GalleryName(std::string& n) override { return galleryName && galleryName(n); }
    // Falls back to vl::MessageBox, so a test's message-box recorder still sees the text.
    void ShowMessage(const std::string& text) override {
        if (message)
            message(text);
        else
            vl::MessageBox(text);
    }
    // A test's notice function gets only the text; the icon reaches NoticeBoxRun alone.
    void ShowNotice(const std::string& text, int icon) override {
        if (notice)
            notice(text);
        else
            NoticeBoxRun(text.c_str(), icon);
    }
    // Without a handler these void windows are simply not shown.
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
    // Unset, the task goes to the base ICanvasUi::RunTask and its result is returned unchanged.
    int RunTask(CBusyRunnerOwner* owner, int task) override {
        return runTask ? runTask(owner, task) : canvas::ICanvasUi::RunTask(owner, task);
    }
    // Unset, the base Pause runs, so the test waits the full ms.
    void Pause(int ms) override {
        if (pause)
            pause(ms);
        else
            canvas::ICanvasUi::Pause(ms);
    }

    bool AskOneValue(canvas::CCanvas* d, canvas::EONE_PARAM_TYPE k, double& v) override {
        return oneValue && oneValue(d, k, v);
    }
    bool AskSize(canvas::CCanvas* d, canvas::SSizeAnswer& a) override { return size && size(d, a); }
    bool AskOrder(canvas::CCanvas* d, canvas::SOrderParam& o) override { return order && order(d, o); }
    bool AskLeadLines(canvas::CCanvas* d, SGuideLine& g) override { return leadLines && leadLines(d, g); }
    bool AskImageDots(canvas::CCanvas* d, UINT current, UINT& dpi) override {
        return imageDots && imageDots(d, current, dpi);
    }
    bool CropImage(canvas::CCanvas* d, CShapeImage* image) override {
        return imageCrop && imageCrop(d, image);
    }
    bool RunOffset(canvas::CCanvas* d, bool ex) override { return offset && offset(d, ex); }
    bool RunPasteArray(canvas::CCanvas* d) override { return pasteArray && pasteArray(d); }
    bool RunRotateClone(canvas::CCanvas* d) override { return rotateClone && rotateClone(d); }
    bool RunTextEffect(canvas::CCanvas* d) override { return textEffect && textEffect(d); }
    // The registry is not passed on; the test's function sees only the entries, which it may
    // change in place.
    bool AskAutoRestore(const canvas::CAutoBackupRegistry&, canvas::BackupEntries& e) override {
        return autoRestore && autoRestore(e);
    }

private:
    // Empty for the default constructor; otherwise it restores the windows installed before.
    std::function<void()> restore_;
};

}  // namespace canvastest
