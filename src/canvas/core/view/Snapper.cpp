/*
 * Gathers the candidate lines a snap may pull onto (canvas edges, shape edges, centres and path
 * ends, grid and guide lines) and answers three queries over them: snapping one coordinate,
 * snapping a moving rectangle and the alignment flags. The free functions gather afresh and scan
 * every line; CSnapIndex gathers once, sorts the lines per orientation and kind, then
 * binary-searches only the lines within reach. For non-finite input CSnapIndex falls back to the
 * full scan, so both paths give the same answer. Gathering order matters throughout, since ties go
 * to the line gathered first.
 */
#include "canvas/core/view/Snapper.h"

#include <algorithm>
#include <cmath>

#include "canvas/core/view/ViewGeometry.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

constexpr int kSnapPixels = 6;       // a line this close (pixels) pulls the coordinate
constexpr int kGuidePickPixels = 4;  // a guide line closer than this is under the cursor
// Alignment flags need an edge or centre within this many millimetres of a candidate, whatever the
// zoom.
constexpr double kAlignTolMm = 0.01;
// Lines farther than this (pixels) can never pass the 6-pixel test: it takes under 6.5.
constexpr double kReachPixels = 8.0;
// A step so small that the lines outnumber this is no usable grid (and would stall every move).
constexpr long kMaxGridLines = 100000;

// Pixels of |v| / zoom rounded half up, the same for both signs.
int AbsPixels(double v, double zoom) {
    return ToPixels(std::fabs(v) / zoom);
}

void AppendGrid(SnapLines& out, double step, float width, float height) {
    // The negated test also rejects a NaN step; an infinite step is rejected separately.
    if (!(step > 0.0) || !std::isfinite(step)) return;
    // Example: width 900 with step 0.005 gives 180000 lines, so no grid at all.
    if (width / step > kMaxGridLines || height / step > kMaxGridLines) return;
    // Starting at 1 and stopping below the size leaves out 0 and the size itself, which Collect
    // adds as canvas edges; step 10 on width 900 gives 10 to 890, 89 lines. Grid lines are centre
    // kinds, so no edge gap applies to them.
    for (long i = 1; i * step < width; ++i) PushAttachLine(out, ATTACH_VCENTER, i * step);
    for (long i = 1; i * step < height; ++i) PushAttachLine(out, ATTACH_HCENTER, i * step);
}

// axis: 0 both, 1 vertical lines only, 2 horizontal lines only.
void AppendShapeLines(const CShapeList* list, SnapLines& out, BOOL includeSelected, int axis) {
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* shape = list->GetShape(i);
        // Null entries are skipped, and selected shapes too when includeSelected is off.
        if (!shape || (shape->IsSelect() && !includeSelected)) continue;
        RectF r = shape->GetRect(0);
        bool vert = axis != 2, horz = axis != 1;
        if (axis == 0) {
            PushAttachLine(out, ATTACH_LEFT, r.X);
            PushAttachLine(out, ATTACH_RIGHT, r.X + r.Width);
            PushAttachLine(out, ATTACH_TOP, r.Y);
            PushAttachLine(out, ATTACH_BOTTOM, r.Y + r.Height);
            PushAttachLine(out, ATTACH_VCENTER, r.X + r.Width / 2);
            PushAttachLine(out, ATTACH_HCENTER, r.Y + r.Height / 2);
        } else if (vert) {
            PushAttachLine(out, ATTACH_LEFT, r.X);
            PushAttachLine(out, ATTACH_RIGHT, r.X + r.Width);
            PushAttachLine(out, ATTACH_VCENTER, r.X + r.Width / 2);
        } else {
            PushAttachLine(out, ATTACH_TOP, r.Y);
            PushAttachLine(out, ATTACH_BOTTOM, r.Y + r.Height);
            PushAttachLine(out, ATTACH_HCENTER, r.Y + r.Height / 2);
        }
        const GraphicsPath* path = shape->GetPath();
        // Vector paths with two or more points add their first and last points as centre kinds,
        // filtered by the same axis as the box lines.
        if (shape->GetShapeType() == SHAPE_TYPE_VECTOR && path->GetPointCount() > 1) {
            PointF first = path->Points()[0];
            PointF last = path->Points()[path->GetPointCount() - 1];
            if (vert) PushAttachLine(out, ATTACH_VCENTER, first.X);
            if (horz) PushAttachLine(out, ATTACH_HCENTER, first.Y);
            if (vert) PushAttachLine(out, ATTACH_VCENTER, last.X);
            if (horz) PushAttachLine(out, ATTACH_HCENTER, last.Y);
        }
    }
}

