// Canvas.so paints its views with the Qt painter: registered when the library is loaded and
// withdrawn when it is unloaded.
#include "QtCanvasPainter.h"

namespace {

struct PainterRegistration {
    PainterRegistration() { canvas::SetCanvasPainter(&canvas::QtPainterInstance()); }
    ~PainterRegistration() { canvas::SetCanvasPainter(nullptr); }
} g_registration;

}  // namespace
