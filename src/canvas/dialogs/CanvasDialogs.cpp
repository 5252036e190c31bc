#include "canvas/dialogs/CanvasDialogs.h"

#include "canvas/dialogs/CanvasUiQt.h"

namespace canvas {
namespace {

CQtCanvasUi g_windows;

}  // namespace

void InstallCanvasDialogs() {
    SetCanvasUi(&g_windows);
}

void RemoveCanvasDialogs() {
    if (&CanvasUi() == &g_windows) SetCanvasUi(nullptr);
}

}  // namespace canvas
