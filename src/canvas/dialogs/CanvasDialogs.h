// The canvas component's dialogs as the core opens them.
#pragma once

namespace canvas {

// Puts the simulation and maintenance-tip dialogs into the core's window hooks (the windowed
// program and the window tests call it); RemoveCanvasDialogs takes them out again.
void InstallCanvasDialogs();
void RemoveCanvasDialogs();

}  // namespace canvas
