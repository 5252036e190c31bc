// What the scan fill works on: the edges of the polygons, the spans it gives, and the global row
// grid (row k at y = k x interval) every caller shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace scanfill {

// One laser-on span of a row: the head travels from x0 to x1 at height y.
struct Span {
    double y;
    double x0, x1;
};

// The edges of the polygons to fill (any number of closed polygons; the even-odd rule applies
// across all of them). Horizontal edges add nothing.
class EdgeSet {
public:
    void AddEdge(double x0, double y0, double x1, double y1);
    // Empties the set and keeps its room, for a set used again and again.
    void Clear() { edges_.clear(); }
    void Reserve(size_t n) { edges_.reserve(n); }
    bool Empty() const { return edges_.empty(); }
    size_t Size() const { return edges_.size(); }

    struct Edge {
        double xTop, yTop;  // the end with the smaller y
        double xBot, yBot;
    };
    const std::vector<Edge>& Edges() const { return edges_; }

private:
    std::vector<Edge> edges_;
};

// Receives the spans one by one, in order.
using SpanSink = std::function<void(const Span&)>;

// The same as a plain interface: Put(y, from, to) for every span, in order.
class SpanOut {
public:
    virtual void Put(double y, double x0, double x1) = 0;

protected:
    ~SpanOut() = default;
};

// Row k of the grid; every caller computes a row's height with this so rows agree exactly.
inline double RowY(int64_t k, double interval) {
    return static_cast<double>(k) * interval;
}

// Spans shorter than this (mm) are dropped: they come from outlines touching a row at a vertex.
constexpr double kMinSpanMm = 1e-9;

}  // namespace scanfill
