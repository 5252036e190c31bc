#include "ChainBuilder.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ChainFix.h"
#include "ScanMerge.h"
#include "interfaces/StrokeChainScanApi.h"
#include "outside/shape/Shape.h"
#include "platform/WorkMeter.h"

namespace strokechain {

namespace {

// Axis angles this far from 90 degrees are taken as square.
constexpr double kSquareAxesEpsDeg = 1e-6;
// In layer order only a skew within this range of 90 degrees is applied.
constexpr double kLayerSkewMinDeg = 85.0;
constexpr double kLayerSkewMaxDeg = 95.0;

struct Figure {
    int first, last;  // point indices, inclusive
    bool closed;      // the last point carries the close flag
};

// Points and types of an outline, held elsewhere.
struct PointsView {
    const PointF* Points = nullptr;
    const BYTE* Types = nullptr;
    int Count = 0;
};

PointsView ViewOf(const PathData& d) {
    return {d.Points, d.Types, d.Count};
}

// The first of the types t[from .. n) of the path type kind, or n: sixteen types a step (a
// drawing's outlines are read once for their figures and once for curves).
int FindPathType(const BYTE* t, int from, int n, BYTE kind) {
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi8(PathPointTypePathTypeMask),
                  want = _mm_set1_epi8(static_cast<char>(kind));
    for (; from + 16 <= n; from += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + from));
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(x, mask), want));
        if (hits) return from + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    for (; from < n; ++from)
        if ((t[from] & PathPointTypePathTypeMask) == kind) return from;
    return n;
}

// The figures of the points into figures (cleared first): one from the first point and one from
// every later start point.
void Figures(const PointsView& d, std::vector<Figure>& figures) {
    figures.clear();
    const BYTE* t = d.Types;
    int first = 0;
    while (first < d.Count) {
        const int i = FindPathType(t, first + 1, d.Count, PathPointTypeStart);
        figures.push_back({first, i - 1, (t[i - 1] & PathPointTypeCloseSubpath) != 0});
        first = i;
    }
}

bool SamePoint(const PointF& a, const PointF& b) {
    return std::fabs(a.X - b.X) <= kPathPointEpsMm && std::fabs(a.Y - b.Y) <= kPathPointEpsMm;
}

// A chain segment before it is written.
struct RawSegment {
    double x0, y0, x1, y1;
};

// Whether the step from point i - 1 to point i moves by more than kPathPointEpsMm.
bool Moves(const PointF* p, int i) {
    const float dx = p[i].X - p[i - 1].X;  // single precision, as the points are
    const float dy = p[i].Y - p[i - 1].Y;
    return std::fabs(dx) > kPathPointEpsMm || std::fabs(dy) > kPathPointEpsMm;
}

// The last point of the figure whose step moves, or -1 when none does (the figure gives no
// segment).
int LastMovingStep(const PointF* p, const Figure& f) {
    for (int i = f.last; i > f.first; --i)
        if (Moves(p, i)) return i;
    return -1;
}

// Free segment records of a run being written: [cur, end).
struct Run {
    SSegment* cur = nullptr;
    SSegment* end = nullptr;
};

// The records the thread carves next (TakeSegmentRun), for writers that keep their run in
// variables of their own.
Run NextRun() {
    size_t n = 0;
    SSegment* s = TakeSegmentRun(~size_t{0}, &n);
    return {s, s + n};
}

// The records of a run left unused go back to the thread's slab when the writer is done.
class RunKeeper {
public:
    RunKeeper() = default;
    RunKeeper(const RunKeeper&) = delete;
    RunKeeper& operator=(const RunKeeper&) = delete;
    ~RunKeeper() {
        if (run.cur != run.end) ReturnSegmentRun(run.cur, static_cast<size_t>(run.end - run.cur));
    }
    Run run;
};

