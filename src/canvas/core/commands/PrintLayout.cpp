/*
 * Lays a drawing out over paper sheets, picks the sheets it touches and paints one sheet at a
 * time. LoadPrintSettings clamps the stored values, and ComputePrintLayout turns the drawing's
 * size and those settings into columns and rows. SheetsWithDrawing flattens the drawing and moves
 * its corner to the origin, as DrawPrintPage does, then marks the sheets its outlines or image
 * boxes meet. PreviewGeometry and PrinterGeometry fit one sheet in pixels, and DrawPrintPage
 * shifts the drawing by whole printable boxes so the asked column and row land in that box. The
 * same margin has to reach the layout, the marks and the geometry, or sheets and drawing drift
 * apart.
 */
#include "canvas/core/commands/PrintLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "canvas/core/Canvas.h"
#include "canvas/core/services/CanvasSettings.h"
#include "interfaces/InkPanelApi.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/FlatFigures.h"

namespace canvas {

namespace {

constexpr char kSection[] = "DLG_PRINT";
using P = SPrintSettings;
// In the order they are written; the margin in thousandths of a millimetre.
constexpr vl::settings::SKey<P> kPrintKeys[] = {vl::settings::Int<&P::direction>("TMP_PRINT_FLAG"),
                                                vl::settings::Mm<&P::margin>("TMP_PRINT_EDGE"),
                                                vl::settings::Int<&P::paper>("TMP_PRINT_PSIZE")};
const char* const kPaperTexts[kPaperCount] = {"A3(297 x 420)", "A4(210 x 297)", "A5(148 x 210)",
                                              "B4(250 x 354)", "B5(182 x 257)"};

}  // namespace

const char* PaperText(int index) {
    // An index outside the table gives entry 1 rather than failing.
    return index >= 0 && index < kPaperCount ? kPaperTexts[index] : kPaperTexts[1];
}

// NaN and infinity fail isfinite. For a 210 mm short side, margin 100 leaves 10 mm and fits, while
// 100.1 leaves 9.8 mm and is refused.
bool MarginFits(double margin, int paper) {
    const SizeF p = GetPaperSize(paper);
    return std::isfinite(margin) && margin >= 0.0 &&
           std::min(p.Width, p.Height) - 2.0 * margin >= kMinPrintableMm;
}

SPrintSettings LoadPrintSettings() {
    SPrintSettings s;
    vl::settings::Read(TmpParamSection(kSection), s, kPrintKeys);
    // The paper is checked before MarginFits, because MarginFits reads that paper's size.
    if (s.paper < 0 || s.paper >= kPaperCount) s.paper = 1;
    if (s.direction < 0 || s.direction > 2) s.direction = 0;
    // A margin that leaves no sheet to print on would make no or negative sheet counts.
    if (!MarginFits(s.margin, s.paper)) s.margin = kMinMarginMm;
    return s;
}

void SavePrintSettings(const SPrintSettings& s) {
    vl::settings::Write(TmpParamSection(kSection), s, kPrintKeys);
}

SPrintLayout ComputePrintLayout(double W, double H, const SPrintSettings& s) {
    const SizeF p = GetPaperSize(s.paper);
    const double m2 = 2.0 * s.margin;
    auto laid = [&](bool landscape) {
        SPrintLayout l;
        l.paperWidth = landscape ? std::max(p.Width, p.Height) : std::min(p.Width, p.Height);
        l.paperHeight = landscape ? std::min(p.Width, p.Height) : std::max(p.Width, p.Height);
        // Truncation of W / printable + 1. With a 190 mm printable width, W = 380 gives 3 columns
        // and W = 379 gives 2, so an exact multiple gets its extra sheet. std::max keeps at least
        // one column when the printable width is negative.
        l.columns = std::max(1, static_cast<int>(W / (l.paperWidth - m2) + 1));
        l.rows = std::max(1, static_cast<int>(H / (l.paperHeight - m2) + 1));
        return l;
    };
    if (s.direction == 1) return laid(true);
    if (s.direction == 2) return laid(false);
    // Automatic: the smaller page count wins, and on a tie the drawing's own shape decides.
    const SPrintLayout landscape = laid(true), portrait = laid(false);
    if (landscape.Pages() != portrait.Pages())
        return landscape.Pages() < portrait.Pages() ? landscape : portrait;
    return W > H ? landscape : portrait;
}

namespace {

// Whether the segment a-b meets the box [left, right] x [top, bottom] (clipped to it, Liang and
// Barsky).
bool SegmentMeetsBox(PointF a, PointF b, double left, double top, double right, double bottom) {
    const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
    double u0 = 0.0, u1 = 1.0;
    // Each side narrows the parameter range [u0, u1] of the segment. When p is zero the segment
    // runs parallel to that side and meets it only when q >= 0.
    auto clip = [&](double p, double q) {
        if (p == 0.0) return q >= 0.0;
        const double u = q / p;
        if (p < 0.0) {
            if (u > u1) return false;
            u0 = std::max(u0, u);
        } else {
            if (u < u0) return false;
            u1 = std::min(u1, u);
        }
        return true;
    };
    // For a zero-length segment every p is zero, so this becomes a point-in-box test.
    return clip(-dx, a.X - left) && clip(dx, right - a.X) && clip(-dy, a.Y - top) && clip(dy, bottom - a.Y);
}

// The sheets of the layout as the drawing falls on them: marks the sheets a box or a segment of
// the moved drawing meets.
class SheetMarks {
public:
    // marked_ holds one flag per page index, row * columns + column.
    SheetMarks(const SPrintLayout& l, double margin)
        : l_(l),
          w_(l.paperWidth - 2.0 * margin),
          h_(l.paperHeight - 2.0 * margin),
          marked_(static_cast<size_t>(l.Pages()), false) {}

