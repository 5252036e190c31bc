#include "canvas/core/services/CanvasTask.h"

#include <cstring>
#include <string>

#include "canvas/core/services/CanvasUi.h"
#include "common/LangText.h"
#include "platform/Utf8.h"

namespace canvas {

namespace {
void CopyText(char* dst, size_t size, const std::string& text) {
    const std::string cut = vl::Utf8CutBytes(text, size - 1);
    std::memset(dst, 0, size);
    std::memcpy(dst, cut.data(), cut.size());
}
}  // namespace

int RunCanvasTask(int task, std::function<int()> work) {
    CCanvasTask owner(std::move(work));
    return CanvasUi().RunTask(&owner, task);
}

int CCanvasTask::Run(int, void*) {
    return work_ ? work_() : 0;
}

int CCanvasTask::Stop(void*) {
    return 0;
}

int CCanvasTask::GetTexts(int task, char* text, char* button) {
    static const char* const kKeys[] = {
        "THREAD_IMPORT_FILES", "THREAD_DOWNLOAD",  "THREAD_DOWNLOAD_SELECTED", "THREAD_CALC_WORK_TIME",
        "THREAD_SAVE_UFILE",   "THREAD_IMAGE_DOT", "THREAD_TRANSFER_DATA",     "THREAD_SAVE_PROJECT"};
    constexpr int kTasks = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
    if (button) CopyText(button, 32, LangText("DLG_THREAD", "IDC_BTN_STOP", ""));
    if (text) {
        std::string t =
            (task >= 0 && task < kTasks) ? LangText("DLG_THREAD", kKeys[task], "") : std::string();
        CopyText(text, 256, t);
    }
    return 0;
}

}  // namespace canvas
