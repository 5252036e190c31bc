/*
 * Traces the dark areas of an image shape's picture into black vector shapes. The picture is
 * copied and made grey, its rows are laid out bottom row first, and BuildEdgeMap marks the dark
 * pixels that touch light or the border. TraceContours then walks those pixels into line paths,
 * setting each visited pixel to done in the shared map, and drops specks. The paths are smoothed,
 * scaled from pixels into the shape's bounds in mm, and each path of two or more segments becomes
 * a new shape appended to the output list.
 */
#include "canvas/core/commands/ImageTrace.h"

#include <cmath>
#include <cstdlib>

#include "outside/shape/Shape.h"
#include "platform/image/Image.h"

namespace canvas {

namespace {

// A byte below this is dark: 127 counts as dark, 128 as light.
constexpr uint8_t kDarkBelow = 128;
// Only pixels holding kEdge are followed. Interior, light, padding and visited pixels all hold
// kDone.
constexpr uint8_t kEdge = 0;
constexpr uint8_t kDone = 255;
// Contours spanning at most this many pixels each way are specks, not outlines; an end this
// close to the start closes the contour.
constexpr double kSpeckPixels = 3.0;
// Points are whole pixels while tracing, so the cross product is a whole number and this tolerance
// accepts only exactly collinear points.
constexpr double kCollinearEps = 1e-6;
constexpr double kShortSquared = 9.0;  // a segment of at most 3 pixels
constexpr double kPullBack = 1.2;

// One offset in the search: dx along a map row and dr across map rows.
struct SStep {
    int dx, dr;
};

// Where the next pixel of a contour is looked for, in this order: the eight neighbours, then
// the ring at distance two.
constexpr SStep kSteps[] = {
    {-1, -1}, {1, -1}, {1, 1},  {-1, 1}, {0, -1}, {1, 0}, {0, 1},   {-1, 0},
    {-1, -2}, {0, -2}, {1, -2}, {-1, 2}, {0, 2},  {1, 2}, {-2, -2}, {-2, -1},
    {-2, 0},  {-2, 1}, {-2, 2}, {2, -2}, {2, -1}, {2, 0}, {2, 1},   {2, 2},
};

// Compares squared length, so no root is taken: (0,0)-(2,2) gives 8 and is short, while
// (0,0)-(3,1) gives 10 and is not.
bool IsShort(const SSegment* s) {
    double dx = s->x1 - s->x0, dy = s->y1 - s->y0;
    return dx * dx + dy * dy <= kShortSquared;
}

// Moves the end back by kPullBack along the longer axis and recomputes the other coordinate so the
// segment stays on its line. For example, (0,0)-(10,5) becomes (0,0)-(8.8,4.4). The start never
// moves.
void PullBack(SSegment* s) {
    double dx = s->x1 - s->x0, dy = s->y1 - s->y0;
    if (std::fabs(dx) > std::fabs(dy)) {
        s->x1 -= dx > 0 ? kPullBack : -kPullBack;
        s->y1 = s->y0 + dy * (s->x1 - s->x0) / dx;
    } else {
        s->y1 -= dy > 0 ? kPullBack : -kPullBack;
        s->x1 = s->x0 + dx * (s->y1 - s->y0) / dy;
    }
}

// The segments form a circular ring. prev trails cur from the head, and each time prev's end
// moves, prev's start is re-tied to the end of the segment before it so the chain stays joined.
void SmoothPath(SPath* path, int mode) {
    SSegment* head = path->segments;
    // An empty path or a single segment has no corner to smooth.
    if (!head || head->next == head) return;
    SSegment* prev = head;
    for (SSegment* cur = head->next; cur != head; prev = cur, cur = cur->next) {
        if (mode == 0) {
            if (IsShort(prev)) {
                prev->x1 = (prev->x0 + prev->x1) / 2;
                prev->y1 = (prev->y0 + prev->y1) / 2;
            } else if (IsShort(cur)) {
                PullBack(prev);
            }
        } else if (IsShort(prev) && IsShort(cur)) {
            prev->x1 = (prev->x0 + prev->x1) / 2;
            prev->y1 = (prev->y0 + prev->y1) / 2;
        }
        // The head's start is the contour's start and stays fixed, because its predecessor is the
        // last segment and that segment is handled after the loop.
        if (prev != head) {
            prev->x0 = prev->prev->x1;
            prev->y0 = prev->prev->y1;
        }
    }
    // The loop stops once cur returns to the head, so the last segment is never prev. Its start is
    // joined here to the end before it.
    SSegment* last = head->prev;
    last->x0 = last->prev->x1;
    last->y0 = last->prev->y1;
}

// The picture as intensity bytes in the tracer's layout (bottom row first).
std::vector<uint8_t> GreyRowsBottomUp(const vl::Image& grey) {
    const int w = grey.GetWidth(), h = grey.GetHeight();
    const size_t stride = EdgeMapRowBytes(w);
    // Filled with 255 so the padding bytes past each row's width read as light.
    std::vector<uint8_t> out(stride * static_cast<size_t>(h), 255);
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = grey.GetBits(h - 1 - r);
        std::copy(src, src + w, out.begin() + static_cast<std::ptrdiff_t>(stride * r));
    }
    return out;
}

}  // namespace

