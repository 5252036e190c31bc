// A static tree over a fixed set of axis-aligned boxes, packed bottom-up (boxes sorted into
// slices by centre x, each slice by centre y, runs of a few making a node, the same again over
// the nodes). Each node holds the union of the boxes below it and how many of its entries are
// live, so that a walk skips the subtrees with nothing live. The walks are the callers' own.
#pragma once

#include <cstddef>
#include <vector>

namespace vl::paths {

struct IndexBox {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

class BoxIndex {
public:
    struct Node {
        IndexBox box;   // the union of the boxes below
        int first = 0;  // the first of its entries (a leaf) or children (an inner node)
        int count = 0;
        int parent = -1;
        int live = 0;  // live entries below
        bool leaf = false;
    };

    // Entry i is boxes[i]; every entry starts not live.
    explicit BoxIndex(const std::vector<IndexBox>& boxes);

    // -1 when there are no entries.
    int Root() const { return root_; }
    const Node& At(int node) const { return nodes_[static_cast<size_t>(node)]; }
    // A leaf's entries or an inner node's children, node.count of them.
    const int* Items(const Node& node) const {
        return (node.leaf ? entries_ : children_).data() + node.first;
    }
    const IndexBox& BoxOf(int entry) const { return boxes_[static_cast<size_t>(entry)]; }
    // Nodes are numbered from 0 to NodeCount() - 1.
    size_t NodeCount() const { return nodes_.size(); }
    int LeafOf(int entry) const { return leafOf_[static_cast<size_t>(entry)]; }
    bool IsLive(int entry) const { return live_[static_cast<size_t>(entry)] != 0; }
    void SetLive(int entry, bool live);

private:
    std::vector<IndexBox> boxes_;
    std::vector<Node> nodes_;
    std::vector<int> children_;
    std::vector<int> entries_;
    std::vector<int> leafOf_;
    std::vector<char> live_;
    int root_ = -1;
};

// Distance from (x, y) to the box, 0 inside or on it.
double BoxGap(const IndexBox& b, double x, double y);

}  // namespace vl::paths
