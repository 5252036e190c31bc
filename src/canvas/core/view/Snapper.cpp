#include "canvas/core/view/Snapper.h"

#include <algorithm>
#include <cmath>

#include "canvas/core/view/ViewGeometry.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

constexpr int kSnapPixels = 6;       // a line this close (pixels) pulls the coordinate
constexpr int kGuidePickPixels = 4;  // a guide line closer than this is under the cursor
constexpr double kAlignTolMm = 0.01;
// A step so small that the lines outnumber this is no usable grid (and would stall every move).
constexpr long kMaxGridLines = 100000;

// Pixels of |v| / zoom rounded half up, the same for both signs.
int AbsPixels(double v, double zoom) {
    return ToPixels(std::fabs(v) / zoom);
}

void AppendGrid(SnapLines& out, double step, float width, float height) {
    if (!(step > 0.0) || !std::isfinite(step)) return;
    if (width / step > kMaxGridLines || height / step > kMaxGridLines) return;
    for (long i = 1; i * step < width; ++i) PushAttachLine(out, ATTACH_VCENTER, i * step);
    for (long i = 1; i * step < height; ++i) PushAttachLine(out, ATTACH_HCENTER, i * step);
}

// axis: 0 both, 1 vertical lines only, 2 horizontal lines only.
void AppendShapeLines(const CShapeList* list, SnapLines& out, BOOL includeSelected, int axis) {
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* shape = list->GetShape(i);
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
    bool withGrid = options.grid && src.attachGrid;
    out.clear();
    if (src.attachShape) {
        Collect(src.shapes, out, options.includeSelected, withGrid, src.gridStep, src.width, src.height,
                axis);
    } else {
        if (axis != 2) {
            PushAttachLine(out, ATTACH_LEFT, 0.0);
            PushAttachLine(out, ATTACH_RIGHT, src.width);
        }
        if (axis != 1) {
            PushAttachLine(out, ATTACH_TOP, 0.0);
            PushAttachLine(out, ATTACH_BOTTOM, src.height);
        }
        // The snap-to-grid switch stands on its own: the grid takes part without shape snapping.
        if (withGrid) AppendGrid(out, src.gridStep, src.width, src.height);
    }
    if (src.attachLine && src.guides) {
        for (const auto& g : *src.guides) PushAttachLine(out, g->type, g->pos);
    }
}

// The line's position with the edge gap: near edges (left, top) minus, far edges plus.
double Gapped(const SAttachLine& line, double gap) {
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

}  // namespace

BOOL IsVerticalKind(int type) {
    return type == ATTACH_VCENTER || type == ATTACH_LEFT || type == ATTACH_RIGHT;
}
BOOL IsVerticalLine(const SAttachLine& line) {
    return IsVerticalKind(line.type);
}
BOOL IsHorizontalLine(const SAttachLine& line) {
    return line.type == ATTACH_HCENTER || line.type == ATTACH_TOP || line.type == ATTACH_BOTTOM;
}

void PushAttachLine(AttachLineArray& lines, int type, double pos) {
    lines.push_back(std::make_unique<SAttachLine>(SAttachLine{pos, pos, type}));
}
void PushAttachLine(SnapLines& lines, int type, double pos) {
    lines.push_back(SAttachLine{pos, pos, type});
}
void FreeAttachLines(AttachLineArray& lines) {
    lines.clear();
}

int FindGuideLineAt(float x, float y, double zoom, const AttachLineArray& lines) {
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
    SnapLines lines;
    GatherSnapLinesOneAxis(src, type, options, lines);
    bool vertical = IsVerticalKind(type);
    const SAttachLine* best = nullptr;
    double bestDist = 0.0;
    for (const SAttachLine& line : lines) {
        if (static_cast<bool>(IsVerticalLine(line)) != vertical) continue;
        double d = std::fabs(line.pos - value);
        if (!best || d < bestDist) {
            best = &line;
            bestDist = d;
        }
    }
    if (best && src.zoom > 0.0 && ToPixels(bestDist / src.zoom) <= kSnapPixels) return best->pos;
    return value;
}

RectF SnapRect(const SSnapSource& src, SSnapOptions options, SnapLines* snapped, float x, float y, float w,
               float h) {
    SnapLines lines;
    GatherSnapLines(src, options, lines);
    if (lines.empty() || !(src.zoom > 0.0)) return RectF(x, y, w, h);
    // One axis: the best of near edge, far edge and centre over the lines of that orientation.
    auto match = [&](bool vertical, float lo, float size, double& moveBy) -> const SAttachLine* {
        double best = 999999.0;
        const SAttachLine* line = nullptr;
        for (const SAttachLine& l : lines) {
            if (static_cast<bool>(IsVerticalLine(l)) != vertical) continue;
            double m = Gapped(l, src.edgeGap);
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
    const SAttachLine* lx = match(true, x, w, dx);
    const SAttachLine* ly = match(false, y, h, dy);
    // Symmetric for both directions: a shape 6.4 pixels left of a line snaps as one 6.4 right.
    if (lx && AbsPixels(dx, src.zoom) <= kSnapPixels) {
        x = static_cast<float>(x + dx);
        if (snapped) snapped->push_back(*lx);
    }
    if (ly && AbsPixels(dy, src.zoom) <= kSnapPixels) {
        y = static_cast<float>(y + dy);
        if (snapped) snapped->push_back(*ly);
    }
    return RectF(x, y, w, h);
}

void ComputeAlignFlags(const SSnapSource& src, SSnapOptions options, int flags[6], float x, float y, float w,
                       float h) {
    for (int i = 0; i < 6; ++i) flags[i] = 0;
    SnapLines lines;
    GatherSnapLines(src, options, lines);
    for (const SAttachLine& l : lines) {
        double g = Gapped(l, src.edgeGap);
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
}

}  // namespace canvas
