// The canvas component's dialogs as the core opens them.
#pragma once

namespace canvas {

// Installs the component's Qt windows (CQtCanvasUi) into the component's services, which lend
// them to every document (the windowed program and the window tests call it);
// RemoveCanvasDialogs takes them out again.
void InstallCanvasDialogs();
void RemoveCanvasDialogs();

}  // namespace canvas