void Collect(const CShapeList* list, SnapLines& out, BOOL includeSelected, BOOL withGrid, double gridStep,
             float width, float height, int axis) {
    // Order is part of the result: left and top come first, the grid before right and bottom, so
    // at equal distance the canvas near edges win. The canvas edges of both axes are added
    // whatever the axis.
    out.clear();
    PushAttachLine(out, ATTACH_LEFT, 0.0);
    PushAttachLine(out, ATTACH_TOP, 0.0);
    AppendShapeLines(list, out, includeSelected, axis);
    if (withGrid) AppendGrid(out, gridStep, width, height);
    PushAttachLine(out, ATTACH_RIGHT, width);
    PushAttachLine(out, ATTACH_BOTTOM, height);
}

// axis: 0 both, 1 vertical, 2 horizontal.
void Gather(const SSnapSource& src, SSnapOptions options, int axis, SnapLines& out) {
    // The grid needs both the option and the shown grid, and only takes part when shapes are
    // snapped to.
    bool withGrid = options.grid && src.showGrid;
    out.clear();
    if (src.attachShape) {
        Collect(src.shapes, out, options.includeSelected, withGrid, src.gridStep, src.width, src.height,
                axis);
    } else {
        // Here the order is left, right, then top, bottom, unlike Collect.
        if (axis != 2) {
            PushAttachLine(out, ATTACH_LEFT, 0.0);
            PushAttachLine(out, ATTACH_RIGHT, src.width);
        }
        if (axis != 1) {
            PushAttachLine(out, ATTACH_TOP, 0.0);
            PushAttachLine(out, ATTACH_BOTTOM, src.height);
        }
    }
    // Guide lines come last, so they lose every tie.
    if (src.attachLine && src.guides) {
        for (const auto& g : *src.guides) PushAttachLine(out, g->type, g->pos);
    }
}

// The line's position with the edge gap: near edges (left, top) minus, far edges plus.
double Gapped(const SAttachLine& line, double gap) {
    // Example with gap 1: a left line at 50 gives 49, a right line at 80 gives 81, centre kinds
    // stay put.
    switch (line.type) {
        case ATTACH_LEFT:
        case ATTACH_TOP:
            return line.pos - gap;
        case ATTACH_RIGHT:
        case ATTACH_BOTTOM:
            return line.pos + gap;
        default:
            return line.pos;
    }
}

// One line's part in the alignment flags.
void AlignOne(const SAttachLine& l, double edgeGap, int flags[6], float x, float y, float w, float h) {
    // The else-if chain lets one line set at most one flag: left before right before centre (flags
    // 0, 2, 1), and likewise top, bottom, centre (3, 5, 4). Example: x 10.005 against a left line
    // at 10 with gap 0 sets flags[0].
    double g = Gapped(l, edgeGap);
    if (IsVerticalLine(l)) {
        if (std::fabs(x - g) < kAlignTolMm)
            flags[0] = 1;
        else if (std::fabs(x + w - g) < kAlignTolMm)
            flags[2] = 1;
        else if (std::fabs(x + w / 2 - g) < kAlignTolMm)
            flags[1] = 1;
    } else {
        if (std::fabs(y - g) < kAlignTolMm)
            flags[3] = 1;
        else if (std::fabs(y + h - g) < kAlignTolMm)
            flags[5] = 1;
        else if (std::fabs(y + h / 2 - g) < kAlignTolMm)
            flags[4] = 1;
    }
}

// The nearest line of the coordinate's orientation (the first gathered of equal ones), taken when
// at most 6 pixels away.
double SnapValueIn(const SnapLines& lines, int type, double value, double zoom) {
    bool vertical = IsVerticalKind(type);
    const SAttachLine* best = nullptr;
    double bestDist = 0.0;
    for (const SAttachLine& line : lines) {
        // Any type other than the three vertical kinds counts as horizontal here.
        if (static_cast<bool>(IsVerticalLine(line)) != vertical) continue;
        double d = std::fabs(line.pos - value);
        // Strict less-than keeps the first gathered of equal distances.
        if (!best || d < bestDist) {
            best = &line;
            bestDist = d;
        }
    }
    // Only the nearest line is tested. Example at zoom 0.5 mm per pixel: 3.2 mm is 6.4 pixels,
    // rounded to 6, and snaps; 3.3 mm is 6.6, rounded to 7, and does not.
    if (best && zoom > 0.0 && ToPixels(bestDist / zoom) <= kSnapPixels) return best->pos;
    return value;
}

