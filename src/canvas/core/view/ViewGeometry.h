// How a document's millimetres land in its view: the zoom (millimetres per pixel) and its limits,
// the zoom steps and fits, the scroll square the page sits in, the scroll-bar and wheel
// operations, and the ruler's step and ticks. Plain values, no windows: the document keeps an
// SViewState, hands it to these functions and repaints when they report a change.
#pragma once

#include <string>
#include <vector>

#include "platform/geometry/GeomTypes.h"

namespace canvas {

constexpr double kScrollSquareMm = 100000.0;  // side of the scroll square, mm
constexpr double kMinZoom = 0.001;            // mm per pixel (1000 pixels per mm)
constexpr double kZoomFactor = 1.5;           // one zoom step
constexpr int kFitMarginX = 240;              // pixels left free by the horizontal fits
constexpr int kFitMarginY = 120;              // pixels left free by the vertical fits
constexpr int kFitWidthTop = 60;              // page top after FitCanvasWidth, client pixels
constexpr int kRulerWidth = 23;               // the vertical ruler strip, pixels
constexpr int kRulerHeight = 20;              // the horizontal ruler strip, pixels
constexpr int kLinesPerClient = 20;           // one line of scrolling: a twentieth of the client

// Millimetres per pixel as drawn; mm / zoom rounds half up ((int)(v + 0.5), truncating toward 0).
int ToPixels(double mmOverZoom);
// One line of scrolling for a client side of the given pixels (arrow keys, scroll-bar lines).
int LineStep(int clientSide);

// One document's view. A client of 0 x 0 means no view (or an empty one): the operations below
// then change nothing.
struct SViewState {
    double zoom = 1.0;  // mm per pixel, kept at kMinZoom or more
    int scrollX = 0;    // pixel offsets of the client's top-left corner in the scroll square
    int scrollY = 0;
    int clientW = 0;  // view client size, pixels
    int clientH = 0;
    float pageW = 900.0f;  // the work area, mm
    float pageH = 600.0f;

    bool HasClient() const { return clientW > 0 && clientH > 0; }
};

// Side of the scroll square at zoom z: (int)(100000 / z + 0.5) pixels.
int ScrollSquare(double zoom);
// The page in client pixels: X, Y is the pixel of the document's (0, 0) mm.
Rect PageRect(const SViewState& s);
// Millimetres to client pixels (page origin + rounded mm / zoom), and back.
Point MmToPixel(const SViewState& s, float x, float y);
Rect MmToPixelRect(const SViewState& s, float x, float y, float width, float height);
PointF PixelToMm(const SViewState& s, int x, int y);

// The largest zoom value: max(W / (cw / 4), H / (ch / 4)) with integer quarters. A client narrower
// than 4 pixels counts as a quarter of 1 pixel (the plain rule divides by zero there).
double ZoomOutLimit(const SViewState& s);
// kMinZoom <= zoom <= ZoomOutLimit (a NaN or infinite proposal is refused).
bool IsZoomAccepted(const SViewState& s, double zoom);

// Clamped setters: below 0 gives 0, above S - client gives S - client (never below 0).
void SetScrollX(SViewState& s, int offset);
void SetScrollY(SViewState& s, int offset);
// Centres the square on the client; nothing for an empty client.
void CenterScroll(SViewState& s);

// The operations below return true when the view changed and wants a repaint.
// Zoom by one step keeping the document point under client pixel (x, y) still.
bool ZoomInAt(SViewState& s, int x, int y);
bool ZoomOutAt(SViewState& s, int x, int y);
// The commands' form: about the client's centre.
bool ZoomIn(SViewState& s);
bool ZoomOut(SViewState& s);
// Zoom 1.0 centred, when the limit allows it.
bool ZoomActual(SViewState& s);
// Fits of the page: width (page top 60 pixels below the client top; repaints in every case with
// a client), height, both.
bool FitCanvasWidth(SViewState& s);
bool FitCanvasHeight(SViewState& s);
bool FitCanvas(SViewState& s);
// Fits of the shapes' bounding box (mm); nothing without shapes.
bool FitShapesWidth(SViewState& s, bool hasShapes, const RectF& box);
bool FitShapesHeight(SViewState& s, bool hasShapes, const RectF& box);
bool FitShapes(SViewState& s, bool hasShapes, const RectF& box);
// fraction = percent / 100; 0 or below is refused.
bool SetZoomPercent(SViewState& s, double fraction);
// The value CANVAS_CMD_GET_ZOOM reports: (int)(100 / zoom).
int GetZoomPercent(const SViewState& s);

// Scroll-bar code (0 line up, 1 line down, 2 page up, 3 page down, 5 thumb track to trackPos;
// others nothing) for the vertical or horizontal direction.
bool OnScrollCode(SViewState& s, bool vertical, unsigned code, int trackPos);
// type 0 to the start, 1 to the end, 2 back a twentieth, 3 on a twentieth, 4 to pos.
bool ScrollViewTo(SViewState& s, bool horizontal, unsigned type, int pos);
// Wheel: delta below 0 zooms out, otherwise (0 included) in, about client pixel (x, y).
bool WheelZoom(SViewState& s, int delta, int x, int y);

// ---- rulers ----

// The ruler's owner turns millimetres into the display unit (mm, or inches).
class CRulerOwner {
public:
    virtual double ConvertLength(double mm) = 0;

protected:
    ~CRulerOwner() = default;
};

// Display units of the ruler (KEY_RULER_UNIT: 0 inches, anything else millimetres).
double ConvertRulerLength(int rulerUnit, double mm);
// The major tick step in mm for a page of W mm drawn Wpx pixels wide: major ticks at least 50
// pixels apart, 5 mm multiples for large steps, 1-2-5 decades for small ones. A page of no
// pixels uses zoom as the scale (the plain rule divides by zero there).
double RulerStep(double W, int Wpx, double zoom);
// The step for the unit: in inches (unit 0) the same rule runs on inches, so the labelled ticks
// fall on round inch values; the result is in mm either way.
double RulerStepForUnit(double W, double zoom, int rulerUnit);

struct SRulerTick {
    int pos;        // pixel along the strip
    int length;     // 10 labelled, 8 half, 5 others
    bool labelled;  // every tenth tick
    double value;   // the label value in the display unit (signed)
};
// The ticks of one strip: origin t (pixel of document 0), extent [lo, hi] pixels, major step
// stepMm, pixels per mm. Empty when the minor interval is below one pixel or not finite.
std::vector<SRulerTick> RulerTicks(int origin, int lo, int hi, double stepMm, double pixelsPerMm,
                                   int rulerUnit);
// "%d" of the truncated value when the step in the display unit is at least 1, else "%.2f".
std::string RulerLabel(double value, double stepInUnit);
// The corner's unit name: "inch" for 0, "mm" otherwise.
const char* RulerUnitName(int rulerUnit);

}  // namespace canvas
