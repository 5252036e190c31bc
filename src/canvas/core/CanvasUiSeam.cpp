/*
 * Holds the process-wide table of dialog hooks and forwards each question to its hook; when no
 * hook is installed the answer is false, so commands behave as if the user cancelled.
 */
#include "canvas/core/CanvasUiSeam.h"

namespace canvas {

SCommandDialogs& CommandDialogs() {
    // A function-local static, so the hooks start empty and any that are installed stay for the
    // process's life.
    static SCommandDialogs hooks;
    return hooks;
}

bool AskOneValue(CCanvas* doc, EONE_PARAM_TYPE kind, double& value) {
    auto& h = CommandDialogs().oneValue;
    return h && h(doc, kind, value);
}
bool AskLeadLines(CCanvas* doc, SGuideLine& guide) {
    auto& h = CommandDialogs().leadLines;
    return h && h(doc, guide);
}
bool RunOffsetDialog(CCanvas* doc, bool ex) {
    auto& h = CommandDialogs().offset;
    return h && h(doc, ex);
}
bool AskImageDots(CCanvas* doc, UINT current, UINT& dpi) {
    auto& h = CommandDialogs().imageDots;
    return h && h(doc, current, dpi);
}
bool RunImageCrop(CCanvas* doc, CShapeImage* image) {
    auto& h = CommandDialogs().imageCrop;
    return h && h(doc, image);
}
bool AskAutoRestore(BackupEntries& entries) {
    auto& h = CommandDialogs().autoRestore;
    return h && h(entries);
}

}  // namespace canvas
