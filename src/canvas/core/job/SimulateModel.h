// The simulation's rules without windows: fitting the drawing into the drawing area, the
// statistics of the segment chains, the still preview up to a percentage, and a run that draws
// the chains one step at a time (a pixel of a cut line, a whole line of an engrave or image
// layer) so a timer can pace it. Pixel coordinates are the drawing area's; y grows downwards.
#pragma once

#include <functional>
#include <string>

#include "interfaces/PathModel.h"

class CStrokeChainApi;

namespace canvas {

// Where the run and the preview put their ink.
class ISimSink {
public:
    virtual ~ISimSink() = default;
    virtual void Pixel(int x, int y) = 0;
    virtual void Line(int x0, int y0, int x1, int y1) = 0;
};

// The drawing box fitted into an area, with a 20-pixel margin on every side.
struct SSimFit {
    double mmPerPixel = 1.0;
    double pixelsPerMm = 1.0;
    int boxWidth = 0, boxHeight = 0;
    int originX = 0, originY = 0;  // the job origin's pixel
    int X(double mm) const { return originX + static_cast<int>(mm * pixelsPerMm + 0.49); }
    int Y(double mm) const { return originY + static_cast<int>(mm * pixelsPerMm + 0.49); }
};
// hasShapes false: 1 pixel per millimetre and the whole available box. A drawing with no extent
// either way also draws at 1 pixel per millimetre.
SSimFit FitSimulation(bool hasShapes, double widthMm, double heightMm, int left, int top, int right,
                      int bottom);

struct SSimStats {
    double cutMm = 0.0, airMm = 0.0;
    double widthMm = 0.0, heightMm = 0.0;
    int totalPixels = 0;  // the cut length in pixels: the run's 100 %
};
// Over every segment in ring order: air moves from the previous end (the job origin first), cut
// lengths, the extent of both ends.
SSimStats ComputeSimStats(const SPathGroup* ring, double pixelsPerMm);
// The machine time of the chains, roughly: every segment at its group's working speed (speedOf
// the group's colour, mm/s), every air move (as ComputeSimStats counts them) at airSpeed;
// acceleration is left out. A speed of 0 or less gives its lengths no time. Seconds.
double EstimateSimSeconds(const SPathGroup* ring, const std::function<double(COLORREF)>& speedOf,
                          double airSpeed);

// The read-outs: " %.2f, %.2f", " %.2fmm" (cut), " %.2fmm" (air).
std::string FormatSimSize(const SSimStats& s);
std::string FormatSimLength(double mm);

// (int)(drawn x 100 / total), 100 when the total is 0 pixels, never above 100.
int SimProgress(int drawnPixels, int totalPixels);

// How a group's segments are drawn, from its layer.
enum class ESimDraw { kCut, kScan, kImage };
// The image layer flag gives image drawing, work types 2 and 3 (engraving) scan drawing, any
// other layer, and a colour with no layer, cut drawing.
ESimDraw SimDrawKind(bool hasLayer, int imageLayer, int workType);

// Draws the chains up to progress position (0..100; 100 draws all) into sink.
void DrawSimStillPreview(const SPathGroup* ring, const SSimFit& fit, int progress, int totalPixels,
                         ISimSink& sink);

// The wait between two paced steps for a speed of 1..100: 7 ms at 1 falling evenly to 1.1 ms at
// 100 (values outside are clamped).
double SimStepWaitMs(int speed);

// One run of the chains, a step at a time.
class CSimRun {
public:
    using KindOf = std::function<ESimDraw(COLORREF colour)>;
    CSimRun(const SPathGroup* ring, const SSimFit& fit, int totalPixels, KindOf kindOf);

    struct SStep {
        bool paced = false;  // a pacing wait follows this step
        int progress = -1;   // the percentage this step reports, -1 none
    };
    // Draws the next step into sink. False when nothing was left: the run has ended (the
    // caller then reports 100).
    bool Next(ISimSink& sink, SStep& step);
    bool Done() const { return group_ == nullptr; }
    int DrawnPixels() const { return drawn_; }

private:
    void Advance();  // to the next segment
    void StartSegment();
    const SPathGroup* ring_;
    SSimFit fit_;
    int total_;
    KindOf kindOf_;
    const SPathGroup* group_ = nullptr;
    const SPath* path_ = nullptr;
    const SSegment* seg_ = nullptr;
    ESimDraw kind_ = ESimDraw::kCut;
    // the pixels of the current cut segment
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    int i_ = 0, n_ = 0;  // next pixel index and pixel count (n_ 0: segment not started)
    bool steep_ = false;
    int drawn_ = 0;
};

}  // namespace canvas