#if defined(__SSE2__)
// The steps from point i on, up to lastStep (not written), each from (px, py) -- the end of the
// last segment written, tail -- to the next point measured from (ox, oy), written into the run's
// records while they last: the part of WriteChain's walk where nothing is dropped or skipped.
// Stops at the first step that does not move or (with DropShort) is kShortSegmentMm or shorter;
// returns that step, with (px, py), tail, the run and the bounds moved on.
template <bool DropShort>
__attribute__((always_inline)) inline int WriteRunOfSteps(const PointF* p, int i, int lastStep, double ox,
                                                          double oy, Run& r, SSegment*& tail, double& px,
                                                          double& py, double& minX, double& minY,
                                                          double& maxX, double& maxY) {
    constexpr double kShort2 = kShortSegmentMm * kShortSegmentMm;
    const __m128d origin = _mm_set_pd(oy, ox);
    const __m128d eps = _mm_set1_pd(kPathPointEpsMm);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128d from = _mm_set_pd(py, px);
    __m128d lo = _mm_set_pd(minY, minX), hi = _mm_set_pd(maxY, maxX);
    SSegment* cur = r.cur;
    SSegment* const end = r.end;
    SSegment* t = tail;
    for (; i < lastStep && cur != end; ++i) {
        // A point is two floats: x and y of both ends at once, the step in single precision as Moves.
        const __m128 a = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p + i - 1)));
        const __m128 b = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p + i)));
        const __m128d step = _mm_cvtps_pd(_mm_and_ps(_mm_sub_ps(b, a), magnitude));
        if (_mm_movemask_pd(_mm_cmpgt_pd(step, eps)) == 0) break;
        const __m128d to = _mm_sub_pd(_mm_cvtps_pd(b), origin);
        if constexpr (DropShort) {
            const __m128d d = _mm_sub_pd(to, from);
            const __m128d d2 = _mm_mul_pd(d, d);
            if (_mm_cvtsd_f64(_mm_add_sd(d2, _mm_unpackhi_pd(d2, d2))) <= kShort2) break;
        }
        SSegment* s = cur++;
        _mm_storeu_pd(&s->x0, from);
        s->z0 = 0.0;
        _mm_storel_pd(&s->x1, to);
        _mm_storeh_pd(&s->y1, to);
        s->z1 = 0.0;
        s->prev = t;
        t->next = s;
        t = s;
        lo = _mm_min_pd(to, lo);  // to < lo ? to : lo, as the general way
        hi = _mm_max_pd(to, hi);
        from = to;
    }
    r.cur = cur;
    tail = t;
    px = _mm_cvtsd_f64(from), py = _mm_cvtsd_f64(_mm_unpackhi_pd(from, from));
    minX = _mm_cvtsd_f64(lo), minY = _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo));
    maxX = _mm_cvtsd_f64(hi), maxY = _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi));
    return i;
}
#endif

