// Installs the canvas component's windows into the core when the library is loaded into a
// program, and takes them out when it is unloaded.
#include "canvas/dialogs/CanvasDialogs.h"

namespace canvas {
namespace {

struct DialogRegistration {
    DialogRegistration() { InstallCanvasDialogs(); }
    ~DialogRegistration() { RemoveCanvasDialogs(); }
} g_dialogs;

}  // namespace
}  // namespace canvas
