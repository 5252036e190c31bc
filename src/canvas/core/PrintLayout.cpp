/*
 * Keeps the print settings in the DLG_PRINT section of the temporary parameter file, tiles a
 * drawing of W by H mm onto sheets, writes the page footers and places a sheet in pixels on screen
 * or printer. LoadPrintSettings and SavePrintSettings round-trip the settings. ComputePrintLayout
 * turns them into columns and rows. PreviewGeometry or PrinterGeometry then give a sheet and its
 * printable rectangle. DrawPrintPage draws one tile of a clone of the document into that
 * rectangle, shifted by its column and row.
 */
#include "canvas/core/PrintLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/CanvasSettings.h"
#include "interfaces/InkPanelApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

constexpr char kSection[] = "DLG_PRINT";
const char* const kPaperTexts[kPaperCount] = {"A3(297 x 420)", "A4(210 x 297)", "A5(148 x 210)",
                                              "B4(250 x 354)", "B5(182 x 257)"};

}  // namespace

// An index outside the table falls back to entry 1, the same paper LoadPrintSettings uses by
// default.
const char* PaperText(int index) {
    return index >= 0 && index < kPaperCount ? kPaperTexts[index] : kPaperTexts[1];
}

// The shorter paper side less both margins must leave at least kMinPrintableMm; NaN, infinite and
// negative margins never fit.
bool MarginFits(double margin, int paper) {
    const SizeF p = GetPaperSize(paper);
    return std::isfinite(margin) && margin >= 0.0 &&
           std::min(p.Width, p.Height) - 2.0 * margin >= kMinPrintableMm;
}

SPrintSettings LoadPrintSettings() {
    SPrintSettings s;
    // The margin is stored in thousandths of a millimetre: the default 10000 reads as 10 mm, and
    // SavePrintSettings rounds it back the same way.
    s.margin = ReadTmpParamInt(kSection, "TMP_PRINT_EDGE", 10000) / 1000.0;
    s.paper = ReadTmpParamInt(kSection, "TMP_PRINT_PSIZE", 1);
    s.direction = ReadTmpParamInt(kSection, "TMP_PRINT_FLAG", 0);
    if (s.paper < 0 || s.paper >= kPaperCount) s.paper = 1;
    // Direction 0 turns the sheet only for a drawing wider than tall, 2 always turns it, 1 never
    // does (see ComputePrintLayout).
    if (s.direction < 0 || s.direction > 2) s.direction = 0;
    // A margin that leaves no sheet to print on would make no or negative sheet counts.
    if (!MarginFits(s.margin, s.paper)) s.margin = kMinMarginMm;
    return s;
}

void SavePrintSettings(const SPrintSettings& s) {
    WriteTmpParamInt(kSection, "TMP_PRINT_FLAG", s.direction);
    WriteTmpParamInt(kSection, "TMP_PRINT_EDGE", static_cast<int>(std::lround(s.margin * 1000.0)));
    WriteTmpParamInt(kSection, "TMP_PRINT_PSIZE", s.paper);
}

SPrintLayout ComputePrintLayout(double W, double H, const SPrintSettings& s) {
    SPrintLayout l;
    const SizeF p = GetPaperSize(s.paper);
    l.paperWidth = p.Width;
    l.paperHeight = p.Height;
    // Example: A4 with a 10 mm margin, drawing 400 x 100, direction 0: turned, the paper becomes
    // 297 x 210, columns = int(100 / 277 + 1) = 1 and rows = int(400 / 190 + 1) = 3.
    l.turned = s.direction == 2 || (s.direction == 0 && W > H);
    const double m2 = 2.0 * s.margin;
    if (l.turned) {
        std::swap(l.paperWidth, l.paperHeight);
        l.columns = static_cast<int>(H / (l.paperWidth - m2) + 1);
        l.rows = static_cast<int>(W / (l.paperHeight - m2) + 1);
    } else {
        l.columns = static_cast<int>(W / (l.paperWidth - m2) + 1);
        l.rows = static_cast<int>(H / (l.paperHeight - m2) + 1);
    }
    // At least one column and one row, even when W or H is negative.
    l.columns = std::max(1, l.columns);
    l.rows = std::max(1, l.rows);
    return l;
}

