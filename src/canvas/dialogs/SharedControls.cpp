// The canvas component's set of shared button images: loaded from "res/button" of the
// component's folder when the library is loaded into a program with windows (or by the first
// dialog that needs them), freed when it is unloaded.
#include "canvas/dialogs/SharedControls.h"

#include <QGuiApplication>

#include "common/Utils.h"
#include "common/qt/PngButton.h"

namespace canvas {

void EnsureSharedButtonImages() {
    if (CPngButton::SharedImage(CPngButton::kNormal)) return;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    CPngButton::LoadSharedImagesFrom(GetModuleFolder());
}

namespace {

struct SharedButtonImages {
    SharedButtonImages() { EnsureSharedButtonImages(); }
    ~SharedButtonImages() { CPngButton::FreeSharedImages(); }
} g_sharedButtonImages;

}  // namespace
}  // namespace canvas