RectF SnapRectIn(const SnapLines& lines, double zoom, double edgeGap, SnapLines* snapped, float x, float y,
                 float w, float h) {
    // The negated zoom test also returns the rectangle unchanged for a NaN zoom.
    if (lines.empty() || !(zoom > 0.0)) return RectF(x, y, w, h);
    // One axis: the best of near edge, far edge and centre over the lines of that orientation.
    auto match = [&](bool vertical, float lo, float size, double& moveBy) -> const SAttachLine* {
        // Near and far edges are measured to the gapped position, the centre to the raw one;
        // strict less-than gives ties to the earlier line and, on one line, near before far before
        // centre.
        double best = 999999.0;
        const SAttachLine* line = nullptr;
        for (const SAttachLine& l : lines) {
            if (static_cast<bool>(IsVerticalLine(l)) != vertical) continue;
            double m = Gapped(l, edgeGap);
            if (std::fabs(m - lo) < best) {
                best = std::fabs(m - lo);
                line = &l;
                moveBy = m - lo;
            }
            if (std::fabs(m - (lo + size)) < best) {
                best = std::fabs(m - (lo + size));
                line = &l;
                moveBy = m - (lo + size);
            }
            if (std::fabs(l.pos - (lo + size / 2)) < best) {
                best = std::fabs(l.pos - (lo + size / 2));
                line = &l;
                moveBy = l.pos - (lo + size / 2);
            }
        }
        return line;
    };
    double dx = 0.0, dy = 0.0;
    // Worked example: x 10, w 20, a left line at 33 with gap 1 gives m 32; near is 22 away, far 2,
    // centre 13, so dx is 2 and at zoom 0.5 (4 pixels) x becomes 12.
    const SAttachLine* lx = match(true, x, w, dx);
    const SAttachLine* ly = match(false, y, h, dy);
    // Symmetric for both directions: a shape 6.4 pixels left of a line snaps as one 6.4 right.
    if (lx && AbsPixels(dx, zoom) <= kSnapPixels) {
        x = static_cast<float>(x + dx);
        // The copy keeps the line's own position, not the gapped one.
        if (snapped) snapped->push_back(*lx);
    }
    if (ly && AbsPixels(dy, zoom) <= kSnapPixels) {
        y = static_cast<float>(y + dy);
        if (snapped) snapped->push_back(*ly);
    }
    return RectF(x, y, w, h);
}

void AlignFlagsIn(const SnapLines& lines, double edgeGap, int flags[6], float x, float y, float w, float h) {
    // Every line is judged, so any flag set by any candidate stays set.
    for (int i = 0; i < 6; ++i) flags[i] = 0;
    for (const SAttachLine& l : lines) AlignOne(l, edgeGap, flags, x, y, w, h);
}

}  // namespace

BOOL IsVerticalKind(int type) {
    // Only these three types are vertical; a type outside the enum is neither vertical nor, by
    // IsHorizontalLine, horizontal.
    return type == ATTACH_VCENTER || type == ATTACH_LEFT || type == ATTACH_RIGHT;
}
BOOL IsVerticalLine(const SAttachLine& line) {
    return IsVerticalKind(line.type);
}
BOOL IsHorizontalLine(const SAttachLine& line) {
    return line.type == ATTACH_HCENTER || line.type == ATTACH_TOP || line.type == ATTACH_BOTTOM;
}

void PushAttachLine(AttachLineArray& lines, int type, double pos) {
    // Both positions start equal; the guide array owns each line through its own pointer.
    lines.push_back(std::make_unique<SAttachLine>(SAttachLine{pos, pos, type}));
}
void PushAttachLine(SnapLines& lines, int type, double pos) {
    lines.push_back(SAttachLine{pos, pos, type});
}
void FreeAttachLines(AttachLineArray& lines) {
    // Deletes every line the array owns.
    lines.clear();
}

int FindGuideLineAt(float x, float y, double zoom, const AttachLineArray& lines) {
    // A zero, negative or NaN zoom picks nothing.
    if (!(zoom > 0.0)) return -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const SAttachLine& line = *lines[i];
        double v = IsVerticalLine(line) ? x : y;
        // Both sides truncate the same way for negative positions (lines dragged onto the desk).
        double lp = std::trunc(line.pos / zoom);
        double vp = v / zoom;
        vp = vp >= 0 ? std::trunc(vp + 0.5) : -std::trunc(-vp + 0.5);
        if (std::fabs(lp - vp) < kGuidePickPixels) return static_cast<int>(i);
    }
    return -1;
}

