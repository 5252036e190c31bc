// The per-layer output of a read drawing: what the conversion walks, layer by layer in index
// order, each layer's entities kind by kind (see EDXF_KIND), prepared and with the sub-groups
// MLINE, HATCH, DIMENSION and INSERT entities stand for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DxfModel.h"
#include "readers/common/InsertLimits.h"

namespace cadimport {

// Builds the drawing's outputs (one per layer index) from its layer containers, whose records
// move into them: the containers are left empty. Called once, when the drawing has been read.
// The DIMENSION groups' copies of their blocks take from copyBudget (the import gives
// DimensionCopyBudgetFor its size), layer by layer in file order: a copied record takes one, a
// polyline one more per vertex and a text one more per 64 bytes of its text and style. A
// dimension whose copies would pass what is left gets no group (a dimension gives no path, so
// nothing drawn is lost).
void BuildLayerOutputs(Drawing& d, long long copyBudget = readers::kMaxInsertedEntities);

// A layer output as the conversion walks it: the layer's own values copied, the items shared
// with the drawing (which keeps and frees them).
struct SLayerOutputCopy {
    std::string name;
    int color = 0;
    bool on = true;
    std::string lineType;
    const SLayerOutput* shared = nullptr;
};
std::vector<SLayerOutputCopy> CopyLayerOutputs(const Drawing& d);
// Empties out and gives it a copy of every line type of the drawing's table, in table order.
void CopyLineTypeTable(const Drawing& d, std::vector<LineType>& out);

// An MLINE's element lines ("MLINE"): one polyline per element, through every vertex moved
// along its miter by the element's first parameter and along its segment by the second; a
// closed MLINE (flag 2) runs back to its first vertex. The lines keep the MLINE's header.
std::unique_ptr<SEntityGroup> BuildMLineGroup(const MLineEntity& e);
// A hatch's boundary ("HATCH"), taken over from its record: line edges, loops (a closed one back
// at its first vertex), spline edges, arc edges (degrees, their direction kept) and ellipse edges
// (their angles turned into radians, as an ELLIPSE has them; the counter-clockwise flag stays in
// extrusionZ).
std::unique_ptr<SEntityGroup> BuildHatchGroup(HatchEntity&& e);
// Copies of the lines, polylines, arcs and texts of a dimension's block ("DIMENSION"), where
// they lie in the block; none when the drawing has no such block. (BuildLayerOutputs keeps
// them within its budget.)
std::unique_ptr<SEntityGroup> BuildDimensionGroup(const Drawing& d, const DimensionEntity& e);

}  // namespace cadimport