// The chain of one figure, written once into records taken run after run: the segment before
// the figure (a lead-in), every moving step of points first .. lastStep measured from (ox, oy),
// then the segments after it (a closing segment, a lead-out). With DropShort, the chain's inner
// segments of kShortSegmentMm or less are left out, each gap closed by starting the next segment
// where the last kept one ended (RemoveShortSegments, done in the same walk). The path's bounds
// are kept on the way: over every segment's end, and over its start where that is not the end
// of the segment before.
template <bool DropShort>
SPath* WriteChain(const PointF* p, int first, int lastStep, double ox, double oy, const RawSegment* before,
                  const RawSegment* after, int afterCount, Run& run) {
    constexpr double kShort2 = kShortSegmentMm * kShortSegmentMm;
    Run r = run;
    SSegment* head = nullptr;
    SSegment* tail = nullptr;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double keptX = 0, keptY = 0;  // the end of the last segment kept
    bool joined = false;          // the segment before was dropped: start at the last kept end
    bool apart = false;           // the next segment may start elsewhere than the last kept end

    // Written in line (always_inline): the loops below make no call but for a new run.
    const auto record = [&r](double x0, double y0, double x1, double y1) __attribute__((always_inline)) {
        if (r.cur == r.end) r = NextRun();
        SSegment* s = r.cur++;
        s->x0 = x0, s->y0 = y0, s->z0 = 0.0;
        s->x1 = x1, s->y1 = y1, s->z1 = 0.0;
        return s;
    };
    const auto grow = [&](double x, double y) __attribute__((always_inline)) {
        minX = x < minX ? x : minX, maxX = x > maxX ? x : maxX;
        minY = y < minY ? y : minY, maxY = y > maxY ? y : maxY;
    };
    // The first segment is always kept.
    const auto putFirst = [&](double x0, double y0, double x1, double y1) __attribute__((always_inline)) {
        head = tail = record(x0, y0, x1, y1);
        minX = maxX = x0, minY = maxY = y0;
        grow(x1, y1);
        keptX = x1, keptY = y1;
    };
    // Any later one; the last is always kept.
    const auto put = [&](double x0, double y0, double x1, double y1, bool last)
        __attribute__((always_inline)) {
        if (joined) x0 = keptX, y0 = keptY;
        if (DropShort && !last) {
            const double dx = x1 - x0, dy = y1 - y0;
            if (dx * dx + dy * dy <= kShort2) {
                joined = true;
                return;
            }
        }
        SSegment* s = record(x0, y0, x1, y1);
        s->prev = tail;
        tail->next = s;
        tail = s;
        if (apart && !joined) grow(x0, y0);
        grow(x1, y1);
        keptX = x1, keptY = y1;
        joined = apart = false;
    };

    int i = first + 1;
    double px = p[first].X - ox, py = p[first].Y - oy;  // the point before step i
    if (before) {
        putFirst(before->x0, before->y0, before->x1, before->y1);
        apart = true;
    } else {
        while (!Moves(p, i)) ++i;  // lastStep moves
        px = p[i].X - ox, py = p[i].Y - oy;
        putFirst(p[i - 1].X - ox, p[i - 1].Y - oy, px, py);
        ++i;
    }
    for (; i < lastStep; ++i) {
#if defined(__SSE2__)
        // While the last segment kept ends at the point before (nothing dropped or skipped since),
        // every step that moves and is long enough is written as it comes, x and y side by side;
        // any other step goes the general way below.
        if (!joined && !apart) {
            i = WriteRunOfSteps<DropShort>(p, i, lastStep, ox, oy, r, tail, px, py, minX, minY, maxX, maxY);
            keptX = px, keptY = py;
            if (i == lastStep) break;
        }
#endif
        const double qx = p[i].X - ox, qy = p[i].Y - oy;
        if (Moves(p, i))
            put(px, py, qx, qy, false);
        else
            apart = true;
        px = qx, py = qy;
    }
    if (i == lastStep) put(px, py, p[i].X - ox, p[i].Y - oy, afterCount == 0);
    for (int k = 0; k < afterCount; ++k) {
        apart = true;
        put(after[k].x0, after[k].y0, after[k].x1, after[k].y1, k + 1 == afterCount);
    }

    head->prev = tail;
    tail->next = head;
    run = r;
    SPath* path = NewPath();
    path->kind = PATH_LINE;
    path->segments = head;
    path->minX = minX, path->minY = minY, path->maxX = maxX, path->maxY = maxY;
    return path;
}

// The shape's outline with its curves flattened: the shape's own points when it has no curve
// (flattening changes nothing then, and a drawing of polylines is not copied), else a flattened
// copy that keep holds.
PointsView Flattened(const CShape* shape, float flatness, PathData& keep) {
    const GraphicsPath* path = shape->GetPath();
    const int n = path->GetPointCount();
    const BYTE* types = path->Types();
    if (FindPathType(types, 0, n, PathPointTypeBezier) == n) return {path->Points(), types, n};
    GraphicsPath copy(*path);
    copy.Flatten(nullptr, flatness);
    copy.GetPathData(&keep);
    return ViewOf(keep);
}

// Hands the cut chains of a shape (see ChainsFromVectorShape) to put(SPath*).
template <typename Put>
void CutChainsOf(const CShape* shape, double ox, double oy, Put&& put) {
    const SGuideLine guide = shape->GetGuideLine();
    // The lead lines' points are worked out (from a flattened copy) only for a shape that has one.
    const bool guided =
        (guide.bLeadIn && guide.dLeadInLen > 0.0) || (guide.bLeadOut && guide.dLeadOutLen > 0.0);
    PointF g[4];
    const bool guidePoints = guided && shape->GetShapeType() == SHAPE_TYPE_VECTOR &&
                             static_cast<const CShapeVector*>(shape)->GetGuideLinePoints(g);
    const bool leadIn = guidePoints && guide.bLeadIn && guide.dLeadInLen > 0.0;
    const bool leadOut = guidePoints && guide.bLeadOut && guide.dLeadOutLen > 0.0;
    PathData keep;
    const PointsView d = Flattened(shape, kCutFlatnessMm, keep);
    thread_local std::vector<Figure> figs;  // kept by the thread from shape to shape
    Figures(d, figs);
    // One chain per figure that gives a segment: a laser-on line from one figure to the next
    // would burn the work. The lead-in goes before the first chain and the lead-out after the last.
    size_t firstChain = 0, lastChain = figs.size();
    while (firstChain < figs.size() && LastMovingStep(d.Points, figs[firstChain]) < 0) ++firstChain;
    if (firstChain == figs.size()) return;
    while (LastMovingStep(d.Points, figs[lastChain - 1]) < 0) --lastChain;
    const RawSegment in{g[0].X - ox, g[0].Y - oy, g[1].X - ox, g[1].Y - oy};
    const RawSegment out{g[2].X - ox, g[2].Y - oy, g[3].X - ox, g[3].Y - oy};
    const PointF* p = d.Points;
    RunKeeper keeper;
    for (size_t c = firstChain; c < lastChain; ++c) {
        const Figure& f = figs[c];
        const int lastStep = LastMovingStep(p, f);
        if (lastStep < 0) continue;
        RawSegment after[2];
        int afterCount = 0;
        if (f.closed && !SamePoint(p[f.last], p[f.first]))
            after[afterCount++] = {p[f.last].X - ox, p[f.last].Y - oy, p[f.first].X - ox, p[f.first].Y - oy};
        if (leadOut && c + 1 == lastChain) after[afterCount++] = out;
        put(WriteChain<true>(p, f.first, lastStep, ox, oy, leadIn && c == firstChain ? &in : nullptr, after,
                             afterCount, keeper.run));
    }
}

