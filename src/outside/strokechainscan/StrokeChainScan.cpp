// The scan plug-in: fills outlines and pictures with engraving spans (see StrokeChainScanApi.h).
#include "ScanFill.h"
#include "common/PluginLoader.h"
#include "interfaces/SharedEnums.h"
#include "interfaces/StrokeChainScanApi.h"

namespace {

bool BothWays(int scanType) {
    return (scanType & 0xFF) != 1;
}  // SWEEP_HORZ_SINGLE runs one way

// Collects spans straight into a new line path (no copy of the spans in between).
class PathSink {
public:
    scanfill::SpanSink Sink() {
        return [this](const scanfill::Span& s) {
            if (!path_) {
                path_ = NewPath();
                path_->kind = PATH_LINE;
            }
            AddLineSegment(path_, s.x0, s.y, s.x1, s.y);
        };
    }
    // The path (a ring of one, bounds set), or null when no span came; the caller owns it.
    SPath* Take() {
        SPath* p = path_;
        path_ = nullptr;
        if (p) {
            p->prev = p->next = p;
            GetSegmentRingBounds(p->segments, &p->minX, &p->minY, &p->maxX, &p->maxY);
        }
        return p;
    }
    // Frees a path left over after a failure.
    ~PathSink() {
        if (path_) FreePathChain(Take(), TRUE);
    }

private:
    SPath* path_ = nullptr;
};

class CStrokeChainScanIns final : public CStrokeChainScanApi {
public:
    SPathGroup* SweepPaths(SPathGroup* outlines, double interval, int scanType, int) override {
        if (!outlines) return nullptr;
        SPathGroup* result = nullptr;
        for (SPathGroup* g : RingRange(outlines)) {
            scanfill::EdgeSet edges;
            for (SPath* p : RingRange(g->paths)) {
                if (p->kind != PATH_LINE || !p->segments) continue;
                const SSegment* first = p->segments;
                const SSegment* last = first;
                for (SSegment* s : RingRange(p->segments)) {
                    edges.AddEdge(s->x0, s->y0, s->x1, s->y1);
                    last = s;
                }
                edges.AddEdge(last->x1, last->y1, first->x0, first->y0);  // close the polygon
            }
            PathSink sink;
            if (!scanfill::FillEdges(edges, interval, BothWays(scanType), sink.Sink())) {
                FreePathGroupRing(&result);  // a bad interval: refused before any group is filled
                return nullptr;
            }
            SPath* path = sink.Take();
            if (!path) continue;
            if (!result) {
                result = NewPathGroup();
                result->index = outlines->index;
                result->color = outlines->color;
                result->prev = result->next = result;
            }
            AppendPath(&result->paths, path);
        }
        return result;
    }

    SPath* SweepImage(const SScanImage* image, double interval, int scanType, int) override {
        if (!image || !image->image) return nullptr;
        PathSink sink;
        if (!scanfill::ScanImage(*image->image, image->x, image->y, image->width, image->height, interval,
                                 BothWays(scanType), sink.Sink()))
            return nullptr;
        return sink.Take();
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CStrokeChainScanIns, CStrokeChainScanApi)