    void Segment(PointF a, PointF b) {
        Visit(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y),
              [&](double left, double top, double right, double bottom) {
                  return SegmentMeetsBox(a, b, left, top, right, bottom);
              });
    }
    void Box(const RectF& r) {
        Visit(r.X, r.Y, r.X + r.Width, r.Y + r.Height, [](double, double, double, double) { return true; });
    }
    std::vector<int> Marked() const {
        std::vector<int> out;
        for (size_t i = 0; i < marked_.size(); ++i)
            if (marked_[i]) out.push_back(static_cast<int>(i));
        return out;
    }

private:
    template <class Meets>
    void Visit(double x0, double y0, double x1, double y1, Meets meets) {
        // A printable size of zero or less, or NaN, marks nothing, and SheetsWithDrawing then
        // falls back to sheet 0.
        if (!(w_ > 0.0) || !(h_ > 0.0)) return;
        // Coordinates left of or beyond the grid are clamped into the edge sheets, so nothing
        // indexes outside marked_.
        auto first = [](double v, double step, int count) {
            return std::clamp(static_cast<int>(std::floor(v / step)), 0, count - 1);
        };
        // The range is widened by kSheetEdgeMm so a neighbouring sheet whose widened box the shape
        // reaches is still tested.
        const int c0 = first(x0 - kSheetEdgeMm, w_, l_.columns),
                  c1 = first(x1 + kSheetEdgeMm, w_, l_.columns);
        const int r0 = first(y0 - kSheetEdgeMm, h_, l_.rows), r1 = first(y1 + kSheetEdgeMm, h_, l_.rows);
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column) {
                const size_t page = static_cast<size_t>(row * l_.columns + column);
                // A sheet that is already marked is not tested again, so a mark is never cleared.
                if (marked_[page]) continue;
                marked_[page] = meets(column * w_ - kSheetEdgeMm, row * h_ - kSheetEdgeMm,
                                      (column + 1) * w_ + kSheetEdgeMm, (row + 1) * h_ + kSheetEdgeMm);
            }
    }

    // Only a reference is kept, so the layout must outlive this object.
    const SPrintLayout& l_;
    double w_, h_;  // a sheet's printable part, millimetres
    std::vector<bool> marked_;
};

constexpr float kSheetFlatnessMm = 0.1f;

}  // namespace

