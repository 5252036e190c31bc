#include "ChainBuilder.h"

#include <cmath>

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

std::vector<Figure> Figures(const PathData& d) {
    std::vector<Figure> figures;
    for (int i = 0; i < d.Count; ++i) {
        if ((d.Types[i] & PathPointTypePathTypeMask) == PathPointTypeStart || figures.empty())
            figures.push_back({i, i, false});
        figures.back().last = i;
        figures.back().closed = (d.Types[i] & PathPointTypeCloseSubpath) != 0;
    }
    return figures;
}

bool SamePoint(const PointF& a, const PointF& b) {
    return std::fabs(a.X - b.X) <= kPathPointEpsMm && std::fabs(a.Y - b.Y) <= kPathPointEpsMm;
}

// The chain of one figure, or null when it has no segment of length. A closed figure whose last
// point is not its first gets the closing segment when close is set.
SPath* FigureChain(const PathData& d, const Figure& f, double ox, double oy, bool close) {
    SPath* path = NewPath();
    path->kind = PATH_LINE;
    const PointF* p = d.Points;
    for (int i = f.first + 1; i <= f.last; ++i) {
        const float dx = p[i].X - p[i - 1].X;  // single precision, as the points are
        const float dy = p[i].Y - p[i - 1].Y;
        if (std::fabs(dx) <= kPathPointEpsMm && std::fabs(dy) <= kPathPointEpsMm) continue;
        AddLineSegment(path, p[i - 1].X - ox, p[i - 1].Y - oy, p[i].X - ox, p[i].Y - oy);
    }
    if (!path->segments) {
        DeletePath(path);
        return nullptr;
    }
    if (close && f.closed && !SamePoint(p[f.last], p[f.first]))
        AddLineSegment(path, p[f.last].X - ox, p[f.last].Y - oy, p[f.first].X - ox, p[f.first].Y - oy);
    return path;
}

PathData Flattened(CShape* shape, float flatness) {
    GraphicsPath copy(*shape->GetPath());
    copy.Flatten(nullptr, flatness);
    PathData data;
    copy.GetPathData(&data);
    return data;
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

// One vector shape per figure of a text, in the text's colour; the caller frees the list.
CShapeList* SplitTextFigures(CShape* text) {
    CShapeList* list = CShapeList::New();
    PathData d;
    text->GetPath()->GetPathData(&d);
    for (const Figure& f : Figures(d)) {
        GraphicsPath figure(d.Points + f.first, d.Types + f.first, f.last - f.first + 1);
        CShape* s = CShape::NewShape(SHAPE_TYPE_VECTOR);
        s->SetPath(&figure);
        s->SetColor(text->GetColor());
        list->AddTail(s);
    }
    return list;
}

void FreeList(CShapeList* list) {
    list->DeleteAll();
    CShapeList::Release(list);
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
                CShapeList* figures = SplitTextFigures(shape);
                for (int k = 0; k < figures->GetCount(); ++k) {
                    CShape* f = figures->GetShape(k);
                    AppendChains(group, vector ? ChainsFromVectorShape(f, ox_, oy_)
                                               : ChainsFromFilledShape(f, ox_, oy_));
                }
                FreeList(figures);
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
            CShapeList* figures = SplitTextFigures(shape);
            for (int k = 0; k < figures->GetCount(); ++k)
                CollectLayerChains(figures->GetShape(k), layer, group);
            FreeList(figures);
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

    // Scan lines of a collected engrave group (freed here), with offset and rotary scaling.
    void FinishEngrave(SPathGroup* group, const SLayerParam& layer) {
        SPathGroup* result = nullptr;
        if (layer.bImageLayer) {
            result = NewGroupRing(group->color);
            result->index = group->index;
            result->paths = group->paths;  // the scan lines are there already
            group->paths = nullptr;
        } else if (scan_) {
            result = scan_->SweepPaths(group, SweepIntervalForDpi(layer.sweep.SWEEP_DPI),
                                       layer.sweep.SWEEP_TYPE & 0xFF, 0);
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
            ApplyScanOffset(result, user_, layer.sweep);
            Emit(result);
            result = next;
        }
    }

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
};

}  // namespace

