/*
 * Computes, from one SViewState of zoom (mm per pixel), scroll offsets, client size and page size,
 * where the page's millimetres land in client pixels, and changes that state for zoom steps, fits,
 * scroll-bar codes and the wheel. Every page position comes from the scroll square,
 * ScrollSquare(zoom) pixels on a side, in which the page sits centred while the client is offset
 * by scrollX and scrollY. Zoom changes go through IsZoomAccepted, then re-centre the offsets with
 * CenterScroll and shift them only through the clamped setters. The ruler part picks a major step
 * from units per pixel and lists a strip's minor ticks, giving none for sub-pixel or excessive
 * spacing.
 */
#include "canvas/core/view/ViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace canvas {

namespace {

constexpr double kMmPerInch = 25.4;
// Checked in RulerTicks before any tick is added, so a refused span returns an empty vector, not a
// partial one.
constexpr int kMaxTicks = 100000;  // more ticks than pixels of any strip means a broken scale

// (int)(v + 0.5) without undefined behaviour for values an int cannot hold.
int TruncToInt(double v) {
    // v == v is false only for NaN, which maps to 0; the clamps keep the cast within int range,
    // e.g. 3e9 gives 2147483647.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

bool ApplyZoom(SViewState& s, double zoom) {
    // A refused value leaves s untouched, so callers can return false without undoing anything.
    if (!IsZoomAccepted(s, zoom)) return false;
    s.zoom = zoom;
    return true;
}

// Moves the scroll offsets by (dx, dy) through the clamped setters, skipping zero moves.
void ScrollBy(SViewState& s, int dx, int dy) {
    if (dy != 0) SetScrollY(s, s.scrollY + dy);
    if (dx != 0) SetScrollX(s, s.scrollX + dx);
}

// Records the document point under (x, y) in mm before zooming, then re-centres and scrolls by the
// gap between that point's new pixel and (x, y), so it lands back under the pointer up to rounding
// and clamping. Example: zoom 1 and a pointer 100 pixels right of the page origin give mx 100 mm;
// at zoom 1/1.5 that point is 150 pixels from the origin, so scrollX moves a further 50.
bool ZoomStepAt(SViewState& s, int x, int y, double factor) {
    if (!s.HasClient()) return false;
    Rect page = PageRect(s);
    float mx = static_cast<float>((x - page.X) * s.zoom);
    float my = static_cast<float>((y - page.Y) * s.zoom);
    if (!ApplyZoom(s, s.zoom * factor)) return false;
    CenterScroll(s);
    Point p = MmToPixel(s, mx, my);
    ScrollBy(s, p.X - x, p.Y - y);
    return true;
}

bool FitShapesWith(SViewState& s, bool hasShapes, const RectF& box, double zoom) {
    if (!s.HasClient() || !hasShapes) return false;
    if (!ApplyZoom(s, zoom)) return false;
    CenterScroll(s);
    Point r = MmToPixel(s, box.X, box.Y);
    // Leaves half the spare client space before the box's top-left corner, which centres the box.
    // Example: client 800 wide and a box 560 pixels wide at the new zoom give dx = r.X - 120,
    // placing the box at 120..680.
    int dy = r.Y - (s.clientH - ToPixels(box.Height / s.zoom)) / 2;
    int dx = r.X - (s.clientW - ToPixels(box.Width / s.zoom)) / 2;
    ScrollBy(s, dx, dy);
    return true;
}

// Zoom proposed by a fit: size / (client - margin); no room gives a value that is refused.
double FitZoom(double size, int client, int margin) {
    // -1 is below kMinZoom, so IsZoomAccepted refuses it, e.g. client 200 with margin 240.
    // Otherwise a 900 mm page over 1040 - 240 = 800 pixels gives 1.125 mm per pixel.
    if (client - margin <= 0) return -1.0;
    return size / (client - margin);
}

// pick(m) of the step rule: 1, 2, or the next multiple of 5; m within kStepRounding of 1 is 1.
double PickStep(double m) {
    constexpr double kStepRounding = 1e-6;
    // Examples: m 1.5 gives 2; m 7.3 gives q 1 with 0.46 left, so 10; m 10.0004 gives q 2 with
    // 0.00008 left, within kFifthRounding, so 10.
    if (std::fabs(m - 1.0) <= kStepRounding) return 1.0;
    if (m <= 2.0) return 2.0;
    int q = TruncToInt(m / 5.0);
    constexpr double kFifthRounding = 0.001;
    return (m / 5.0 - q > kFifthRounding) ? 5.0 * (q + 1) : 5.0 * q;
}

// The step rule for r units per pixel.
double StepForScale(double r) {
    // m is the units covered by 50 pixels; under one unit it retries with 60 pixels, then picks 1,
    // 2, 5 or 10 of the first decade 1/n that m reaches. Example: r 0.002 gives 60r = 0.12, at
    // least 1/10, k 1, so a step of 0.1.
    double m = 50.0 * r;
    if (m >= 1.0) return PickStep(m);
    m = 60.0 * r;
    if (m >= 1.0) return PickStep(m);
    for (double n : {10.0, 100.0, 1000.0, 10000.0}) {
        if (m >= 1.0 / n) {
            int k = TruncToInt(m * n);
            if (k <= 1) return 1.0 / n;
            if (k == 2) return 2.0 / n;
            if (k <= 5) return 5.0 / n;
            return 10.0 / n;
        }
    }
    // Scales where 60 pixels cover under 1/10000 of a unit all fall back to 0.001.
    return 0.001;
}

}  // namespace

int ToPixels(double mmOverZoom) {
    // Adding 0.5 before the truncating conversion rounds positive values half up (2.5 gives 3)
    // while negatives move toward zero (-2.7 gives -2).
    return TruncToInt(mmOverZoom + 0.5);
}

int LineStep(int clientSide) {
    // Integer division: a client side under kLinesPerClient pixels gives a step of 0, which the
    // scroll functions then report as no change.
    return clientSide / kLinesPerClient;
}

int ScrollSquare(double zoom) {
    // E.g. zoom 1 gives 100000 pixels, zoom 2 gives 50000.
    return ToPixels(kScrollSquareMm / zoom);
}

Rect PageRect(const SViewState& s) {
    int pw = ToPixels(s.pageW / s.zoom);
    int ph = ToPixels(s.pageH / s.zoom);
    int e = ScrollSquare(s.zoom);
    // (e - pw) / 2 centres the page in the square and subtracting the offset turns square pixels
    // into client pixels. Example: zoom 1, page 900 x 600, scroll 0 gives X = (100000 - 900) / 2 =
    // 49550.
    return Rect((e - pw) / 2 - s.scrollX, (e - ph) / 2 - s.scrollY, pw, ph);
}

Point MmToPixel(const SViewState& s, float x, float y) {
    Rect page = PageRect(s);
    return Point(page.X + ToPixels(x / s.zoom), page.Y + ToPixels(y / s.zoom));
}

Rect MmToPixelRect(const SViewState& s, float x, float y, float width, float height) {
    Point p = MmToPixel(s, x, y);
    // Width and height are rounded separately from the corner, so the right edge may differ by a
    // pixel from MmToPixel of x + width.
    return Rect(p.X, p.Y, ToPixels(width / s.zoom), ToPixels(height / s.zoom));
}

PointF PixelToMm(const SViewState& s, int x, int y) {
    Rect page = PageRect(s);
    // No rounding back; a pixel left of or above the page gives negative millimetres.
    return PointF(static_cast<float>((x - page.X) * s.zoom), static_cast<float>((y - page.Y) * s.zoom));
}

double ZoomOutLimit(const SViewState& s) {
    // Quarters are integers of at least 1, so a 3-pixel client divides by 1. Example: page 900 x
    // 600 and client 800 x 400 give max(900 / 200, 600 / 100) = 6.
    int qw = std::max(1, s.clientW / 4);
    int qh = std::max(1, s.clientH / 4);
    return std::max(static_cast<double>(s.pageW) / qw, static_cast<double>(s.pageH) / qh);
}

bool IsZoomAccepted(const SViewState& s, double zoom) {
    if (!std::isfinite(zoom)) return false;
    // The upper bound follows the current client and page, so a zoom accepted earlier may be
    // refused after the client shrinks.
    return zoom >= kMinZoom && zoom <= ZoomOutLimit(s);
}

void SetScrollX(SViewState& s, int offset) {
    int v = std::max(0, offset);
    // The bound S - client is negative when the client is wider than the square; the outer max
    // then still gives 0.
    s.scrollX = std::max(0, std::min(v, ScrollSquare(s.zoom) - s.clientW));
}

void SetScrollY(SViewState& s, int offset) {
    int v = std::max(0, offset);
    s.scrollY = std::max(0, std::min(v, ScrollSquare(s.zoom) - s.clientH));
}

void CenterScroll(SViewState& s) {
    if (!s.HasClient()) return;
    int sq = ScrollSquare(s.zoom);
    // Integer halves: 101 spare pixels put the offset at 50.
    s.scrollX = sq > s.clientW ? (sq - s.clientW) / 2 : 0;
    s.scrollY = sq > s.clientH ? (sq - s.clientH) / 2 : 0;
}

bool ZoomInAt(SViewState& s, int x, int y) {
    // Zooming in divides the mm per pixel by kZoomFactor, zooming out multiplies.
    return ZoomStepAt(s, x, y, 1.0 / kZoomFactor);
}
bool ZoomOutAt(SViewState& s, int x, int y) {
    return ZoomStepAt(s, x, y, kZoomFactor);
}
bool ZoomIn(SViewState& s) {
    return ZoomInAt(s, s.clientW / 2, s.clientH / 2);
}
bool ZoomOut(SViewState& s) {
    return ZoomOutAt(s, s.clientW / 2, s.clientH / 2);
}

bool ZoomActual(SViewState& s) {
    if (!s.HasClient() || ZoomOutLimit(s) < 1.0) return false;
    s.zoom = 1.0;
    CenterScroll(s);
    return true;
}

bool FitCanvasWidth(SViewState& s) {
    if (!s.HasClient()) return false;
    // A refused fit keeps the zoom and offsets, yet the top shift and the clamp below still run
    // and true is returned for any client.
    if (ApplyZoom(s, FitZoom(s.pageW, s.clientW, kFitMarginX))) CenterScroll(s);
    int top = PageRect(s).Y;
    // Example: a page top at 200 scrolls down by 140 pixels, bringing it to kFitWidthTop unless
    // the clamp stops it.
    if (top != kFitWidthTop) SetScrollY(s, s.scrollY + top - kFitWidthTop);
    SetScrollX(s, s.scrollX);
    return true;
}

bool FitCanvasHeight(SViewState& s) {
    if (!s.HasClient() || !ApplyZoom(s, FitZoom(s.pageH, s.clientH, kFitMarginY))) return false;
    CenterScroll(s);
    return true;
}

bool FitCanvas(SViewState& s) {
    if (!s.HasClient()) return false;
    double zh = FitZoom(s.pageH, s.clientH, kFitMarginY);
    double zw = FitZoom(s.pageW, s.clientW, kFitMarginX);
    // The larger zoom (more mm per pixel) is the one that fits both directions; either side
    // without room refuses the whole fit.
    if (zh < 0 || zw < 0 || !ApplyZoom(s, std::max(zh, zw))) return false;
    CenterScroll(s);
    return true;
}

bool FitShapesWidth(SViewState& s, bool hasShapes, const RectF& box) {
    return FitShapesWith(s, hasShapes, box, FitZoom(box.Width, s.clientW, kFitMarginX));
}

bool FitShapesHeight(SViewState& s, bool hasShapes, const RectF& box) {
    return FitShapesWith(s, hasShapes, box, FitZoom(box.Height, s.clientH, kFitMarginY));
}

bool FitShapes(SViewState& s, bool hasShapes, const RectF& box) {
    double zw = FitZoom(box.Width, s.clientW, kFitMarginX);
    double zh = FitZoom(box.Height, s.clientH, kFitMarginY);
    // A side without room forwards -1, which ApplyZoom refuses.
    return FitShapesWith(s, hasShapes, box, (zw < 0 || zh < 0) ? -1.0 : std::max(zw, zh));
}

bool SetZoomPercent(SViewState& s, double fraction) {
    // !(fraction > 0.0) also refuses NaN. Example: fraction 2, that is 200 percent, gives zoom
    // 0.5.
    if (!s.HasClient() || !(fraction > 0.0)) return false;
    if (!ApplyZoom(s, 1.0 / fraction)) return false;
    CenterScroll(s);
    return true;
}

int GetZoomPercent(const SViewState& s) {
    // Truncated: zoom 1.5 reports 66.
    return TruncToInt(100.0 / s.zoom);
}

bool OnScrollCode(SViewState& s, bool vertical, unsigned code, int trackPos) {
    if (!s.HasClient()) return false;
    int size = vertical ? s.clientH : s.clientW;
    int offset = vertical ? s.scrollY : s.scrollX;
    int step = LineStep(size);
    int delta = 0;
    switch (code) {
        case 0:
            delta = -step;
            break;
        case 1:
            delta = step;
            break;
        case 2:
            delta = -size;
            break;
        case 3:
            delta = size;
            break;
        case 5:
            delta = trackPos - offset;
            break;
        default:
            return false;
    }
    // Only a zero delta counts as no change; a nonzero move that the clamp cancels at an edge
    // still returns true.
    if (delta == 0) return false;
    if (vertical)
        SetScrollY(s, offset + delta);
    else
        SetScrollX(s, offset + delta);
    return true;
}

bool ScrollViewTo(SViewState& s, bool horizontal, unsigned type, int pos) {
    if (!s.HasClient()) return false;
    int size = horizontal ? s.clientW : s.clientH;
    int offset = horizontal ? s.scrollX : s.scrollY;
    int delta = 0;
    switch (type) {
        case 0:
            delta = -offset;
            break;
        case 1:
            // Aims at the last offset, S - client; when the client exceeds the square the clamp
            // gives 0.
            delta = ScrollSquare(s.zoom) - size - offset;
            break;
        case 2:
            delta = -LineStep(size);
            break;
        case 3:
            delta = LineStep(size);
            break;
        case 4:
            delta = pos - offset;
            break;
        default:
            return false;
    }
    if (delta == 0) return false;
    if (horizontal)
        SetScrollX(s, offset + delta);
    else
        SetScrollY(s, offset + delta);
    return true;
}

bool WheelZoom(SViewState& s, int delta, int x, int y) {
    return delta < 0 ? ZoomOutAt(s, x, y) : ZoomInAt(s, x, y);
}

double ConvertRulerLength(int rulerUnit, double mm) {
    // Unit 0 divides by 25.4 mm per inch; any other unit leaves millimetres unchanged.
    return rulerUnit == 0 ? mm / kMmPerInch : mm;
}

double RulerStep(double W, int Wpx, double zoom) {
    // r is units per pixel; with no pixels the zoom stands for it.
    double r = Wpx > 0 ? W / Wpx : zoom;
    return StepForScale(r);
}

double RulerStepForUnit(double W, double zoom, int rulerUnit) {
    int wpx = ToPixels(W / zoom);
    if (rulerUnit != 0) return RulerStep(W, wpx, zoom);
    // Runs the rule on inches so the steps are round inch values; multiplying back gives mm, e.g.
    // a 1-inch step returns 25.4.
    return RulerStep(W / kMmPerInch, wpx, zoom / kMmPerInch) * kMmPerInch;
}

std::vector<SRulerTick> RulerTicks(int origin, int lo, int hi, double stepMm, double pixelsPerMm,
                                   int rulerUnit) {
    std::vector<SRulerTick> ticks;
    double d = stepMm / 10.0;
    double minorPx = d * pixelsPerMm;
    // Example: a 10 mm step at 2 pixels per mm gives 1 mm minor ticks 2 pixels apart. An inverted
    // extent also gives no ticks.
    if (!std::isfinite(minorPx) || minorPx < 1.0 || hi < lo) return ticks;
    double t = origin;
    // Counts whole minor intervals in a pixel distance, truncated so no tick lies beyond the
    // extent.
    auto index = [&](double px) { return TruncToInt(px / minorPx); };
    auto add = [&](int i, int sign) {
        // Each offset is rounded from the origin, not from the previous tick, so rounding error
        // does not build up along the strip.
        int offset = TruncToInt(i * minorPx + 0.5);
        SRulerTick tick;
        tick.pos = origin + sign * offset;
        tick.labelled = i % 10 == 0;
        tick.length = tick.labelled ? 10 : (i % 5 == 0 ? 8 : 5);
        // Signed by the side of the origin, e.g. tick 20 left of it with d 1 mm is -20.
        tick.value = i == 0 ? 0.0 : ConvertRulerLength(rulerUnit, sign * i * d);
        ticks.push_back(tick);
    };
    int first = 0, last = -1, sign = 1;
    // Origin inside the strip: ticks run both ways, and the leftward loop starts at i 0, so the
    // origin tick is added once.
    if (lo < t && t < hi) {
        int left = index(t - lo), right = index(hi - t);
        if (left + right > kMaxTicks) return ticks;
        for (int i = 0; i <= left; ++i) add(i, -1);
        for (int i = 1; i <= right; ++i) add(i, 1);
        return ticks;
    }
    // Origin at or past hi: the whole strip is on the negative side with sign -1; otherwise it is
    // on the positive side starting at the index of lo - t.
    if (t >= hi) {
        first = index(t - hi);
        last = index(t - lo);
        sign = -1;
    } else {
        first = index(lo - t);
        last = index(hi - t);
    }
    if (last - first > kMaxTicks) return ticks;
    for (int i = first; i <= last; ++i) add(i, sign);
    return ticks;
}

std::string RulerLabel(double value, double stepInUnit) {
    char text[64];
    if (stepInUnit >= 1.0) {
        // i x d carries rounding dust (2.9999999 inches); the label is the value it stands for.
        constexpr double kRelativeDust = 1e-9;
        // E.g. 2.9999999996 becomes 3.0000000026 and reads 3, while 2.5 still truncates to 2.
        double v = value + (value >= 0 ? kRelativeDust : -kRelativeDust) * std::max(1.0, std::fabs(value));
        std::snprintf(text, sizeof text, "%d", TruncToInt(v));
    } else {
        // Steps under one display unit show two decimals.
        std::snprintf(text, sizeof text, "%.2f", value);
    }
    return text;
}

const char* RulerUnitName(int rulerUnit) {
    return rulerUnit == 0 ? "inch" : "mm";
}

}  // namespace canvas