int RemoveGuideLine(AttachLineArray& lines, const SAttachLine* line) {
    if (!line) return 0;
    // Matched by address, so two lines at the same position stay distinct; erasing deletes the
    // line.
    auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& p) { return p.get() == line; });
    if (it == lines.end()) return 0;
    lines.erase(it);
    return 1;
}

void CollectSnapLines(const CShapeList* list, SnapLines& out, BOOL includeSelected, BOOL withGrid,
                      double gridStep, float width, float height) {
    Collect(list, out, includeSelected, withGrid, gridStep, width, height, 0);
}

void CollectSnapLinesOneAxis(const CShapeList* list, SnapLines& out, BOOL includeSelected, BOOL withGrid,
                             double gridStep, int type, float width, float height) {
    Collect(list, out, includeSelected, withGrid, gridStep, width, height, IsVerticalKind(type) ? 1 : 2);
}

double GetEdgeGap(bool hasTool, int toolType, double attachDistance) {
    // Example: tool 3 gives 1.0 mm, tool 0, 5 or 20 gives attachDistance.
    if (!hasTool || toolType < 2 || toolType > 17) return attachDistance;
    switch (toolType) {
        case 5:
        case 11:
        case 13:
        case 14:
        case 15:
            return attachDistance;
        default:
            return 1.0;
    }
}

void GatherSnapLines(const SSnapSource& src, SSnapOptions options, SnapLines& out) {
    Gather(src, options, 0, out);
}

void GatherSnapLinesOneAxis(const SSnapSource& src, int type, SSnapOptions options, SnapLines& out) {
    Gather(src, options, IsVerticalKind(type) ? 1 : 2, out);
}

double SnapValue(const SSnapSource& src, int type, SSnapOptions options, double value) {
    // Gathers afresh on every call, a pass over every shape; CSnapIndex avoids this for repeated
    // snaps.
    SnapLines lines;
    GatherSnapLinesOneAxis(src, type, options, lines);
    return SnapValueIn(lines, type, value, src.zoom);
}

RectF SnapRect(const SSnapSource& src, SSnapOptions options, SnapLines* snapped, float x, float y, float w,
               float h) {
    SnapLines lines;
    GatherSnapLines(src, options, lines);
    return SnapRectIn(lines, src.zoom, src.edgeGap, snapped, x, y, w, h);
}

void ComputeAlignFlags(const SSnapSource& src, SSnapOptions options, int flags[6], float x, float y, float w,
                       float h) {
    SnapLines lines;
    GatherSnapLines(src, options, lines);
    AlignFlagsIn(lines, src.edgeGap, flags, x, y, w, h);
}

// ---- the index of one drag ----

void CSnapIndex::Clear() {
    // Keeps lines_ and sorted_ so the next Build reuses their memory; Matches fails until then.
    built_ = false;
    shapes_ = nullptr;
}

bool CSnapIndex::Matches(const SSnapSource& src, SSnapOptions options) const {
    // Compares every input Gather reads, but not zoom or edge gap. A NaN grid step, size or guide
    // position never compares equal, so such a source rebuilds on every call.
    if (!built_ || shapes_ != src.shapes || grid_ != (options.grid != 0) ||
        includeSelected_ != (options.includeSelected != 0) || attachShape_ != src.attachShape ||
        attachLine_ != src.attachLine || showGrid_ != src.showGrid || !(gridStep_ == src.gridStep) ||
        width_ != src.width || height_ != src.height)
        return false;
    // Guides count only when Gather would add them; they must agree one by one in order, by type
    // and position.
    size_t n = (src.attachLine && src.guides) ? src.guides->size() : 0;
    if (n != guides_.size()) return false;
    for (size_t i = 0; i < n; ++i) {
        const SAttachLine& g = *(*src.guides)[i];
        if (g.type != guides_[i].type || !(g.pos == guides_[i].pos)) return false;
    }
    return true;
}

