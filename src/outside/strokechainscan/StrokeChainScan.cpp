// The scan plug-in: fills outlines and pictures with engraving spans (see StrokeChainScanApi.h).
#include "PluginLoader.h"
#include "ScanFill.h"
#include "interfaces/SharedEnums.h"
#include "interfaces/StrokeChainScanApi.h"

namespace {

bool BothWays(int scanType) { return (scanType & 0xFF) != 1; }  // SWEEP_HORZ_SINGLE runs one way

// A new line path holding the spans as its segments, bounds set; null for no span.
SPath* PathFromSpans(const std::vector<scanfill::Span>& spans) {
    if (spans.empty()) return nullptr;
    SPath* path = NewPath();
    path->kind = PATH_LINE;
    for (const scanfill::Span& s : spans) AddLineSegment(path, s.x0, s.y, s.x1, s.y);
    GetSegmentRingBounds(path->segments, &path->minX, &path->minY, &path->maxX, &path->maxY);
    return path;
}

class CStrokeChainScanIns final : public CStrokeChainScanApi {
public:
    SPathGroup* SweepPaths(SPathGroup* outlines, double interval, int scanType, int) override {
        if (!outlines) return nullptr;
        SPathGroup* result = nullptr;
        std::vector<scanfill::Span> spans;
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
            spans.clear();
            if (!scanfill::FillEdges(edges, interval, BothWays(scanType), spans)) return nullptr;
            SPath* path = PathFromSpans(spans);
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
#ifdef VL_SCAN_IMAGE
        if (!image || !image->image) return nullptr;
        std::vector<scanfill::Span> spans;
        if (!scanfill::ScanImage(*image->image, image->x, image->y, image->width, image->height, interval,
                                 BothWays(scanType), spans))
            return nullptr;
        SPath* path = PathFromSpans(spans);
        if (path) path->prev = path->next = path;
        return path;
#else
        return nullptr;
#endif
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CStrokeChainScanIns, CStrokeChainScanApi)