// A dark pixel counts as interior only when it is off the border and all nine pixels of its 3x3
// block are dark. For example, any dark pixel at x = 0 is an edge.
std::vector<uint8_t> BuildEdgeMap(const uint8_t* bits, int width, int height) {
    const size_t stride = EdgeMapRowBytes(width);
    std::vector<uint8_t> map(stride * static_cast<size_t>(height), kDone);
    auto dark = [&](int x, int r) { return bits[stride * r + x] < kDarkBelow; };
    for (int r = 0; r < height; ++r) {
        for (int x = 0; x < width; ++x) {
            if (!dark(x, r)) continue;
            bool interior = x > 0 && r > 0 && x + 1 < width && r + 1 < height;
            for (int dr = -1; interior && dr <= 1; ++dr)
                for (int dx = -1; interior && dx <= 1; ++dx)
                    if (!dark(x + dx, r + dr)) interior = false;
            if (!interior) map[stride * r + x] = kEdge;
        }
    }
    return map;
}

// Rows are scanned in order, and each unvisited edge pixel starts a walk. Each step takes the
// first open offset in kSteps order, so a walk is greedy and can stop before the outline is
// complete; what it leaves is traced by later walks.
SPath* TraceContours(std::vector<uint8_t>& map, int width, int height) {
    const size_t stride = EdgeMapRowBytes(width);
    auto at = [&](int x, int r) -> uint8_t& { return map[stride * r + x]; };
    auto open = [&](int x, int r) {
        return x >= 0 && r >= 0 && x < width && r < height && at(x, r) == kEdge;
    };
    SPath* ring = nullptr;
    for (int sr = 0; sr < height; ++sr) {
        for (int sx = 0; sx < width; ++sx) {
            if (at(sx, sr) != kEdge) continue;
            // Marking the start as done keeps the walk from stepping back onto it.
            at(sx, sr) = kDone;
            SPath* path = nullptr;
            int x = sx, r = sr;
            for (;;) {
                const SStep* found = nullptr;
                for (const SStep& s : kSteps) {
                    if (open(x + s.dx, r + s.dr)) {
                        found = &s;
                        break;
                    }
                }
                if (!found) break;
                const int nx = x + found->dx, nr = r + found->dr;
                at(nx, nr) = kDone;
                // On a diagonal step, the two pixels at the corner are also marked as done. They
                // are then neither followed nor started again as a thin parallel contour.
                if (std::abs(found->dx) == 1 && std::abs(found->dr) == 1) {
                    if (open(nx, r)) at(nx, r) = kDone;
                    if (open(x, nr)) at(x, nr) = kDone;
                }
                // Points use y = height - 1 - r, which is the picture row counted from the top.
                const double px = nx, py = height - 1 - nr;
                if (!path) {
                    path = NewPath();
                    path->kind = PATH_LINE;
                    AddLineSegment(path, sx, height - 1 - sr, px, py);
                } else {
                    SSegment* last = path->segments->prev;
                    // This is the cross product of the last segment's direction and the vector to
                    // the new point. When it is zero, the last segment is extended: (0,0), (1,0),
                    // (2,0) gives one segment ending at (2,0).
                    double cross =
                        (last->y1 - last->y0) * (px - last->x0) - (last->x1 - last->x0) * (py - last->y0);
                    if (std::fabs(cross) <= kCollinearEps) {
                        last->x1 = px;
                        last->y1 = py;
                    } else {
                        AddLineSegment(path, last->x1, last->y1, px, py);
                    }
                }
                x = nx;
                r = nr;
            }
            if (!path) continue;  // a single pixel
            GetSegmentRingBounds(path->segments, &path->minX, &path->minY, &path->maxX, &path->maxY);
            // A 4-pixel blob spans 3 pixels each way and is dropped. A 5-pixel one spans 4 and is
            // kept.
            if (path->maxX - path->minX <= kSpeckPixels && path->maxY - path->minY <= kSpeckPixels) {
                FreeSegmentRing(&path->segments);
                DeletePath(path);
                continue;
            }
            // An end that stops beside the start closes the contour. Only an end away from
            // the start in both directions would count otherwise, so an outline whose walk
            // stops straight beside its start in a row or column stayed open.
            const SSegment* first = path->segments;
            const SSegment* last = first->prev;
            double ex = std::fabs(last->x1 - first->x0), ey = std::fabs(last->y1 - first->y0);
            // An end already at the start would only add a zero-length segment.
            if (ex <= kSpeckPixels && ey <= kSpeckPixels && (ex > 0 || ey > 0))
                AddLineSegment(path, last->x1, last->y1, first->x0, first->y0);
            AppendPath(&ring, path);
        }
    }
    return ring;
}

