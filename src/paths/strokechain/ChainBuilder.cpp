#include "ChainBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "ChainFix.h"
#include "ScanMerge.h"
#include "interfaces/StrokeChainScanApi.h"
#include "outside/shape/Shape.h"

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

// The figures of the points into figures (cleared first).
void Figures(const PointsView& d, std::vector<Figure>& figures) {
    figures.clear();
    for (int i = 0; i < d.Count; ++i) {
        if ((d.Types[i] & PathPointTypePathTypeMask) == PathPointTypeStart || figures.empty())
            figures.push_back({i, i, false});
        figures.back().last = i;
        figures.back().closed = (d.Types[i] & PathPointTypeCloseSubpath) != 0;
    }
}

bool SamePoint(const PointF& a, const PointF& b) {
    return std::fabs(a.X - b.X) <= kPathPointEpsMm && std::fabs(a.Y - b.Y) <= kPathPointEpsMm;
}

// A chain segment before short ones are dropped.
struct RawSegment {
    double x0, y0, x1, y1;
};

// The segments of a shape's figures, gathered before its chains are written; kept by the thread
// from shape to shape (a drawing has many), and written without a capacity check per segment.
class RawSegments {
public:
    void Clear() { size_ = 0; }
    // Room for n more.
    void Reserve(size_t n) {
        if (size_ + n <= cap_) return;
        const size_t cap = std::max(size_ + n, 2 * cap_);
        std::unique_ptr<RawSegment[]> grown(new RawSegment[cap]);
        std::copy(data_.get(), data_.get() + size_, grown.get());
        data_ = std::move(grown);
        cap_ = cap;
    }
    void Push(const RawSegment& s) { data_[size_++] = s; }  // within the room reserved
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const RawSegment* data() const { return data_.get(); }

private:
    std::unique_ptr<RawSegment[]> data_;
    size_t size_ = 0, cap_ = 0;
};

// Appends the segments of one figure measured from (ox, oy): every step between points that
// differ by more than kPathPointEpsMm, and, when there was one and the figure is closed but
// does not end where it starts, the closing segment.
void FigureSegments(const PointsView& d, const Figure& f, double ox, double oy, RawSegments& raw) {
    const size_t before = raw.size();
    raw.Reserve(static_cast<size_t>(f.last - f.first) + 1);
    const PointF* p = d.Points;
    for (int i = f.first + 1; i <= f.last; ++i) {
        const float dx = p[i].X - p[i - 1].X;  // single precision, as the points are
        const float dy = p[i].Y - p[i - 1].Y;
        if (std::fabs(dx) <= kPathPointEpsMm && std::fabs(dy) <= kPathPointEpsMm) continue;
        raw.Push({p[i - 1].X - ox, p[i - 1].Y - oy, p[i].X - ox, p[i].Y - oy});
    }
    if (raw.size() > before && f.closed && !SamePoint(p[f.last], p[f.first]))
        raw.Push({p[f.last].X - ox, p[f.last].Y - oy, p[f.first].X - ox, p[f.first].Y - oy});
}

// Writes one chain: its segments are taken from the shared slabs and linked as they come, and
// the path's bounds are kept with plain comparisons on the way.
class ChainWriter {
public:
    ChainWriter() : path_(NewPath()) { path_->kind = PATH_LINE; }

    void Add(double x0, double y0, double x1, double y1) {
        SSegment* s = NewSegment();
        s->x0 = x0, s->y0 = y0, s->x1 = x1, s->y1 = y1;
        s->prev = last_;
        if (last_)
            last_->next = s;
        else
            first_ = s;
        last_ = s;
        if (first_ == s) {
            minX_ = maxX_ = x0;
            minY_ = maxY_ = y0;
        }
        Grow(x0, y0);
        Grow(x1, y1);
    }

    // The path, its ring closed and its bounds set.
    SPath* Finish() {
        first_->prev = last_;
        last_->next = first_;
        path_->segments = first_;
        path_->minX = minX_, path_->minY = minY_, path_->maxX = maxX_, path_->maxY = maxY_;
        return path_;
    }

private:
    void Grow(double x, double y) {
        if (x < minX_) minX_ = x;
        if (x > maxX_) maxX_ = x;
        if (y < minY_) minY_ = y;
        if (y > maxY_) maxY_ = y;
    }

