/*
 * Turns the pen moves of the HPGL and DST readers into colour groups of line-chain paths in an
 * SImportResult. A reader calls MoveTo, LineTo and SetColour as the file goes, then Finish once.
 * MoveTo, SetColour and Finish each close the open polyline, which joins the group of the colour
 * in force, created on first use. Each opened path and each non-zero segment spends one budget
 * unit; once the budget is spent, LineTo fails and CutShort stays true.
 */
#include "PlotterFiles.h"

#include <iterator>

#include "interfaces/LayerPalette.h"

namespace reader {
namespace {

// After the layer palette: distinct colours that read well on the white canvas, none of them a
// palette colour or white.
constexpr COLORREF kMorePenColours[] = {
    RGB(255, 0, 0),  RGB(0, 160, 0),   RGB(0, 0, 255),   RGB(0, 160, 160), RGB(255, 128, 0), RGB(128, 0, 255),
    RGB(128, 64, 0), RGB(0, 128, 255), RGB(160, 160, 0), RGB(255, 0, 128), RGB(64, 128, 0),  RGB(0, 64, 128),
};
constexpr int kMorePenCount = static_cast<int>(std::size(kMorePenColours));
constexpr int kPenColourCount = kLayerPaletteSize + kMorePenCount;
static_assert(kPenColourCount <= kImportColorCount);

}  // namespace

long long PlotBudgetFor(size_t inputBytes) {
    return kPlotAllowance + static_cast<long long>(inputBytes);
}

COLORREF PenColour(int n) {
    // Wraps past the table's end: pen kPenColourCount + 1 gives i = 0, the colour of pen 1.
    const int i = n <= 0 ? 0 : (n - 1) % kPenColourCount;
    return i < kLayerPaletteSize ? kLayerPalette[i] : kMorePenColours[i - kLayerPaletteSize];
}

PolylineSink::PolylineSink(SImportResult* out, long long budget)
    : out_(out), left_(budget), colour_(PenColour(1)) {}

PolylineSink::~PolylineSink() {
    // Only a polyline left open because Finish was never called is still owned here.
    if (path_) FreePathChain(path_, TRUE);
}

SPathGroup* PolylineSink::GroupOf(COLORREF c) {
    for (int i = 0; i < out_->count && i < static_cast<int>(out_->colours.size()); ++i) {
        if (out_->colours[i] != c) continue;
        for (SPathGroup* g : RingRange<SPathGroup>(out_->groups))
            if (g->index == i + 1) return g;
    }
    // Every colour comes from the pen table, which fits the colour table.
    SPathGroup* g = NewPathGroup();
    // Drops any colours past count, so that the new colour's slot is count and its group index is
    // count + 1.
    out_->colours.resize(static_cast<size_t>(out_->count));
    out_->colours.push_back(c);
    g->index = ++out_->count;
    AppendPathGroup(&out_->groups, g);
    return g;
}

void PolylineSink::EndPolyline() {
    if (!path_) return;
    SPath* p = path_;
    path_ = nullptr;
    // This dot costs no budget; the path's opening already paid one unit.
    if (!p->segments) AddLineSegment(p, x_, y_, x_, y_);  // a dot: the pen went down and stayed
    AppendPath(&GroupOf(colour_)->paths, p);
}

void PolylineSink::SetColour(COLORREF c) {
    EndPolyline();
    colour_ = c;
}

void PolylineSink::MoveTo(double x, double y) {
    EndPolyline();
    x_ = x;
    y_ = y;
}

bool PolylineSink::LineTo(double x, double y) {
    if (cutShort_) return false;
    if (!path_) {
        if (--left_ < 0) {
            cutShort_ = true;
            return false;
        }
        path_ = NewPath();
        path_->kind = PATH_LINE;
    }
    // A draw to the pen's own place keeps the path open without spending budget.
    if (x == x_ && y == y_) return true;
    if (--left_ < 0) {
        cutShort_ = true;
        return false;
    }
    AddLineSegment(path_, x_, y_, x, y);
    x_ = x;
    y_ = y;
    return true;
}

void PolylineSink::Finish() {
    EndPolyline();
}

}  // namespace reader