// Hands the outlines of a shape to fill (see ChainsFromFilledShape) to put(SPath*).
template <typename Put>
void FillChainsOf(const CShape* shape, double ox, double oy, Put&& put) {
    PathData keep;
    const PointsView d = Flattened(shape, kFillFlatnessMm, keep);
    thread_local std::vector<Figure> figs;
    Figures(d, figs);
    RunKeeper keeper;
    // Each figure is its own outline: joining figures would add edges between them to the fill.
    for (const Figure& f : figs) {
        const int lastStep = LastMovingStep(d.Points, f);
        if (lastStep < 0) continue;
        RawSegment after[1];
        int afterCount = 0;
        if (f.closed && !SamePoint(d.Points[f.last], d.Points[f.first]))
            after[afterCount++] = {d.Points[f.last].X - ox, d.Points[f.last].Y - oy, d.Points[f.first].X - ox,
                                   d.Points[f.first].Y - oy};
        put(WriteChain<false>(d.Points, f.first, lastStep, ox, oy, nullptr, after, afterCount, keeper.run));
    }
}

// Asks the memory for the start of a shape's outline points and types, so that they arrive while
// the shape before is written: the outlines of a drawing's shapes lie apart, each in a block of
// its own, where the processor does not look ahead by itself. Only reads: an outline still
// waiting to be built is left alone.
void AskForOutline(const CShape* shape) {
    if (!shape || shape->IsOutlinePending()) return;
    constexpr size_t kLine = 64, kMaxLines = 16;
    const GraphicsPath* path = shape->GetPath();
    const size_t n = static_cast<size_t>(path->GetPointCount());
    const char* points = reinterpret_cast<const char*>(path->Points());
    const char* types = reinterpret_cast<const char*>(path->Types());
    if (!points) return;
    const size_t pointLines = std::min(kMaxLines, (n * sizeof(PointF) + kLine - 1) / kLine);
    for (size_t k = 0; k < pointLines; ++k) __builtin_prefetch(points + k * kLine);
    const size_t typeLines = std::min(kMaxLines, (n + kLine - 1) / kLine);
    for (size_t k = 0; k < typeLines; ++k) __builtin_prefetch(types + k * kLine);
}

// Appends chains to a group's paths.
struct ToGroup {
    SPathGroup* group;
    void operator()(SPath* p) const { AppendPath(&group->paths, p); }
};

SPathGroup* NewGroupRing(COLORREF color) {
    SPathGroup* g = NewPathGroup();
    g->color = color;
    g->prev = g->next = g;
    return g;
}

// One vector shape per figure of a text, in the text's colour.
ShapeListPtr SplitTextFigures(const CShape* text) {
    ShapeListPtr list = NewShapeList();
    PathData d;
    text->GetPath()->GetPathData(&d);
    std::vector<Figure> figs;
    Figures(ViewOf(d), figs);
    for (const Figure& f : figs) {
        GraphicsPath figure(d.Points + f.first, d.Types + f.first, f.last - f.first + 1);
        ShapePtr s(CShape::NewShape(SHAPE_TYPE_VECTOR));
        s->SetPath(&figure);
        s->SetColor(text->GetColor());
        list->Add(std::move(s));
    }
    return list;
}

