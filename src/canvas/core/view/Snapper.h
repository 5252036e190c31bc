// Snapping: while shapes are drawn, moved or resized, coordinates are pulled onto nearby
// reference lines (the edges and centres of the other shapes, the canvas edges, the grid and the
// user's guide lines). Decided in view pixels (6 pixels), applied in millimetres.
#pragma once

#include <memory>
#include <vector>

#include "interfaces/WinTypes.h"
#include "platform/geometry/GeomTypes.h"

class CShapeList;

namespace canvas {

// Kinds of reference line.
enum EATTACH_TYPE : int {
    ATTACH_VCENTER = 0,  // vertical: box centre x, a path's end x, a vertical grid line
    ATTACH_HCENTER = 1,  // horizontal: box centre y, a path's end y, a horizontal grid line
    ATTACH_LEFT = 2,     // vertical: box left, canvas left at 0
    ATTACH_RIGHT = 3,    // vertical: box right, canvas right at its width
    ATTACH_TOP = 4,      // horizontal: box top, canvas top at 0
    ATTACH_BOTTOM = 5,   // horizontal: box bottom, canvas bottom at its height
};

// One snap or guide line: an x for vertical lines, a y for horizontal ones (mm).
struct SAttachLine {
    double pos = 0.0;
    double pos2 = 0.0;  // the live position, equal to pos
    int type = 0;       // EATTACH_TYPE
};

// A document's guide lines, owned one by one (tools keep pointers to the line they drag).
using AttachLineArray = std::vector<std::unique_ptr<SAttachLine>>;
// Candidate lines gathered for one snap, by value.
using SnapLines = std::vector<SAttachLine>;

BOOL IsVerticalKind(int type);  // types 0, 2, 3
BOOL IsVerticalLine(const SAttachLine& line);
BOOL IsHorizontalLine(const SAttachLine& line);

void PushAttachLine(AttachLineArray& lines, int type, double pos);
void PushAttachLine(SnapLines& lines, int type, double pos);
void FreeAttachLines(AttachLineArray& lines);
// The index of the first line lying less than 4 pixels from the point (x for vertical lines, y
// for horizontal ones), or -1.
int FindGuideLineAt(float x, float y, double zoom, const AttachLineArray& lines);
// Removes and deletes that line (pointer compare): 1 when found, 0 otherwise or for null.
int RemoveGuideLine(AttachLineArray& lines, const SAttachLine* line);

// Options the tools pass: grid lines may take part; the selected shapes also give lines.
struct SSnapOptions {
    int grid = 0;
    int includeSelected = 1;
};

// Candidate lines of a list: canvas left and top, the shapes' edges, centres and (vector shapes)
// path ends, the grid lines (withGrid and a step above 0), canvas right and bottom.
void CollectSnapLines(const CShapeList* list, SnapLines& out, BOOL includeSelected, BOOL withGrid,
                      double gridStep, float width, float height);
// The same with the shapes' lines of type's axis only (canvas edges and grid of both axes).
void CollectSnapLinesOneAxis(const CShapeList* list, SnapLines& out, BOOL includeSelected, BOOL withGrid,
                             double gridStep, int type, float width, float height);

// The edge gap of the current tool: the attach distance for no tool, the Select (0), Move (1),
// rounded-rectangle (5), drag (11), Gap (13), Eraser (14) and round-corner (15) tools and ids
// outside 2-17; 1.0 mm for the other drawing tools.
double GetEdgeGap(bool hasTool, int toolType, double attachDistance);

// What snapping needs of a document.
struct SSnapSource {
    // The document flattened, without the shapes of hidden layers (null: no shapes).
    const CShapeList* shapes = nullptr;
    int attachShape = 1;
    int attachLine = 1;
    int showGrid = 0;        // the grid is shown: only then do its lines take part
    double gridStep = 10.0;  // mm; 0 or below gives no grid lines
    float width = 900.0f;    // the canvas, mm
    float height = 600.0f;
    double zoom = 1.0;     // mm per pixel
    double edgeGap = 0.0;  // GetEdgeGap of the current tool
    const AttachLineArray* guides = nullptr;
};

// The candidates of a document. The grid takes part while it is shown, when options.grid is on
// and snapping to shapes is on; the snap-to-grid switch is only reported to the shell. Without
// snapping to shapes only the canvas edges (and the guide lines) are candidates.
void GatherSnapLines(const SSnapSource& src, SSnapOptions options, SnapLines& out);
void GatherSnapLinesOneAxis(const SSnapSource& src, int type, SSnapOptions options, SnapLines& out);

// One coordinate (an x for vertical types, a y for horizontal ones): the nearest line of that
// orientation when it lies at most 6 pixels away, else value unchanged.
double SnapValue(const SSnapSource& src, int type, SSnapOptions options, double value);
// A moving rectangle: at most one snap per axis, by its near edge (kept the edge gap off the
// line), far edge or centre; snapped receives a copy of each line used. Size never changes.
RectF SnapRect(const SSnapSource& src, SSnapOptions options, SnapLines* snapped, float x, float y,
               float width, float height);
// flags: left, horizontal centre, right, top, vertical centre, bottom on a candidate (0.01 mm).
void ComputeAlignFlags(const SSnapSource& src, SSnapOptions options, int flags[6], float x, float y,
                       float width, float height);

// The candidates of one source and options, gathered once and kept sorted by position per
// orientation and kind of line, so that a snap looks only at the lines within reach instead of
// every line of the document. Answers exactly as SnapValue, SnapRect and ComputeAlignFlags over
// the same source (ties go to the line gathered first). The zoom and the edge gap are given per
// query: the lines do not depend on them. Rebuilding keeps the memory of the last build.
class CSnapIndex {
public:
    // Whether the index was built from this source and options: the same flattened shapes (by
    // address; the owner clears the index whenever it drops them), switches, grid step, canvas
    // size and guide lines.
    bool Matches(const SSnapSource& src, SSnapOptions options) const;
    void Build(const SSnapSource& src, SSnapOptions options);
    void Clear();
    // The candidates in gathering order (GatherSnapLines).
    const SnapLines& Lines() const { return lines_; }

    double SnapValue(int type, double value, double zoom) const;
    RectF SnapRect(SnapLines* snapped, float x, float y, float width, float height, double zoom,
                   double edgeGap) const;
    void ComputeAlignFlags(int flags[6], float x, float y, float width, float height, double edgeGap) const;

private:
    struct Entry {
        double pos;
        int index;  // into lines_
    };
    static int GroupOf(int type);
    template <typename Fn>
    static void ForRange(const std::vector<Entry>& group, double shift, double from, double to, Fn fn);

    SnapLines lines_;
    // [vertical, horizontal][near edges (left, top), far edges (right, bottom), centres], by position.
    std::vector<Entry> sorted_[2][3];
    bool built_ = false;
    const CShapeList* shapes_ = nullptr;
    bool grid_ = false;
    bool includeSelected_ = false;
    int attachShape_ = 0;
    int attachLine_ = 0;
    int showGrid_ = 0;
    double gridStep_ = 0.0;
    float width_ = 0.0f;
    float height_ = 0.0f;
    SnapLines guides_;  // the guide lines taking part, by value
};

}  // namespace canvas