std::vector<int> SheetsWithDrawing(const CShapeList* shapes, const SPrintLayout& l, double margin) {
    SheetMarks marks(l, margin);
    if (shapes && shapes->GetCount() > 0) {
        // The drawing as DrawPrintPage lays it out: its corner at the first sheet's.
        ShapeListPtr flat = CloneShapesFlat(shapes);
        // After the offset, sheet (0, 0) starts at the drawing's top-left corner, matching the
        // origin DrawPrintPage uses.
        const RectF r = flat->GetRect(0);
        flat->Offset(-r.X, -r.Y);
        for (int i = 0; i < flat->GetCount(); ++i) {
            const CShape* s = flat->GetShape(i);
            if (s->GetShapeType() == SHAPE_TYPE_IMAGE) {
                marks.Box(s->GetRect(0));
                continue;
            }
            for (const vl::geom::FlatFigure& figure : vl::geom::FlattenedFigures(
                     *s->GetPath(), kSheetFlatnessMm, vl::geom::FigureClosing::FlagRepeatFirst)) {
                const std::vector<PointF>& p = figure.points;
                // A one-point figure is tested as a zero-length segment, so a lone point still
                // marks its sheet.
                if (p.size() == 1) marks.Segment(p[0], p[0]);
                for (size_t k = 1; k < p.size(); ++k) marks.Segment(p[k - 1], p[k]);
            }
        }
    }
    std::vector<int> sheets = marks.Marked();
    // With nothing marked, sheet 0 is kept so there is always one page to show.
    if (sheets.empty()) sheets.push_back(0);
    return sheets;
}

std::string PrintFooterLeft(const std::string& name, int shown, int count) {
    // shown is 0-based, so shown 2 of count 5 gives "name 3/5".
    return name + " " + std::to_string(shown + 1) + "/" + std::to_string(count);
}

std::string PrintFooterRight(int page, const SPrintLayout& l) {
    // Row first, then column, both 1-based: with 3 columns, page 4 gives "2-2".
    return std::to_string(page / l.columns + 1) + "-" + std::to_string(page % l.columns + 1);
}

namespace {

SSheetGeometry SheetIn(int areaLeft, int areaTop, int areaWidth, int areaHeight, double scale,
                       const SPrintLayout& l, double margin) {
    SSheetGeometry g;
    g.scale = scale;
    // Truncation can make the sheet up to one pixel smaller than scale implies. The sheet is then
    // centred in the area.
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
    // A 10-pixel border is kept on each side, and std::max keeps the divisors positive for tiny
    // windows.
    const int aw = std::max(1, clientWidth - 20), ah = std::max(1, clientHeight - 20);
    // The larger millimetres-per-pixel ratio is taken so the sheet fits both across and down.
    const double s = std::max(l.paperWidth / aw, l.paperHeight / ah);
    return SheetIn(10, 10, aw, ah, s, l, margin);
}

SSheetGeometry PrinterGeometry(int dpiX, int dpiY, const SPrintLayout& l, double margin) {
    // dpi * mm * 10 / 254 equals dpi * mm / 25.4. A 210 mm width at 600 dpi gives 4960 pixels.
    const int pw = static_cast<int>(dpiX * l.paperWidth * 10 / 254);
    const int ph = static_cast<int>(dpiY * l.paperHeight * 10 / 254);
    // std::max(1, ...) avoids dividing by zero when a device reports a zero resolution.
    const double s = std::max(l.paperHeight / std::max(1, ph), l.paperWidth / std::max(1, pw));
    return SheetIn(0, 0, pw, ph, s, l, margin);
}

void DrawPrintPage(CCanvas* canvas, const std::string& /*name*/, void* painter, double scale, int left,
                   int top, int right, int bottom, int column, int row, BOOL turned) {
    if (!canvas || !canvas->Document().GetShapes()) return;
    ShapeListPtr clone = canvas->Document().GetShapes()->Clone();
    RectF r = clone->GetRect(0);
    // The drawing turns about its corner and is measured again, because its bounds change when it
    // turns.
    if (turned) {
        clone->RotateLeft(PointF(r.X, r.Y));
        r = clone->GetRect(0);
    }
    // After the move the drawing's bounds start at (0, 0), the same as in SheetsWithDrawing.
    clone->Offset(-r.X, -r.Y);
    r = clone->GetRect(0);
    SDrawContext ctx{};
    ctx.pDC = painter;
    ctx.pGraphics = nullptr;
    // The origin steps back one printable width per column and one printable height per row. For
    // the given column and row, that moves their part of the drawing into the box that starts at
    // left and top.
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
    ctx.pLayers = canvas->Document().GetLayers();
    if (clone->GetCount() > 0) canvas->DrawListFlat(clone.get(), &ctx);
}

}  // namespace canvas