    SPath* path_;
    SSegment* first_ = nullptr;
    SSegment* last_ = nullptr;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// The chain of the segments seq[0 .. n). With dropShort, a chain of three segments or more loses
// its inner segments of length kShortSegmentMm or less, each gap closed by starting the next
// segment where the last kept one ended (RemoveShortSegments, done in the same walk).
SPath* WriteChain(const RawSegment* seq, size_t n, bool dropShort) {
    ChainWriter w;
    if (!dropShort || n < 3) {
        for (size_t j = 0; j < n; ++j) w.Add(seq[j].x0, seq[j].y0, seq[j].x1, seq[j].y1);
        return w.Finish();
    }
    constexpr double kShort2 = kShortSegmentMm * kShortSegmentMm;
    w.Add(seq[0].x0, seq[0].y0, seq[0].x1, seq[0].y1);
    double keptX = seq[0].x1, keptY = seq[0].y1;
    bool joined = false;  // the segment before was dropped: start at the last kept end
    for (size_t j = 1; j < n; ++j) {
        const double x0 = joined ? keptX : seq[j].x0, y0 = joined ? keptY : seq[j].y0;
        const double dx = seq[j].x1 - x0, dy = seq[j].y1 - y0;
        if (j + 1 < n && dx * dx + dy * dy <= kShort2) {
            joined = true;
            continue;
        }
        w.Add(x0, y0, seq[j].x1, seq[j].y1);
        keptX = seq[j].x1, keptY = seq[j].y1;
        joined = false;
    }
    return w.Finish();
}

// The shape's outline with its curves flattened: the shape's own points when it has no curve
// (flattening changes nothing then, and a drawing of polylines is not copied), else a flattened
// copy that keep holds.
PointsView Flattened(CShape* shape, float flatness, PathData& keep) {
    const GraphicsPath* path = shape->GetPath();
    const int n = path->GetPointCount();
    const BYTE* types = path->Types();
    if (std::none_of(types, types + n,
                     [](BYTE t) { return (t & PathPointTypePathTypeMask) == PathPointTypeBezier; }))
        return {path->Points(), types, n};
    GraphicsPath copy(*path);
    copy.Flatten(nullptr, flatness);
    copy.GetPathData(&keep);
    return ViewOf(keep);
}

void AppendChains(SPathGroup* group, const std::vector<SPath*>& chains) {
    for (SPath* p : chains) AppendPath(&group->paths, p);
}

SPathGroup* NewGroupRing(COLORREF color) {
    SPathGroup* g = NewPathGroup();
    g->color = color;
    g->prev = g->next = g;
    return g;
}

// One vector shape per figure of a text, in the text's colour.
ShapeListPtr SplitTextFigures(CShape* text) {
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
        list->AddTail(s.release());
    }
    return list;
}

class Builder {
public:
    Builder(const std::vector<SLayerParam*>& layers, const SUserParam& user, const SFactoryParam& factory,
            bool rotarySweep, CStrokeChainScanApi* scan, double ox, double oy)
        : layers_(layers),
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