// The list's shapes of each colour in list order, and the colours CShapeList::FindColor finds
// (group members' included), from one walk of the list: a walk of the list for every layer grew
// with layers x shapes.
class ShapesByColour {
public:
    explicit ShapesByColour(const CShapeList* list) {
        const int count = list->GetCount();
        std::vector<Colour*> colourOf(static_cast<size_t>(count));
        size_t steps = 2 * static_cast<size_t>(count);
        for (int i = 0; i < count; ++i) {
            const CShape* s = list->GetShape(i);
            Colour& c = colours_[s->GetColor()];
            ++c.count;
            colourOf[static_cast<size_t>(i)] = &c;
            if (s->GetShapeType() == SHAPE_TYPE_GROUP)
                steps += FoundInMembers(static_cast<const CShapeGroup*>(s)->GetShapeList());
            else
                c.found = true;
        }
        size_t at = 0;
        for (auto& [colour, c] : colours_) {
            c.begin = c.next = at;
            at += c.count;
        }
        order_.resize(at);
        for (int i = 0; i < count; ++i) order_[colourOf[static_cast<size_t>(i)]->next++] = i;
        vl::work::Charge(steps + colours_.size());
    }

    // Whether list->FindColor(colour) holds.
    bool Found(COLORREF colour) const {
        const auto it = colours_.find(colour);
        return it != colours_.end() && it->second.found;
    }
    // The indices of the list's shapes of that colour (GetColor), in list order.
    std::span<const int> Of(COLORREF colour) const {
        const auto it = colours_.find(colour);
        if (it == colours_.end()) return {};
        return {order_.data() + it->second.begin, it->second.count};
    }

private:
    struct Colour {
        size_t begin = 0, count = 0, next = 0;
        bool found = false;
    };

    // Marks the colours of the members (groups' members in turn); returns the shapes walked.
    size_t FoundInMembers(const CShapeList* members) {
        size_t steps = static_cast<size_t>(members->GetCount());
        for (int i = 0; i < members->GetCount(); ++i) {
            const CShape* m = members->GetShape(i);
            if (m->GetShapeType() == SHAPE_TYPE_GROUP)
                steps += FoundInMembers(static_cast<const CShapeGroup*>(m)->GetShapeList());
            else
                colours_[m->GetColor()].found = true;
        }
        return steps;
    }

    std::unordered_map<COLORREF, Colour> colours_;
    std::vector<int> order_;  // the shapes' indices, colour after colour
};

class Builder {
public:
    Builder(const std::vector<SLayerParam*>& layers, const SUserParam& user, const SFactoryParam& factory,
            bool rotarySweep, CStrokeChainScanApi* scan, double ox, double oy)
        : layers_(layers),
          lookup_(layers),
          user_(user),
          factory_(factory),
          rotary_(rotarySweep),
          scan_(scan),
          ox_(ox),
          oy_(oy) {}

    SPathGroup* TakeOutput() {
        SPathGroup* r = out_;
        out_ = nullptr;
        return r;
    }

    void PerLayer(const CShapeList* list) {
        const ShapesByColour byColour(list);
        size_t steps = layers_.size();
        for (const SLayerParam* layer : layers_) {
            if (!layer || !byColour.Found(layer->COLOR)) continue;
            SPathGroup* group = NewGroupRing(layer->COLOR);
            const std::span<const int> shapes = byColour.Of(layer->COLOR);
            steps += shapes.size();
            for (size_t k = 0; k < shapes.size(); ++k) {
                // The next shape of the layer is asked for while this one is collected.
                if (k + 1 < shapes.size()) AskForOutline(list->GetShape(shapes[k + 1]));
                CollectLayerChains(list->GetShape(shapes[k]), *layer, group);
            }
            if (!group->paths) {
                FreePathGroupRing(&group);
                continue;
            }
            if (layer->bImageLayer && group->paths->next != group->paths) {
                SPathGroup* merged = MergeScanPaths(group);
                FreePathGroupRing(&group);
                group = merged;
            }
            if (IsVectorWorkType(layer->WORK_TYPE)) {
                AddClosingOverlap(group, layer->cut.CUT_JOINT_LEN);
                Emit(group);
            } else {
                FinishEngrave(group, *layer);
            }
        }
        vl::work::Charge(steps);
    }