void CSnapIndex::Build(const SSnapSource& src, SSnapOptions options) {
    // Reserved on the first build only: a shape gives at most 6 box lines and 2 path ends, under
    // 10, plus 8 for canvas edges; grid lines may still grow it.
    if (src.attachShape && src.shapes && lines_.capacity() == 0)
        lines_.reserve(static_cast<size_t>(src.shapes->GetCount()) * 10 + 8);
    // Gathering clears lines_ without freeing its capacity.
    GatherSnapLines(src, options, lines_);
    // Each group sized once: no regrowth, and the memory of the last build is used again.
    size_t counts[2][3] = {};
    // Non-finite lines are counted but skipped below, so a group may be reserved a little larger
    // than it ends.
    for (const SAttachLine& l : lines_) ++counts[IsVerticalLine(l) ? 0 : 1][GroupOf(l.type)];
    for (int o = 0; o < 2; ++o)
        for (int g = 0; g < 3; ++g) {
            sorted_[o][g].clear();
            sorted_[o][g].reserve(counts[o][g]);
        }
    for (size_t i = 0; i < lines_.size(); ++i) {
        const SAttachLine& l = lines_[i];
        // Lines off the number line never come within reach of a finite coordinate.
        if (!std::isfinite(l.pos)) continue;
        // Entries carry the gathering index, which the queries use to break ties as the full pass
        // does.
        sorted_[IsVerticalLine(l) ? 0 : 1][GroupOf(l.type)].push_back(Entry{l.pos, static_cast<int>(i)});
    }
    for (auto& orientation : sorted_)
        for (auto& group : orientation)
            std::sort(group.begin(), group.end(), [](const Entry& a, const Entry& b) {
                // Equal positions keep gathering order, which ForRange then visits first.
                return a.pos < b.pos || (a.pos == b.pos && a.index < b.index);
            });
    shapes_ = src.shapes;
    grid_ = options.grid != 0;
    includeSelected_ = options.includeSelected != 0;
    attachShape_ = src.attachShape;
    attachLine_ = src.attachLine;
    showGrid_ = src.showGrid;
    gridStep_ = src.gridStep;
    width_ = src.width;
    height_ = src.height;
    guides_.clear();
    if (src.attachLine && src.guides)
        for (const auto& g : *src.guides) guides_.push_back(SAttachLine{g->pos, g->pos, g->type});
    built_ = true;
}

// The groups follow Gapped: group 0 is shifted by minus the gap, group 1 by plus, group 2 (centres
// and any other type) not at all.
int CSnapIndex::GroupOf(int type) {
    switch (type) {
        case ATTACH_LEFT:
        case ATTACH_TOP:
            return 0;
        case ATTACH_RIGHT:
        case ATTACH_BOTTOM:
            return 1;
        default:
            return 2;
    }
}

template <typename Fn>
void CSnapIndex::ForRange(const std::vector<Entry>& group, double shift, double from, double to, Fn fn) {
    // pos + shift grows with pos (rounding keeps the order), so the lines in reach are one run.
    auto it = std::partition_point(group.begin(), group.end(),
                                   [&](const Entry& e) { return e.pos + shift < from; });
    // Binary search finds the first entry whose shifted position reaches from, then walks while it
    // stays within to. Example: positions 10, 20, 30 with shift -1, range 15 to 25, visits only
    // the entry at 20 (shifted 19).
    for (; it != group.end() && it->pos + shift <= to; ++it) fn(*it);
}

double CSnapIndex::SnapValue(int type, double value, double zoom) const {
    if (!std::isfinite(value) || !(zoom > 0.0) || !std::isfinite(zoom))
        return SnapValueIn(lines_, type, value, zoom);
    // The nearest line, the first gathered of equal ones, as the full pass over the lines finds it;
    // only lines within reach can pass the pixel test.
    const double reach = kReachPixels * zoom;
    int o = IsVerticalKind(type) ? 0 : 1;
    int bestIndex = -1;
    double bestDist = 0.0;
    // All three groups of the orientation are searched with no shift, as SnapValueIn measures to
    // the raw position.
    for (const auto& group : sorted_[o]) {
        ForRange(group, 0.0, value - reach, value + reach, [&](const Entry& e) {
            double d = std::fabs(e.pos - value);
            // Groups are visited in group order, not gathering order, so the index decides ties
            // explicitly.
            if (bestIndex < 0 || d < bestDist || (d == bestDist && e.index < bestIndex)) {
                bestIndex = e.index;
                bestDist = d;
            }
        });
    }
    if (bestIndex >= 0 && ToPixels(bestDist / zoom) <= kSnapPixels) return lines_[bestIndex].pos;
    return value;
}

