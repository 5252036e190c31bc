// The shared button images of the canvas component's dialogs.
#pragma once

namespace canvas {

// Loads the component's button images once a GUI application exists; nothing when they are
// loaded already or there is no GUI application.
void EnsureSharedButtonImages();

}  // namespace canvas
