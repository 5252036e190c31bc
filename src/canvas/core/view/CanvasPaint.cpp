/*
 * Forwarding helpers that draw through the buffer's IDrawTarget and do nothing when either is
 * null, plus the selection frame, back-buffer sizing, the process-wide painter pointer, thumbnail
 * fitting and paper sizes.
 */
#include "canvas/core/view/CanvasPaint.h"

#include <algorithm>
#include <cmath>

namespace canvas {

namespace {
ICanvasPainter* g_painter = nullptr;
}

void DrawRectOutline(SMemDC* b, int x, int y, int w, int h, COLORREF colour) {
    if (b && b->dc) b->dc->RectOutline(x, y, w, h, colour);
}
void DrawEllipseOutline(SMemDC* b, int x, int y, int w, int h) {
    if (b && b->dc) b->dc->EllipseOutline(x, y, w, h);
}
void FillEllipseColor(SMemDC* b, int x, int y, int w, int h, COLORREF colour) {
    if (b && b->dc) b->dc->FillEllipse(x, y, w, h, colour);
}
void DrawDashedLine(SMemDC* b, int x1, int y1, int x2, int y2, COLORREF colour) {
    if (b && b->dc) b->dc->DashedLine(x1, y1, x2, y2, colour);
}
void DrawGdipText(const SGdipText& t, COLORREF colour, SMemDC* b) {
    if (b && b->dc)
        b->dc->Text(t.text, t.size, t.bold != 0, t.centred != 0, t.angle, t.vertical != 0, t.rect, colour);
}

void DrawSelectionFrame(SMemDC* b, int x, int y, int w, int h) {
    constexpr COLORREF kFrame = 0x000000;
    constexpr int kHandle = 6;
    DrawDashedLine(b, x, y, x + w, y, kFrame);
    DrawDashedLine(b, x + w, y, x + w, y + h, kFrame);
    DrawDashedLine(b, x + w, y + h, x, y + h, kFrame);
    DrawDashedLine(b, x, y + h, x, y, kFrame);
    // Handles sit at 0, w/2 and w each way (integer division), 6 pixels square and centred on
    // those points; skipping the centre leaves eight.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) continue;
            int hx = x + w * i / 2 - kHandle / 2, hy = y + h * j / 2 - kHandle / 2;
            DrawRectOutline(b, hx, hy, kHandle, kHandle, kFrame);
        }
    }
}

void SBackBuffer::Resize(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    // An unchanged size with a full pixel vector returns early, keeping the previous picture.
    if (w == width && h == height && pixels.size() == static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
}

void SBackBuffer::Free() {
    pixels.clear();
    // clear keeps the capacity; shrink_to_fit asks the vector to release it.
    pixels.shrink_to_fit();
    width = height = 0;
}

void SetCanvasPainter(ICanvasPainter* painter) {
    g_painter = painter;
}
ICanvasPainter* GetCanvasPainter() {
    return g_painter;
}

SThumbnailPlacement PlaceThumbnail(const RectF& box, int width, int height) {
    SThumbnailPlacement p;
    // The two-pixel margin on each side needs more than four pixels each way; otherwise ok stays
    // false.
    if (width <= 4 || height <= 4) return p;
    // Mm per pixel, the larger of the two ratios so the box fits both ways: a 200x100 box in
    // 104x54 gives max(100/50, 200/100) = 2.
    double f = std::max(static_cast<double>(box.Height) / (height - 4),
                        static_cast<double>(box.Width) / (width - 4));
    // An empty box gives f = 0; the negated test also rejects NaN.
    if (!(f > 0.0) || !std::isfinite(f)) return p;
    p.ok = true;
    p.scale = f;
    // Centres the scaled box, offset by its X: width 104 and box width 200 at f 2 give (104-100)/2
    // = 2.
    p.originX = (width - static_cast<int>(box.Width / f)) / 2 - static_cast<int>(box.X / f);
    p.originY = (height - static_cast<int>(box.Height / f)) / 2 - static_cast<int>(box.Y / f);
    return p;
}

SizeF GetPaperSize(int index) {
    switch (index) {
        case 0:
            return SizeF(297, 420);
        case 2:
            return SizeF(148, 210);
        case 3:
            return SizeF(250, 354);
        case 4:
            return SizeF(182, 257);
        default:
            return SizeF(210, 297);
    }
}

}  // namespace canvas