    void PerShape(const CShapeList* list) {
        const int count = list->GetCount();
        for (int i = 0; i < count; ++i) {
            const CShape* shape = list->GetShape(i);
            if (i + 1 < count) AskForOutline(list->GetShape(i + 1));
            if (!shape) continue;
            const SLayerParam* layer = lookup_.Find(shape->GetColor());
            if (!layer) continue;
            const bool vector = IsVectorWorkType(layer->WORK_TYPE);
            if (!vector && !shape->IsClose()) continue;
            SPathGroup* group = NewGroupRing(shape->GetColor());
            if (shape->GetShapeType() == SHAPE_TYPE_TEXT) {
                ShapeListPtr figures = SplitTextFigures(shape);
                for (int k = 0; k < figures->GetCount(); ++k) {
                    const CShape* f = figures->GetShape(k);
                    if (vector)
                        CutChainsOf(f, ox_, oy_, ToGroup{group});
                    else
                        FillChainsOf(f, ox_, oy_, ToGroup{group});
                }
            } else {
                CollectShape(shape, vector, group);
            }
            if (!group->paths) {
                FreePathGroupRing(&group);
            } else if (vector) {
                Emit(group);
            } else {
                FinishEngrave(group, *layer);
            }
        }
        vl::work::Charge(static_cast<size_t>(count));
    }

    // The first layer of each colour.
    const LayerLookup& Layers() const { return lookup_; }

private:
    void CollectLayerChains(const CShape* shape, const SLayerParam& layer, SPathGroup* group) {
        const bool vector = IsVectorWorkType(layer.WORK_TYPE);
        if (!vector && !shape->IsClose()) return;
        if (shape->GetShapeType() == SHAPE_TYPE_TEXT) {
            ShapeListPtr figures = SplitTextFigures(shape);
            for (int k = 0; k < figures->GetCount(); ++k)
                CollectLayerChains(figures->GetShape(k), layer, group);
            return;
        }
        CollectShape(shape, vector, group);
    }

    // The chains of one shape that is not a text.
    void CollectShape(const CShape* shape, bool vector, SPathGroup* group) {
        if (vector) {
            CutChainsOf(shape, ox_, oy_, ToGroup{group});
        } else if (shape->GetShapeType() != SHAPE_TYPE_IMAGE) {
            FillChainsOf(shape, ox_, oy_, ToGroup{group});
        } else if (scan_) {
            const CShapeImage* image = static_cast<const CShapeImage*>(shape);
            const RectF r = shape->GetRect(0);
            const SLayerParam* layer = lookup_.Find(shape->GetColor());
            const SScanImage scanImage{image->GetImage(), r.X - ox_, r.Y - oy_, r.Width, r.Height};
            SPath* path = scan_->SweepImage(&scanImage, SweepIntervalForDpi(layer->sweep.SWEEP_DPI),
                                            layer->sweep.SWEEP_TYPE & 0xFF, 0);
            if (path && !path->segments) {
                DeletePath(path);
                path = nullptr;
            }
            if (path) AppendPath(&group->paths, path);
        }
    }

    // Scan lines of a collected engrave group (freed here), with offset and rotary scaling. The
    // scan writes polygon fills with the offset already applied and, when the job runs its scan
    // lines backwards, reversed; such groups are remembered so the end of the build leaves them.
    void FinishEngrave(SPathGroup* group, const SLayerParam& layer) {
        SPathGroup* result = nullptr;
        bool written = false;  // offset and direction applied by the scan
        if (layer.bImageLayer) {
            result = NewGroupRing(group->color);
            result->index = group->index;
            result->paths = group->paths;  // the scan lines are there already
            group->paths = nullptr;
        } else if (scan_) {
            const SScanWrite how{BackShiftForSweep(user_, layer.sweep),
                                 user_.bScanReverse == 1 && ReversedAtTheEnd(group->color) ? 1 : 0};
            result = scan_->SweepPathsAs(group, SweepIntervalForDpi(layer.sweep.SWEEP_DPI),
                                         layer.sweep.SWEEP_TYPE & 0xFF, &how);
            written = true;
        }
        const COLORREF color = group->color;
        FreePathGroupRing(&group);
        if (!result) return;
        // Take the returned ring apart; each group is corrected and appended on its own.
        if (result->prev) result->prev->next = nullptr;
        while (result) {
            SPathGroup* next = result->next;
            result->prev = result->next = result;
            result->color = color;
            if (written) {
                if (user_.bScanReverse == 1 && ReversedAtTheEnd(color)) reversed_.push_back(result);
            } else {
                double x0, y0, x1, y1;
                UpdateBounds(result, &x0, &y0, &x1, &y1);
                ApplyScanOffset(result, user_, layer.sweep);
            }
            Emit(result);
            result = next;
        }
    }

