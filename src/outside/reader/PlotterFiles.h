// Readers of the two machine formats the import offers beside the drawing formats: HPGL plotter
// files (.plt) and Tajima stitch files (.dst). Both fill an SImportResult by the conventions of
// interfaces/CadImportApi.h (millimetres, y up; line chains, one colour group per pen or thread
// colour) and answer with an EIMPORT_RESULT. Nothing is thrown but std::bad_alloc.
#pragma once

#include <cstddef>
#include <string_view>

#include "interfaces/CadImportApi.h"
#include "platform/geometry/CoordinateLimit.h"

namespace reader {

constexpr double kPlotterUnitMm = 0.025;  // one HPGL plotter unit (1016 per inch)
constexpr double kStitchUnitMm = 0.1;     // one step of a stitch record
// Positions farther than this from the origin (millimetres) are refused as errors.
using vl::geom::kMaxCoordinateMm;

// What one import may make: every segment and every path is a piece, and a file never makes
// more than the allowance plus one piece per byte (each piece takes about 64 bytes).
constexpr long long kPlotAllowance = 1 << 18;
long long PlotBudgetFor(size_t inputBytes);

// Colour of pen (HPGL) or thread block (DST) n, counted from 1: pens 1 to 20 have the layer
// palette's colours (interfaces/LayerPalette.h), the next twelve other distinct colours; the
// table repeats past its end, and pen 0 or below takes the first colour. Never white.
COLORREF PenColour(int n);

// Where a plotter file says its origin lay on the drawing it was written from (the suite's own
// comment, CO"Vorlenta origin <x> <y>", millimetres, y down).
struct SPlotOrigin {
    bool known = false;
    double x = 0, y = 0;
};

// HPGL: IN, DF, PU, PD, PA, PR and SP (the pen's colour) are followed; CO comments, LB labels, PE
// encoded polylines, device escapes and every other instruction are stepped over. A parameter
// that is not a number ends its instruction; a position that is not finite or lies beyond
// kMaxCoordinateMm ends the instruction there. IMPORT_ERR_OPEN for a file without any
// instruction; IMPORT_CUT_SHORT when the budget (PlotBudgetFor the size unless >= 0) ran out,
// with what came before in *out. origin, when given, gets the origin comment's place.
int ReadPlt(std::string_view data, SImportResult* out, long long budget, SPlotOrigin* origin);
int ReadPlt(std::string_view data, SImportResult* out, long long budget = -1);

// Tajima DST: a 512-byte header, then 3-byte records of needle moves of 0.1 mm (y up) with
// the jump (a move with the needle up), colour change (a new colour group) and end flags.
// IMPORT_ERR_OPEN for an empty file, IMPORT_ERR_DAMAGED for one without a whole header or
// without a stitch and without an end record, IMPORT_CUT_OFF when the records stop before the
// end record (what came before is in *out), IMPORT_CUT_SHORT as for ReadPlt.
int ReadDst(std::string_view data, SImportResult* out, long long budget = -1);

// Builds the groups of a result from polylines: one group per colour, one line-chain path per
// polyline; a polyline without any length gives a single zero-length segment (a dot), one that
// was never drawn gives nothing.
class PolylineSink {
public:
    PolylineSink(SImportResult* out, long long budget);
    ~PolylineSink();
    PolylineSink(const PolylineSink&) = delete;
    PolylineSink& operator=(const PolylineSink&) = delete;

    // Ends the current polyline; what follows takes this colour.
    void SetColour(COLORREF c);
    // Ends the current polyline and puts the pen at (x, y).
    void MoveTo(double x, double y);
    // Draws from the pen's position to (x, y). False once the budget has run out.
    bool LineTo(double x, double y);
    // Ends the current polyline and hands every group to the result.
    void Finish();
    bool CutShort() const { return cutShort_; }

private:
    void EndPolyline();
    SPathGroup* GroupOf(COLORREF c);

    SImportResult* out_;
    long long left_;
    COLORREF colour_;
    SPath* path_ = nullptr;  // the polyline being drawn
    double x_ = 0, y_ = 0;
    bool cutShort_ = false;
};

}  // namespace reader
