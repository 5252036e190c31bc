// Turning a job's shapes into segment chains (the path model): one chain per figure of every
// vector shape with its lead lines, scan lines for the engrave layers, then the machine
// corrections of ChainFix.h.
#pragma once

#include <vector>

#include "interfaces/ParamRecords.h"
#include "interfaces/PathModel.h"

class CShape;
class CShapeList;
class CStrokeChainScanApi;

namespace strokechain {

// Flatness (mm) of cut outlines and of filled outlines.
constexpr float kCutFlatnessMm = 0.01f;
constexpr float kFillFlatnessMm = 0.05f;

// The whole build (see CStrokeChainApi::BuildChains). scan may be null: engrave layers then give
// nothing. Returns 4 (out untouched) when the list is null or empty, else 0.
int BuildChains(const CShapeList* shapes, const std::vector<SLayerParam*>& layers, const SUserParam& user,
                const SFactoryParam& factory, bool rotarySweep, CStrokeChainScanApi* scan, SPathSet* out);

// The cut chains of a shape measured from (ox, oy): one chain per figure of the flattened
// outline (flatness 0.01), closed figures closed with a last segment, the lead-in before the first
// chain and the lead-out after the last one (vector shapes with lead lines), short inner segments
// removed. Figures that give no segment are left out. The caller owns the paths.
std::vector<SPath*> ChainsFromVectorShape(const CShape* shape, double ox, double oy);

// The outlines of a shape to fill, one per figure (flatness 0.05), no lead lines. Figures of
// fewer than two distinct points are left out.
std::vector<SPath*> ChainsFromFilledShape(const CShape* shape, double ox, double oy);

}  // namespace strokechain