RectF CSnapIndex::SnapRect(SnapLines* snapped, float x, float y, float w, float h, double zoom,
                           double edgeGap) const {
    // The sums are checked too, since a float far edge can overflow to infinity; any non-finite
    // input goes to the full pass.
    bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) &&
                  std::isfinite(x + w) && std::isfinite(y + h) && std::isfinite(edgeGap) &&
                  std::isfinite(zoom);
    if (!finite || !(zoom > 0.0) || lines_.empty())
        return SnapRectIn(lines_, zoom, edgeGap, snapped, x, y, w, h);
    const double reach = kReachPixels * zoom;
    // The same choice as the full pass: the smallest distance under 999999, ties to the first line
    // gathered and, on one line, near edge before far edge before centre.
    auto match = [&](int o, float lo, float size, double& moveBy) -> const SAttachLine* {
        // Computed in float, as the full pass computes lo + size, so both measure the same
        // distances.
        const float far = lo + size;
        const float mid = lo + size / 2;
        double best = 999999.0;
        int bestIndex = -1, bestKind = 0;
        auto consider = [&](double move, int index, int kind) {
            double d = std::fabs(move);
            // Reproduces the full pass's strict less-than in gathering order: among equal
            // distances the smallest index wins, then near (0) before far (1) before centre (2).
            if (d < best || (bestIndex >= 0 && d == best &&
                             (index < bestIndex || (index == bestIndex && kind < bestKind)))) {
                best = d;
                bestIndex = index;
                bestKind = kind;
                moveBy = move;
            }
        };
        for (int g = 0; g < 3; ++g) {
            const auto& group = sorted_[o][g];
            // Near and far targets search with the group's gap shift and measure to Gapped; the
            // centre target searches every group unshifted and measures to the raw position, as
            // the full pass does.
            double shift = g == 0 ? -edgeGap : g == 1 ? edgeGap : 0.0;
            ForRange(group, shift, lo - reach, lo + reach,
                     [&](const Entry& e) { consider(Gapped(lines_[e.index], edgeGap) - lo, e.index, 0); });
            ForRange(group, shift, far - reach, far + reach,
                     [&](const Entry& e) { consider(Gapped(lines_[e.index], edgeGap) - far, e.index, 1); });
            ForRange(group, 0.0, mid - reach, mid + reach,
                     [&](const Entry& e) { consider(e.pos - mid, e.index, 2); });
        }
        // Null when nothing is within reach; the full pass would pick a farther line, but it would
        // fail the pixel test, so the rectangle is the same.
        return bestIndex >= 0 ? &lines_[bestIndex] : nullptr;
    };
    double dx = 0.0, dy = 0.0;
    const SAttachLine* lx = match(0, x, w, dx);
    const SAttachLine* ly = match(1, y, h, dy);
    if (lx && AbsPixels(dx, zoom) <= kSnapPixels) {
        x = static_cast<float>(x + dx);
        if (snapped) snapped->push_back(*lx);
    }
    if (ly && AbsPixels(dy, zoom) <= kSnapPixels) {
        y = static_cast<float>(y + dy);
        if (snapped) snapped->push_back(*ly);
    }
    return RectF(x, y, w, h);
}

void CSnapIndex::ComputeAlignFlags(int flags[6], float x, float y, float w, float h, double edgeGap) const {
    bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) &&
                  std::isfinite(x + w) && std::isfinite(y + h) && std::isfinite(edgeGap);
    // No zoom is needed: the tolerance is in millimetres.
    if (!finite) {
        AlignFlagsIn(lines_, edgeGap, flags, x, y, w, h);
        return;
    }
    for (int i = 0; i < 6; ++i) flags[i] = 0;
    // Only lines within twice the tolerance of an edge or the centre can set a flag; each is
    // judged as the full pass judges it.
    const double reach = 2 * kAlignTolMm;
    for (int o = 0; o < 2; ++o) {
        // Orientation 0 pairs vertical lines with x and width, 1 horizontal lines with y and
        // height.
        const float lo = o == 0 ? x : y, size = o == 0 ? w : h;
        const float targets[3] = {lo, lo + size, lo + size / 2};
        for (int g = 0; g < 3; ++g) {
            double shift = g == 0 ? -edgeGap : g == 1 ? edgeGap : 0.0;
            // A line may be found from several targets; AlignOne only sets flags to 1 and runs its
            // full else-if chain each time, so repeats give the same flags as one pass.
            for (float t : targets)
                ForRange(sorted_[o][g], shift, t - reach, t + reach,
                         [&](const Entry& e) { AlignOne(lines_[e.index], edgeGap, flags, x, y, w, h); });
        }
    }
}

}  // namespace canvas
