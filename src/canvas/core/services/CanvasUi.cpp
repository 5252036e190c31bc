/*
 * Default bodies of ICanvasUi. Every dialog answers false, as if cancelled, and leaves its in-out
 * arguments untouched; the show-window calls do nothing. Messages go to the system message box and
 * notices to the notice box, RunTask goes straight to BusyRunner, and Pause sleeps the calling
 * thread. DefaultCanvasUi hands out one shared instance, built on first use.
 */
#include "canvas/core/services/CanvasUi.h"

#include <chrono>
#include <thread>

#include "interfaces/BusyRunnerApi.h"
#include "interfaces/NoticeBoxApi.h"
#include "platform/MessageBox.h"

namespace canvas {

bool ICanvasUi::ChooseColour(COLORREF&) {
    return false;
}

bool ICanvasUi::SaveProjectAs(std::string&) {
    return false;
}

bool ICanvasUi::ExportPath(const std::string&, std::string&) {
    return false;
}

bool ICanvasUi::DownloadName(std::string&) {
    return false;
}

bool ICanvasUi::GalleryName(std::string&) {
    return false;
}

// Nothing said is lost without a windows layer: the boxes answer through their handlers.
void ICanvasUi::ShowMessage(const std::string& text) {
    vl::MessageBox(text);
}

// The icon is passed through unchanged, and the text goes as a C string, so it ends at its first
// zero byte.
void ICanvasUi::ShowNotice(const std::string& text, int icon) {
    NoticeBoxRun(text.c_str(), icon);
}

void ICanvasUi::ShowMaintenanceTip(const SMaintenanceDue&) {}

void ICanvasUi::ShowSimulation(CCanvas*) {}

void ICanvasUi::ShowPrint(CCanvas*) {}

void ICanvasUi::ShowProperty(CCanvas*, int) {}

bool ICanvasUi::AskGuidePosition(CCanvas*, int, double&) {
    return false;
}

bool ICanvasUi::NewText(CCanvas*, float, float) {
    return false;
}

bool ICanvasUi::EditText(CCanvas*) {
    return false;
}

bool ICanvasUi::AskOneValue(CCanvas*, EONE_PARAM_TYPE, double&) {
    return false;
}
bool ICanvasUi::AskSize(CCanvas*, SSizeAnswer&) {
    return false;
}
bool ICanvasUi::AskOrder(CCanvas*, SOrderParam&) {
    return false;
}
bool ICanvasUi::AskLeadLines(CCanvas*, SGuideLine&) {
    return false;
}
bool ICanvasUi::AskImageDots(CCanvas*, UINT, UINT&) {
    return false;
}
bool ICanvasUi::CropImage(CCanvas*, CShapeImage*) {
    return false;
}
bool ICanvasUi::RunOffset(CCanvas*, bool) {
    return false;
}
bool ICanvasUi::RunPasteArray(CCanvas*) {
    return false;
}
bool ICanvasUi::RunRotateClone(CCanvas*) {
    return false;
}
bool ICanvasUi::RunTextEffect(CCanvas*) {
    return false;
}
bool ICanvasUi::AskAutoRestore(const CAutoBackupRegistry&, BackupEntries&) {
    return false;
}

// Passes no data pointer and 0 as the last argument, and returns BusyRunner's result unchanged, so
// a task's failure code reaches the caller as it is.
int ICanvasUi::RunTask(CBusyRunnerOwner* owner, int task) {
    return BusyRunnerRun(owner, task, nullptr, 0);
}

// Blocks only the calling thread, the task's worker, for ms milliseconds; a zero or negative ms
// returns at once.
void ICanvasUi::Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ICanvasUi& DefaultCanvasUi() {
    // A function-local static: it is initialised once even when first calls race, and since it
    // keeps no state every caller can share it.
    static ICanvasUi defaultUi;
    return defaultUi;
}

}  // namespace canvas
