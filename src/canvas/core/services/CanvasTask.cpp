/*
 * Adapts a callable to BusyRunner's owner interface. RunCanvasTask wraps the work in a CCanvasTask
 * on its own stack and hands it to the windows' RunTask, which calls Run on the worker and
 * GetTexts for the progress window. The owner lives only until RunTask returns, and the work's
 * result is RunTask's return value.
 */
#include "canvas/core/services/CanvasTask.h"

#include <cstring>
#include <string>
#include <utility>

#include "canvas/core/services/CanvasUi.h"
#include "common/LangText.h"
#include "interfaces/SharedEnums.h"
#include "platform/Utf8.h"

namespace canvas {

namespace {
// Fills a fixed buffer of size bytes: the text is cut on a UTF-8 boundary to size - 1 bytes and
// the rest is zeroed, so the buffer always ends in a zero byte. size must be at least 1.
void CopyText(char* dst, size_t size, const std::string& text) {
    const std::string cut = vl::Utf8CutBytes(text, size - 1);
    std::memset(dst, 0, size);
    std::memcpy(dst, cut.data(), cut.size());
}
}  // namespace

int RunCanvasTask(ICanvasUi& windows, int task, std::function<int()> work) {
    CCanvasTask owner(std::move(work));
    return windows.RunTask(&owner, task);
}

int CCanvasTask::Run(int, void*) {
    try {
        return work_ ? work_() : 0;
    } catch (...) {
        // On the worker an exception would end the program with every open document.
        return kCanvasTaskFailed;
    }
}

int CCanvasTask::Stop(void*) {
    return 0;
}

// Either pointer may be null to skip that text. The button and text buffers are taken as 32 and
// 256 bytes, so they get at most 31 and 255 bytes. A task number missing from kKeys gives an empty
// text, not a failure.
int CCanvasTask::GetTexts(int task, char* text, char* button) {
    static constexpr std::pair<int, const char*> kKeys[] = {
        {BUSY_TASK_IMPORT_FILES, "THREAD_IMPORT_FILES"},
        {BUSY_TASK_DOWNLOAD, "THREAD_DOWNLOAD"},
        {BUSY_TASK_DOWNLOAD_SELECTED, "THREAD_DOWNLOAD_SELECTED"},
        {BUSY_TASK_CALC_WORK_TIME, "THREAD_CALC_WORK_TIME"},
        {BUSY_TASK_SAVE_UFILE, "THREAD_SAVE_UFILE"},
        {BUSY_TASK_IMAGE_DOT, "THREAD_IMAGE_DOT"},
        {BUSY_TASK_SIMULATION, "THREAD_TRANSFER_DATA"},
        {BUSY_TASK_SAVE_PROJECT, "THREAD_SAVE_PROJECT"},
    };
    if (button) CopyText(button, 32, LangText("DLG_THREAD", "IDC_BTN_STOP", ""));
    if (text) {
        std::string t;
        for (const auto& [number, key] : kKeys)
            if (number == task) t = LangText("DLG_THREAD", key, "");
        CopyText(text, 256, t);
    }
    return 0;
}

}  // namespace canvas
