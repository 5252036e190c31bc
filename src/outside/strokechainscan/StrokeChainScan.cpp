// The scan plug-in: fills outlines and pictures with engraving spans (see StrokeChainScanApi.h).
#include "ScanFill.h"
#include "ScanGrid.h"
#include "common/PluginLoader.h"
#include "interfaces/SharedEnums.h"
#include "interfaces/StrokeChainScanApi.h"

namespace {

bool BothWays(int scanType) {
    return (scanType & 0xFF) != 1;
}  // SWEEP_HORZ_SINGLE runs one way

// Writes spans straight into the segments of a new line path, keeping its bounds as it goes.
class PathWriter final : public scanfill::SpanOut {
public:
    PathWriter(double backShift, bool reversed) : shift_(backShift), reversed_(reversed) {}
    PathWriter(const PathWriter&) = delete;
    PathWriter& operator=(const PathWriter&) = delete;
    // Frees a path left over after a failure.
    ~PathWriter() {
        if (SPath* p = Take()) FreePathChain(p, TRUE);
    }

    void operator()(double y, double x0, double x1) {
        if (x1 < x0) {
            x0 -= shift_;
            x1 -= shift_;
        }
        SSegment* s = NewSegment();
        s->y0 = s->y1 = y;
        if (!reversed_) {
            s->x0 = x0, s->x1 = x1;
            s->prev = tail_;
            if (tail_)
                tail_->next = s;
            else
                head_ = s;
            tail_ = s;
        } else {
            s->x0 = x1, s->x1 = x0;
            s->next = head_;
            if (head_)
                head_->prev = s;
            else
                tail_ = s;
            head_ = s;
        }
        const double lo = x0 < x1 ? x0 : x1, hi = x0 < x1 ? x1 : x0;
        if (!any_) {
            minX_ = lo, maxX_ = hi, minY_ = maxY_ = y;
            any_ = true;
            return;
        }
        if (lo < minX_) minX_ = lo;
        if (hi > maxX_) maxX_ = hi;
        if (y < minY_) minY_ = y;
        if (y > maxY_) maxY_ = y;
    }
    void Put(double y, double x0, double x1) override { (*this)(y, x0, x1); }

    // The path (a ring of one, bounds set), or null when no span came; the caller owns it.
    SPath* Take() {
        if (!head_) return nullptr;
        head_->prev = tail_;
        tail_->next = head_;
        SPath* p = NewPath();
        p->kind = PATH_LINE;
        p->segments = head_;
        p->minX = minX_, p->minY = minY_, p->maxX = maxX_, p->maxY = maxY_;
        p->prev = p->next = p;
        head_ = tail_ = nullptr;
        any_ = false;
        return p;
    }

private:
    const double shift_;
    const bool reversed_;
    SSegment* head_ = nullptr;
    SSegment* tail_ = nullptr;
    bool any_ = false;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

class CStrokeChainScanIns final : public CStrokeChainScanApi {
public:
    SPathGroup* SweepPaths(SPathGroup* outlines, double interval, int scanType, int) override {
        return SweepPathsAs(outlines, interval, scanType, nullptr);
    }

    SPathGroup* SweepPathsAs(SPathGroup* outlines, double interval, int scanType,
                             const SScanWrite* how) override {
        if (!outlines) return nullptr;
        const double shift = how ? how->backShift : 0.0;
        const bool reversed = how && how->reversed;
        SPathGroup* result = nullptr;
        // Kept by the thread from scan to scan (see FillEdgesTo).
        thread_local scanfill::EdgeSet edges;
        for (SPathGroup* g : RingRange(outlines)) {
            edges.Clear();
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
            PathWriter sink(shift, reversed);
            if (!scanfill::FillEdgesTo(edges, interval, BothWays(scanType), sink)) {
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
        PathWriter sink(0.0, false);
        if (!scanfill::ScanImage(*image->image, image->x, image->y, image->width, image->height, interval,
                                 BothWays(scanType), sink))
            return nullptr;
        return sink.Take();
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CStrokeChainScanIns, CStrokeChainScanApi)
