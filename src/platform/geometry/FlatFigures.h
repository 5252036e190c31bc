// The figures of a path flattened into polylines, for the code that walks segments (the tools
// that edit one figure, the path algorithms, the meeting test). Figure boundaries are those of
// GraphicsPath::GetFigures; every figure is flattened as a path of its own (its first point taken
// as a start point whatever its type), so no curve runs across two figures.
//
// What counts as a closed figure differs between callers and is named by a closing rule.
#pragma once

#include <optional>
#include <vector>

#include "interfaces/Export.h"
#include "platform/geometry/GraphicsPath.h"

namespace vl::geom {

enum class FigureClosing {
    // Closed when its last point carries the close flag; the points as flattened.
    Flag,
    // Closed by the close flag, or when it has 3 points or more and its ends are the same point
    // (kSamePointMm): a figure drawn back to its start closes an area.
    FlagOrMeetingEnds,
    // Closed by the close flag, and a closed figure whose last point is not its first
    // (kSamePointMm) gets its first point again at the end, so its closing segment is a segment
    // like the others.
    FlagRepeatFirst,
};

struct FlatFigure {
    std::vector<PointF> points;
    // One per point: the first a start point, lines after it, marker and close flags kept.
    std::vector<BYTE> types;
    bool closed = false;
    // FlagRepeatFirst added the first point again at the end.
    bool firstRepeated = false;
};

// Every figure of the path flattened with flatness (the path's unit, mm on the page), in order.
VL_EXPORT std::vector<FlatFigure> FlattenedFigures(const GraphicsPath& path, float flatness,
                                                   FigureClosing closing);
// One figure so; empty for an index out of range.
VL_EXPORT FlatFigure FlattenedFigure(const GraphicsPath& path, int figure, float flatness,
                                     FigureClosing closing);

// The segment nearest to q over the figures' consecutive points (points[index] to
// points[index + 1]); the earlier of equally near segments wins. nullopt without any segment.
struct SegmentPick {
    int figure = -1;
    int index = -1;
    double distance = 0;
    PointF foot;  // the nearest point of the segment
};
VL_EXPORT std::optional<SegmentPick> NearestSegment(const std::vector<FlatFigure>& figures, PointF q);

}  // namespace vl::geom
