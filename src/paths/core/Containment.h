// Containment tests on point lists and the nesting tree of a set of outlines (which outline
// lies inside which). Items are indices into the caller's array; the tree does not own them.
#pragma once

#include <memory>
#include <vector>

#include "PolyTypes.h"

namespace vl::paths {

// Even-odd crossing count, the list taken as closed.
using vl::geom::IsPointInPolygon;
// p lies on one of the segments between consecutive points (no closing segment), 1e-6.
bool IsPointOnPolyline(const Contour& pts, Pt p);

struct NestItem {
    Contour pts;          // the flattened outline (all figures run together), mm
    RectD bounds;         // the shape's bounds
    bool closed = false;  // may contain others
};

// a inside b: a's bounds within b's grown by 0.1 mm (as 32-bit floats), and every point of a
// that is not on b's outline inside b.
bool IsItemInside(const NestItem& a, const NestItem& b);

struct NestNode {
    int item = -1;
    bool closed = false;
    NestNode* parent = nullptr;
    std::vector<std::unique_ptr<NestNode>> children;
};
using NestLevel = std::vector<std::unique_ptr<NestNode>>;

// Inserts the items in order: a closed item nests under the first closed node that contains
// it; a closed item adopts the nodes of a level it surrounds; an open item never contains
// anything. Node order within a level is the order callers walk. The nodes an item is tested
// against are found through an index of the items' bounds, or by walking the level where the
// index cannot beat that.
NestLevel BuildNestTree(const std::vector<NestItem>& items);
// The same tree found by testing every node of a level in order, as BuildNestTree does for a
// few items: work in proportion to the items times the nodes of the levels they pass.
NestLevel BuildNestTreeByScan(const std::vector<NestItem>& items);

}  // namespace vl::paths
