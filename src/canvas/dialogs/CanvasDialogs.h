// The canvas component's dialogs as the core opens them.
#pragma once

namespace canvas {

// Installs the component's Qt windows (CQtCanvasUi) as the core's window interface (the windowed
// program and the window tests call it); RemoveCanvasDialogs takes them out again.
void InstallCanvasDialogs();
void RemoveCanvasDialogs();

}  // namespace canvas