std::vector<SPath*> ChainsFromVectorShape(CShape* shape, double ox, double oy) {
    const SGuideLine guide = shape->GetGuideLine();
    PointF g[4];
    const bool guidePoints = shape->GetShapeType() == SHAPE_TYPE_VECTOR &&
                             static_cast<const CShapeVector*>(shape)->GetGuideLinePoints(g);
    const PathData d = Flattened(shape, kCutFlatnessMm);
    std::vector<SPath*> chains;
    // One chain per figure: a laser-on line from one figure to the next would burn the work.
    for (const Figure& f : Figures(d))
        if (SPath* p = FigureChain(d, f, ox, oy, true)) chains.push_back(p);
    if (chains.empty()) return chains;
    if (guidePoints && guide.bLeadIn && guide.dLeadInLen > 0.0) {
        SPath* first = chains.front();
        SSegment* in = NewSegment();
        in->x0 = g[0].X - ox, in->y0 = g[0].Y - oy;
        in->x1 = g[1].X - ox, in->y1 = g[1].Y - oy;
        AppendSegment(&first->segments, in);
        first->segments = in;  // at the ring's end, then made its head: the chain's first segment
    }
    if (guidePoints && guide.bLeadOut && guide.dLeadOutLen > 0.0)
        AddLineSegment(chains.back(), g[2].X - ox, g[2].Y - oy, g[3].X - ox, g[3].Y - oy);
    for (SPath* p : chains) RemoveShortSegments(p, kShortSegmentMm);
    return chains;
}

std::vector<SPath*> ChainsFromFilledShape(CShape* shape, double ox, double oy) {
    const PathData d = Flattened(shape, kFillFlatnessMm);
    std::vector<SPath*> chains;
    // Each figure is its own outline: joining figures would add edges between them to the fill.
    for (const Figure& f : Figures(d))
        if (SPath* p = FigureChain(d, f, ox, oy, true)) chains.push_back(p);
    return chains;
}

int BuildChains(CShapeList* shapes, const std::vector<SLayerParam*>& layers, const SUserParam& user,
                const SFactoryParam& factory, bool rotarySweep, CStrokeChainScanApi* scan, SPathSet* out) {
    if (!shapes || !out) return 4;
    CShapeList* clone = shapes->Clone();
    if (clone->GetCount() == 0) {
        FreeList(clone);
        return 4;
    }
    const RectF bounds = clone->GetRect(0);
    out->x = bounds.X;
    out->y = bounds.Y;
    out->width = bounds.Width;
    out->height = bounds.Height;

    const bool perShape = user.nOrderMode == 1;
    Builder builder(layers, user, factory, rotarySweep, scan, bounds.X, bounds.Y);
    if (perShape)
        builder.PerShape(clone);
    else
        builder.PerLayer(clone);
    SPathGroup* ring = builder.TakeOutput();

    const double angle = user.dAxisAngle;
    if (std::fabs(angle - 90.0) > kSquareAxesEpsDeg &&
        (perShape || (angle > kLayerSkewMinDeg && angle < kLayerSkewMaxDeg)))
        SkewChains(ring, angle - 90.0);
    FreeList(clone);

    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    const bool any = UpdateBounds(ring, &minX, &minY, &maxX, &maxY);
    out->width = any ? maxX - minX : 0.0;
    out->height = any ? maxY - minY : 0.0;
    if (factory.machine.MACHINE_ZERO == 1 && any) {
        MirrorChainsX(ring, minX, out->width);
        UpdateBounds(ring, &minX, &minY, &maxX, &maxY);  // the paths' own bounds moved
    }
    if (user.bScanReverse == 1) ReverseScanGroups(ring, layers);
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