    void PerLayer(CShapeList* list) {
        for (const SLayerParam* layer : layers_) {
            if (!layer || !list->FindColor(layer->COLOR)) continue;
            SPathGroup* group = NewGroupRing(layer->COLOR);
            for (int i = 0; i < list->GetCount(); ++i) {
                CShape* shape = list->GetShape(i);
                if (shape && shape->GetColor() == layer->COLOR) CollectLayerChains(shape, *layer, group);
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
    }

    void PerShape(CShapeList* list) {
        for (int i = 0; i < list->GetCount(); ++i) {
            CShape* shape = list->GetShape(i);
            if (!shape) continue;
            const SLayerParam* layer = FindLayer(layers_, shape->GetColor());
            if (!layer) continue;
            const bool vector = IsVectorWorkType(layer->WORK_TYPE);
            if (!vector && !shape->IsClose()) continue;
            SPathGroup* group = NewGroupRing(shape->GetColor());
            if (shape->GetShapeType() == SHAPE_TYPE_TEXT) {
                ShapeListPtr figures = SplitTextFigures(shape);
                for (int k = 0; k < figures->GetCount(); ++k) {
                    CShape* f = figures->GetShape(k);
                    AppendChains(group, vector ? ChainsFromVectorShape(f, ox_, oy_)
                                               : ChainsFromFilledShape(f, ox_, oy_));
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
    }

private:
    void CollectLayerChains(CShape* shape, const SLayerParam& layer, SPathGroup* group) {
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
    void CollectShape(CShape* shape, bool vector, SPathGroup* group) {
        if (vector) {
            AppendChains(group, ChainsFromVectorShape(shape, ox_, oy_));
        } else if (shape->GetShapeType() != SHAPE_TYPE_IMAGE) {
            AppendChains(group, ChainsFromFilledShape(shape, ox_, oy_));
        } else if (scan_) {
            const CShapeImage* image = static_cast<const CShapeImage*>(shape);
            const RectF r = shape->GetRect(0);
            const SLayerParam* layer = FindLayer(layers_, shape->GetColor());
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
        const SLayerParam* layer = FindLayer(layers_, color);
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
    const SUserParam& user_;
    const SFactoryParam& factory_;
    const bool rotary_;
    CStrokeChainScanApi* const scan_;
    const double ox_, oy_;
    SPathGroup* out_ = nullptr;
    std::vector<SPathGroup*> reversed_;
};

}  // namespace

std::vector<SPath*> ChainsFromVectorShape(CShape* shape, double ox, double oy) {
    const SGuideLine guide = shape->GetGuideLine();
    // The lead lines' points are worked out (from a flattened copy) only for a shape that has one.
    const bool guided =
        (guide.bLeadIn && guide.dLeadInLen > 0.0) || (guide.bLeadOut && guide.dLeadOutLen > 0.0);
    PointF g[4];
    const bool guidePoints = guided && shape->GetShapeType() == SHAPE_TYPE_VECTOR &&
                             static_cast<const CShapeVector*>(shape)->GetGuideLinePoints(g);
    PathData keep;
    const PointsView d = Flattened(shape, kCutFlatnessMm, keep);
    // One chain per figure: a laser-on line from one figure to the next would burn the work.
    // The lead-in goes before the first chain and the lead-out after the last, so the figures'
    // segments are gathered first and the chains written once they are known.
    // Scratch kept by the thread from shape to shape (a drawing has many).
    thread_local RawSegments raw;
    thread_local std::vector<size_t> ends;  // one past each chain's last segment in raw
    thread_local std::vector<Figure> figs;
    raw.Clear();
    ends.clear();
    Figures(d, figs);
    for (const Figure& f : figs) {
        const size_t before = raw.size();
        FigureSegments(d, f, ox, oy, raw);
        if (raw.size() > before) ends.push_back(raw.size());
    }
    std::vector<SPath*> chains;
    if (ends.empty()) return chains;
    const bool leadIn = guidePoints && guide.bLeadIn && guide.dLeadInLen > 0.0;
    const bool leadOut = guidePoints && guide.bLeadOut && guide.dLeadOutLen > 0.0;
    std::vector<RawSegment> seq;
    size_t begin = 0;
    for (size_t c = 0; c < ends.size(); ++c) {
        const bool first = c == 0, last = c + 1 == ends.size();
        const RawSegment* from = raw.data() + begin;
        size_t n = ends[c] - begin;
        if ((first && leadIn) || (last && leadOut)) {
            seq.clear();
            if (first && leadIn) seq.push_back({g[0].X - ox, g[0].Y - oy, g[1].X - ox, g[1].Y - oy});
            seq.insert(seq.end(), from, from + n);
            if (last && leadOut) seq.push_back({g[2].X - ox, g[2].Y - oy, g[3].X - ox, g[3].Y - oy});
            from = seq.data();
            n = seq.size();
        }
        chains.push_back(WriteChain(from, n, true));
        begin = ends[c];
    }
    return chains;
}

std::vector<SPath*> ChainsFromFilledShape(CShape* shape, double ox, double oy) {
    PathData keep;
    const PointsView d = Flattened(shape, kFillFlatnessMm, keep);
    std::vector<SPath*> chains;
    thread_local RawSegments raw;
    thread_local std::vector<Figure> figs;
    Figures(d, figs);
    // Each figure is its own outline: joining figures would add edges between them to the fill.
    for (const Figure& f : figs) {
        raw.Clear();
        FigureSegments(d, f, ox, oy, raw);
        if (!raw.empty()) chains.push_back(WriteChain(raw.data(), raw.size(), false));
    }
    return chains;
}

int BuildChains(CShapeList* shapes, const std::vector<SLayerParam*>& layers, const SUserParam& user,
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
        for (SPathGroup* g : RingRange(ring)) {
            if (done.count(g)) continue;
            const SLayerParam* layer = FindLayer(layers, g->color);
            if (!layer || IsVectorWorkType(layer->WORK_TYPE)) continue;
            for (SPath* p : RingRange(g->paths)) ReverseChain(p);
        }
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
