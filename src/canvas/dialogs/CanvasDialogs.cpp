/*
 * Holds one CQtCanvasUi for the process; removal clears the module's UI only while it is still
 * that object.
 */
#include "canvas/dialogs/CanvasDialogs.h"

#include "canvas/core/CanvasModule.h"
#include "canvas/dialogs/CanvasUiQt.h"

namespace canvas {
namespace {

CQtCanvasUi g_windows;

}  // namespace

void InstallCanvasDialogs() {
    Module().SetUi(&g_windows);
}

void RemoveCanvasDialogs() {
    if (&Module().Ui() == &g_windows) Module().SetUi(nullptr);
}

}  // namespace canvas
