// Printing a document tiled over sheets: the paper table, the remembered settings, the layout of
// sheets, the geometry of the preview and of a printed page, the footers, and DrawPrintPage,
// which paints one sheet's part of the drawing through InkPanel onto any painter.
#pragma once

#include <string>
#include <vector>

#include "canvas/core/view/CanvasPaint.h"
#include "interfaces/WinTypes.h"

class CShapeList;

namespace canvas {

class CCanvas;

// The papers are GetPaperSize's (canvas/core/view/CanvasPaint.h): 0 A3, 1 A4, 2 A5, 3 B4, 4 B5.
constexpr int kPaperCount = 5;
// "A3(297 x 420)" and so on, in index order.
const char* PaperText(int index);

// The smallest printable length either way; a margin leaving less is refused.
constexpr double kMinPrintableMm = 10.0;
constexpr double kMinMarginMm = 10.0;

struct SPrintSettings {
    double margin = 10.0;  // millimetres
    int paper = 1;
    int direction = 0;  // 0 automatic, 1 landscape, 2 portrait (the sheets as they print)
};
// True when the margin leaves at least 10 mm printable across and down the paper.
bool MarginFits(double margin, int paper);
// [DLG_PRINT] TMP_PRINT_EDGE (thousandths), TMP_PRINT_PSIZE, TMP_PRINT_FLAG from tmpParam.ini; a
// stored margin that does not fit the paper falls back to 10 mm.
SPrintSettings LoadPrintSettings();
// Writes the three keys; the margin rounded to whole thousandths.
void SavePrintSettings(const SPrintSettings& s);

struct SPrintLayout {
    float paperWidth = 210.0f, paperHeight = 297.0f;  // the sheet as laid, millimetres
    int columns = 1, rows = 1;
    int Pages() const { return columns * rows; }
    bool Landscape() const { return paperWidth > paperHeight; }
};
// From the drawing's size in millimetres, the drawing upright on the sheets: landscape sheets for
// direction 1, portrait sheets for direction 2; automatic takes the orientation that needs fewer
// sheets, and landscape for a drawing wider than high when both need as many. An exact multiple
// of the printable length still gets its extra sheet.
SPrintLayout ComputePrintLayout(double drawingWidth, double drawingHeight, const SPrintSettings& s);

// The sheets of layout l that carry part of the drawing, as page indices (row * columns +
// column) in order; the sheets the drawing leaves blank are neither previewed nor printed. A
// sheet counts when an outline passes over its printable part (or within kSheetEdgeMm of it, the
// rounding of the printed box) or an image overlaps it. A drawing with nothing to print keeps
// the first sheet.
constexpr double kSheetEdgeMm = 0.5;
std::vector<int> SheetsWithDrawing(const CShapeList* shapes, const SPrintLayout& l, double margin);

// "name 3/5" (shown is the 0-based place among the count sheets printed) and "row-column" of a
// sheet (its page index in the layout).
std::string PrintFooterLeft(const std::string& name, int shown, int count);
std::string PrintFooterRight(int page, const SPrintLayout& l);

struct SPixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
// A sheet fitted into an area (the preview) or onto a device page: millimetres per pixel, the
// sheet and its printable part.
struct SSheetGeometry {
    double scale = 1.0;
    SPixelBox sheet, printable;
};
// The preview: the sheet fitted into a client area with 10 pixels around it.
SSheetGeometry PreviewGeometry(int clientWidth, int clientHeight, const SPrintLayout& l, double margin);
// A printer page of the given resolution (dots per inch).
SSheetGeometry PrinterGeometry(int dpiX, int dpiY, const SPrintLayout& l, double margin);

// Paints sheet (column, row) of the document onto painter (a QPainter*, passed through to
// InkPanel) at scale millimetres per pixel into the printable box; the caller clips to the box.
// turned: the drawing turned a quarter first (the layouts above never turn it).
void DrawPrintPage(CCanvas* canvas, const std::string& name, void* painter, double scale, int left, int top,
                   int right, int bottom, int column, int row, BOOL turned);

}  // namespace canvas