// Each pass visits every group and every path of each group, in ring order.
void SmoothTrace(int passes, SPathGroup* ring, int mode) {
    for (int pass = 0; pass < passes; ++pass)
        for (SPathGroup* g : RingRange<SPathGroup>(ring))
            for (SPath* p : RingRange<SPath>(g->paths)) SmoothPath(p, mode);
}

int TraceImageOutline(const CShapeImage* image, CShapeList* out) {
    if (!image || !out || !image->GetImage()) return 0;
    vl::Image grey(*image->GetImage());
    // Intensity bytes, whatever the depth: a colour row read byte by byte, or a palette index,
    // is not a brightness.
    if (!grey.IsValid() || !grey.GrayScale()) return 0;
    const int w = grey.GetWidth(), h = grey.GetHeight();
    std::vector<uint8_t> bits = GreyRowsBottomUp(grey);
    std::vector<uint8_t> map = BuildEdgeMap(bits.data(), w, h);
    // The grey bytes are no longer needed once the map exists.
    bits.clear();
    SPath* ring = TraceContours(map, w, h);
    if (!ring) return 0;

    const RectF box = image->GetRect(0);
    SPathGroup* group = NewPathGroup();
    group->paths = ring;
    // One pass of mode 0 first, then three passes of mode 1.
    SmoothTrace(1, group, 0);
    SmoothTrace(3, group, 1);
    // Pixels become mm over the shape's bounds. For example, a 500-pixel-wide picture 50 mm wide
    // gives 0.1 mm per pixel.
    TransformPathGroups(box.Width / w, box.Height / h, box.X, box.Y, group);
    DeletePathGroup(&group);

    int made = 0;
    for (SPath* p : RingRange<SPath>(ring)) {
        const int count = CountSegments(p->segments);
        // A path of one segment has nothing from the first to the second-last segment: it
        // would be an empty shape.
        if (count < 2) continue;
        ShapePtr shape(CShape::NewShape(SHAPE_TYPE_VECTOR));
        shape->SetColor(0);
        GraphicsPath* path = shape->GetPath();
        const SSegment* last = p->segments->prev;
        // Every segment except the last is added. The last becomes CloseFigure on a closed path or
        // a final line otherwise.
        for (const SSegment* s = p->segments; s != last; s = s->next)
            path->AddLine(static_cast<float>(s->x0), static_cast<float>(s->y0), static_cast<float>(s->x1),
                          static_cast<float>(s->y1));
        if (IsPathClosed(p))
            path->CloseFigure();
        else
            path->AddLine(static_cast<float>(last->x0), static_cast<float>(last->y0),
                          static_cast<float>(last->x1), static_cast<float>(last->y1));
        out->Add(std::move(shape));
        ++made;
    }
    // The paths are freed once copied into shapes.
    FreePathChain(ring, TRUE);
    return made;
}

}  // namespace canvas