std::string PrintFooterLeft(const std::string& name, int page, const SPrintLayout& l) {
    return name + " " + std::to_string(page + 1) + "/" + std::to_string(l.Pages());
}

// Pages run row by row, so the row is page / columns and the column page % columns, both counted
// from 1: with 3 columns page 4 gives "2-2".
std::string PrintFooterRight(int page, const SPrintLayout& l) {
    return std::to_string(page / l.columns + 1) + "-" + std::to_string(page % l.columns + 1);
}

namespace {

// scale is millimetres per pixel; the sheet is centred in the area and the printable rectangle is
// inset by the margin converted to pixels.
SSheetGeometry SheetIn(int areaLeft, int areaTop, int areaWidth, int areaHeight, double scale,
                       const SPrintLayout& l, double margin) {
    SSheetGeometry g;
    g.scale = scale;
    const int pw = static_cast<int>(l.paperWidth / scale), ph = static_cast<int>(l.paperHeight / scale);
    g.sheet.left = areaLeft + (areaWidth - pw) / 2;
    g.sheet.top = areaTop + (areaHeight - ph) / 2;
    g.sheet.right = g.sheet.left + pw;
    g.sheet.bottom = g.sheet.top + ph;
    const int m = static_cast<int>(margin / scale);
    g.printable = {g.sheet.left + m, g.sheet.top + m, g.sheet.right - m, g.sheet.bottom - m};
    return g;
}

}  // namespace

SSheetGeometry PreviewGeometry(int clientWidth, int clientHeight, const SPrintLayout& l, double margin) {
    // Leaves 10 pixels on every side; the larger ratio is taken so that the whole sheet fits both
    // ways.
    const int aw = std::max(1, clientWidth - 20), ah = std::max(1, clientHeight - 20);
    const double s = std::max(l.paperWidth / aw, l.paperHeight / ah);
    return SheetIn(10, 10, aw, ah, s, l, margin);
}

SSheetGeometry PrinterGeometry(int dpiX, int dpiY, const SPrintLayout& l, double margin) {
    // Millimetres times 10 / 254 are inches, times dpi device pixels: 210 mm at 300 dpi gives
    // 2480.
    const int pw = static_cast<int>(dpiX * l.paperWidth * 10 / 254);
    const int ph = static_cast<int>(dpiY * l.paperHeight * 10 / 254);
    const double s = std::max(l.paperHeight / std::max(1, ph), l.paperWidth / std::max(1, pw));
    return SheetIn(0, 0, pw, ph, s, l, margin);
}

void DrawPrintPage(CCanvas* canvas, const std::string& /*name*/, void* painter, double scale, int left,
                   int top, int right, int bottom, int column, int row, BOOL turned) {
    if (!canvas || !canvas->GetShapes()) return;
    CShapeList* clone = canvas->GetShapes()->Clone();
    RectF r = clone->GetRect(0);
    // Turned pages rotate the clone about its top-left corner; the offset then moves its bounds to
    // start at 0, 0.
    if (turned) {
        clone->RotateLeft(PointF(r.X, r.Y));
        r = clone->GetRect(0);
    }
    clone->Offset(-r.X, -r.Y);
    r = clone->GetRect(0);
    SDrawContext ctx{};
    ctx.pDC = painter;
    ctx.pGraphics = nullptr;
    // Each column moves the drawing left by one printable width and each row up by one printable
    // height, so tile (column, row) lands in the printable rectangle.
    ctx.nOriginX = left - static_cast<int>(r.X / scale - 0.5) - (right - left) * column;
    ctx.nOriginY = top - static_cast<int>(r.Y / scale - 0.5) - (bottom - top) * row;
    ctx.dScale = scale;
    ctx.nLeft = left;
    ctx.nTop = top;
    ctx.nWidth = right - left;
    ctx.nHeight = bottom - top;
    ctx.bShowPath = 0;
    ctx.bShapeOrder = 0;
    ctx.bPlain = 1;
    ctx.pLayers = canvas->GetLayers();
    if (clone->GetCount() > 0) canvas->DrawListFlat(clone, &ctx);
    clone->DeleteAll();
    CShapeList::Release(clone);
}

}  // namespace canvas
