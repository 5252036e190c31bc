// Machine corrections of segment chains and the start-point pass. Everything works in place on
// path-model rings (a chain is one SPath with its ring of segments); nothing keeps state.
#pragma once

#include <unordered_map>
#include <vector>

#include "interfaces/ParamRecords.h"
#include "interfaces/PathModel.h"

namespace strokechain {

// Segments this short or shorter (mm) are dropped from the inside of a chain.
constexpr double kShortSegmentMm = 0.05;
// The closing overlap never exceeds this length (mm).
constexpr double kMaxClosingOverlapMm = 5.0;

// The first layer of each colour of a vector of layers (null entries passed over), through an
// index made once: a walk of the layers for every group or shape grew with their product.
class LayerLookup {
public:
    explicit LayerLookup(const std::vector<SLayerParam*>& layers);
    // The first layer of the vector with that colour, or null.
    const SLayerParam* Find(COLORREF color) const {
        const auto it = first_.find(color);
        return it == first_.end() ? nullptr : layers_[it->second];
    }

private:
    const std::vector<SLayerParam*>& layers_;
    std::unordered_map<COLORREF, size_t> first_;
};

// Millimetres between scan lines for a SWEEP_DPI index: 25.4 / resolution cut to two decimals,
// 70 dpi exact; an index outside the table gives 0.08.
double SweepIntervalForDpi(int dpiIndex);

// The lag compensation for a scan speed (mm/s) from the user's table, interpolated between its
// entries, the last entry's offset above the table. A first entry of speed 0 or less gives its
// own offset instead of a division by zero. Not negated for bScanReverse.
double ScanOffsetForSpeed(const SScanOffsetTable& table, double speed);

// The offset ApplyScanOffset moves the spans running toward smaller x by: 0 when the table is
// off or the layer does not scan both ways horizontally.
double BackShiftForSweep(const SUserParam& user, const SLayerSweep& sweep);

// Moves every span of the group that runs back (toward smaller x for SWEEP_HORZ_DOUBLE, toward
// smaller y otherwise) by the offset for the layer's speed, negated when bScanReverse is set,
// and sets the paths' bounds. Nothing when the table is off or the layer scans one way
// (SWEEP_HORZ_SINGLE).
void ApplyScanOffset(SPathGroup* group, const SUserParam& user, const SLayerSweep& sweep);

// Closed chains of more than one segment get the first jointLen mm (at most 5) of their own
// course appended once more, so the cut overlaps its start; their bounds grow to cover it.
// Nothing for jointLen <= 0.
void AddClosingOverlap(SPathGroup* ring, double jointLen);

// Rotary attachment: y scaled by pulses per turn x motor-2 pulses per mm / 1000 / (diameter x pi),
// the paths' bounds with them. Nothing unless rotary is on and the three values are positive.
void ScaleRotaryY(SPathGroup* ring, const SUserParam& user, const SFactoryParam& factory);

// x += tan(angle) x y on every segment end; the paths' bounds are set anew.
void SkewChains(SPathGroup* ring, double angleDeg);

// Mirrors every segment end, and the paths' bounds, about the vertical line through the middle
// of [minX, minX + width].
void MirrorChainsX(SPathGroup* ring, double minX, double width);

// Reverses every chain of the groups whose (first matching) layer is an engrave layer.
void ReverseScanGroups(SPathGroup* ring, const std::vector<SLayerParam*>& layers);

// The segments in reverse order, each with its ends swapped (z stays).
void ReverseChain(SPath* path);

// Removes inner segments (never the first or the last) of length <= threshold (lengths compared
// squared), joining the following segment to the end of the one before. Chains of fewer than
// three segments stay.
void RemoveShortSegments(SPath* path, double threshold);

// The segment whose start is strictly nearest (x, y), the earliest on ties, becomes the first.
void RestartAtNearestVertex(SPath* path, double x, double y);

// Sets every path's bounds from its segments; returns the extremes over all chains in
// minX/minY/maxX/maxY and whether there was any segment.
bool UpdateBounds(SPathGroup* ring, double* minX, double* minY, double* maxX, double* maxY);

// The extremes of the paths' own bounds over every path with segments, and whether there was
// one; the segments are not walked.
bool PathBoundsUnion(SPathGroup* ring, double* minX, double* minY, double* maxX, double* maxY);

// Start points of the vector layers' chains, walked from (x, y) (see CStrokeChainApi).
void OptimizeStartPoints(SPathSet* chains, int mode, const std::vector<SLayerParam*>& layers, double x,
                         double y);

}  // namespace strokechain