    // Whether the end of the build reverses the chains of groups of this colour (ReverseScanGroups).
    bool ReversedAtTheEnd(COLORREF color) const {
        const SLayerParam* layer = lookup_.Find(color);
        return layer && !IsVectorWorkType(layer->WORK_TYPE);
    }

public:
    // The groups whose scan lines were written reversed already.
    const std::vector<SPathGroup*>& Reversed() const { return reversed_; }

private:
    // Rotary scaling when switched on, then onto the output ring.
    void Emit(SPathGroup* group) {
        if (rotary_) ScaleRotaryY(group, user_, factory_);
        AppendPathGroup(&out_, group);
    }

    const std::vector<SLayerParam*>& layers_;
    const LayerLookup lookup_;
    const SUserParam& user_;
    const SFactoryParam& factory_;
    const bool rotary_;
    CStrokeChainScanApi* const scan_;
    const double ox_, oy_;
    SPathGroup* out_ = nullptr;
    std::vector<SPathGroup*> reversed_;
};

}  // namespace

std::vector<SPath*> ChainsFromVectorShape(const CShape* shape, double ox, double oy) {
    std::vector<SPath*> chains;
    CutChainsOf(shape, ox, oy, [&chains](SPath* p) { chains.push_back(p); });
    return chains;
}

std::vector<SPath*> ChainsFromFilledShape(const CShape* shape, double ox, double oy) {
    std::vector<SPath*> chains;
    FillChainsOf(shape, ox, oy, [&chains](SPath* p) { chains.push_back(p); });
    return chains;
}

int BuildChains(const CShapeList* shapes, const std::vector<SLayerParam*>& layers, const SUserParam& user,
                const SFactoryParam& factory, bool rotarySweep, CStrokeChainScanApi* scan, SPathSet* out) {
    if (!shapes || !out) return 4;
    // The shapes are only read (a copy of a drawing of a million segments cost a quarter of the
    // build).
    if (shapes->GetCount() == 0) return 4;
    const RectF bounds = shapes->GetRect(0);
    out->x = bounds.X;
    out->y = bounds.Y;
    out->width = bounds.Width;
    out->height = bounds.Height;

    const bool perShape = user.nOrderMode == 1;
    Builder builder(layers, user, factory, rotarySweep, scan, bounds.X, bounds.Y);
    if (perShape)
        builder.PerShape(shapes);
    else
        builder.PerLayer(shapes);
    SPathGroup* ring = builder.TakeOutput();

    const double angle = user.dAxisAngle;
    if (std::fabs(angle - 90.0) > kSquareAxesEpsDeg &&
        (perShape || (angle > kLayerSkewMinDeg && angle < kLayerSkewMaxDeg)))
        SkewChains(ring, angle - 90.0);

    // Every step above kept the paths' bounds.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    const bool any = PathBoundsUnion(ring, &minX, &minY, &maxX, &maxY);
    out->width = any ? maxX - minX : 0.0;
    out->height = any ? maxY - minY : 0.0;
    if (factory.machine.MACHINE_ZERO == 1 && any) MirrorChainsX(ring, minX, out->width);
    if (user.bScanReverse == 1) {
        // As ReverseScanGroups, but for the groups the scan wrote reversed already.
        const std::unordered_set<SPathGroup*> done(builder.Reversed().begin(), builder.Reversed().end());
        size_t groups = 0;
        for (SPathGroup* g : RingRange(ring)) {
            ++groups;
            if (done.count(g)) continue;
            const SLayerParam* layer = builder.Layers().Find(g->color);
            if (!layer || IsVectorWorkType(layer->WORK_TYPE)) continue;
            for (SPath* p : RingRange(g->paths)) ReverseChain(p);
        }
        vl::work::Charge(groups);
    }
    // The new groups go after any the caller's set already holds.
    if (!out->groups) {
        out->groups = ring;
    } else if (ring) {
        SPathGroup* lastOld = out->groups->prev;
        SPathGroup* lastNew = ring->prev;
        lastOld->next = ring;
        ring->prev = lastOld;
        lastNew->next = out->groups;
        out->groups->prev = lastNew;
    }
    return 0;
}

}  // namespace strokechain
