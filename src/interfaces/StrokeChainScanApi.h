// The scan plug-in StrokeChainScan (StrokeChainScan.so): fills closed outlines and pictures with
// horizontal laser-on spans for engraving. StrokeChain loads it and calls it; slot order is binding.
//
// Scan lines lie on one global row grid: row k is at y = k x interval (job millimetres, y grows
// downwards), so rows of different calls line up. Rows come in ascending y; every span of a row
// has exactly the row's y in both ends. A span runs in the direction the head travels: with
// SWEEP_HORZ_DOUBLE rows alternate, the first row running toward greater x; with
// SWEEP_HORZ_SINGLE every row runs toward greater x. The calls keep no state and may run on
// several threads at once.
#pragma once

#include "PathModel.h"

namespace vl {
class Image;  // platform/image/Image.h
}

// A picture placed on the job: its top-left corner relative to the job origin and its size (mm).
struct SScanImage {
    const vl::Image* image;
    double x, y;
    double width, height;
};

// How SweepPathsAs writes its spans: the corrections a job makes to scan lines, made while the
// spans are written instead of in later passes over them.
struct SScanWrite {
    double backShift;  // subtracted from both x of every span that runs toward smaller x
    int reversed;      // non-zero: every path comes reversed, its last span first and each span's
                       // ends swapped (after the shift)
};

class CStrokeChainScanApi {
public:
    virtual ~CStrokeChainScanApi() = default;  // 0
    // Fills the line chains (PATH_LINE) of every group of the ring, each chain taken as a closed
    // polygon, with the even-odd rule across all chains of a group (holes and letter counters stay
    // open). Returns a new group (a ring of one) with one path per input group that gave spans,
    // each path's segments being all spans of that group, row after row; the group takes the
    // first input group's index and colour. Null when nothing is filled, when the ring is null,
    // or when interval is not a positive finite number. scanType: ESWEEP_TYPE in its low byte;
    // reserved: 0. The outlines are only read; the caller owns and frees the result.
    virtual SPathGroup* SweepPaths(SPathGroup* outlines, double interval, int scanType,
                                   int reserved) = 0;  // 1
    // Scans the picture: on every grid row inside the picture's box the pixel row under it is read
    // and every run of dark pixels (intensity below 128 and, with alpha, alpha of at least 128)
    // becomes a span over the run's full pixel width. Returns a new PATH_LINE path (a ring of one,
    // bounds set) holding the spans, or null when there is none or the input is unusable.
    virtual SPath* SweepImage(const SScanImage* image, double interval, int scanType, int reserved) = 0;  // 2
    // SweepPaths with the spans written as how says (null: exactly as SweepPaths); the paths'
    // bounds are those of the spans as written.
    virtual SPathGroup* SweepPathsAs(SPathGroup* outlines, double interval, int scanType,
                                     const SScanWrite* how) = 0;  // 3
};
