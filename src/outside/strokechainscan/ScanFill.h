// Scan-line fill of polygons and pictures on a global row grid (row k at y = k x interval).
// Plain values in, spans out; no state, safe on any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "ScanEdges.h"

namespace vl {
class Image;
}

namespace scanfill {

// Fills the edges with the even-odd rule. A row at y cuts an edge when yTop <= y < yBot, so a
// square from 0 to 10 at 0.5 gives rows 0 .. 9.5 (20 rows). Rows come in ascending y; with
// bothWays the rows that hold spans alternate in direction, the first running toward greater x;
// otherwise every span runs toward greater x. Spans are appended to out. False (nothing
// appended) when interval is not a positive finite number.
bool FillEdges(const EdgeSet& edges, double interval, bool bothWays, const SpanSink& sink);
bool FillEdges(const EdgeSet& edges, double interval, bool bothWays, std::vector<Span>& out);
// The same with any callable sink(double y, double from, double to), called without a
// std::function in between (defined in ScanGrid.h).
template <typename Sink>
bool FillEdgesTo(const EdgeSet& edges, double interval, bool bothWays, Sink& sink);

// The threshold under which a pixel's intensity counts as dark.
constexpr int kDarkBelow = 128;

// Scans a picture placed with its top-left corner at (x, y) and the given size (mm): each grid
// row inside [y, y + height) reads the pixel row under it; every run of dark pixels (intensity
// below kDarkBelow; with alpha, only pixels of alpha 128 or more) gives a span over the run's
// pixel width. Row directions as in FillEdges. False for an unusable picture or size.
// The forms with a vector append to it.
bool ScanImage(const vl::Image& image, double x, double y, double width, double height, double interval,
               bool bothWays, const SpanSink& sink);
bool ScanImage(const vl::Image& image, double x, double y, double width, double height, double interval,
               bool bothWays, std::vector<Span>& out);
bool ScanImage(const vl::Image& image, double x, double y, double width, double height, double interval,
               bool bothWays, SpanOut& out);

}  // namespace scanfill
