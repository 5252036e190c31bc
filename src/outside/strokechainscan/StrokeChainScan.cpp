// The scan plug-in: fills outlines and pictures with engraving spans (see StrokeChainScanApi.h).
#include "ScanFill.h"
#include "ScanGrid.h"
#include "common/PluginLoader.h"
#include "interfaces/SharedEnums.h"
#include "interfaces/StrokeChainScanApi.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool BothWays(int scanType) {
    return (scanType & 0xFF) != 1;
}  // SWEEP_HORZ_SINGLE runs one way

// Writes spans straight into the segments of a new line path, keeping its bounds as it goes. The
// records are taken a run at a time (TakeSegmentRun) and each is written once; a reversed path
// is linked backwards as it is written.
// Records asked for ahead of the one written (each a cache line): a row's spans come faster than
// the memory hands lines over on demand, and a line asked for to be written is not waited for.
constexpr size_t kWriteAhead = 16;

class PathWriter final : public scanfill::SpanOut {
public:
    PathWriter(double backShift, bool reversed) : shift_(backShift), reversed_(reversed) {}
    PathWriter(const PathWriter&) = delete;
    PathWriter& operator=(const PathWriter&) = delete;
    // Frees a path left over after a failure; hands back the records not written.
    ~PathWriter() {
        if (SPath* p = Take()) FreePathChain(p, TRUE);
        if (cur_ != end_) ReturnSegmentRun(cur_, static_cast<size_t>(end_ - cur_));
    }

    void operator()(double y, double x0, double x1) {
        if (x1 < x0) {
            x0 -= shift_;
            x1 -= shift_;
        }
        if (cur_ == end_) NextRun();
        const bool first = last_ == &before_;
        SSegment* s = cur_++;
        s->y0 = s->y1 = y;
        s->z0 = s->z1 = 0.0;
        // The ring runs from the first span written to the last, or the other way when reversed;
        // the record written before stands in for the ring's end until Take closes it.
        if (!reversed_) {
            s->x0 = x0, s->x1 = x1;
            s->prev = last_;
            last_->next = s;
        } else {
            s->x0 = x1, s->x1 = x0;
            s->next = last_;
            last_->prev = s;
        }
        last_ = s;
        const double lo = x0 < x1 ? x0 : x1, hi = x0 < x1 ? x1 : x0;
        if (first) {
            minX_ = lo, maxX_ = hi, minY_ = maxY_ = y;
            return;
        }
        minX_ = lo < minX_ ? lo : minX_;
        maxX_ = hi > maxX_ ? hi : maxX_;
        minY_ = y < minY_ ? y : minY_;
        maxY_ = y > maxY_ ? y : maxY_;
    }
    void Put(double y, double x0, double x1) override { (*this)(y, x0, x1); }

    // The spans of a row, as scanfill::detail::EmitRow hands them on. A call of its own per row
    // (not in line in the fill's loop), the writer's state in registers for the row's spans.
    template <typename X, typename Get>
    __attribute__((noinline)) bool Row(double y, const X* xs, size_t count, bool reverse, Get get) {
        const size_t pairs = count / 2;
        size_t n = 0;
        if (last_ == &before_) {  // the path's first span sets its bounds
            for (; n < pairs; ++n) {
                const size_t i = reverse ? pairs - 1 - n : n;
                const double a = get(xs[2 * i]), b = get(xs[2 * i + 1]);
                if (b - a <= scanfill::kMinSpanMm) continue;
                (*this)(y, reverse ? b : a, reverse ? a : b);
                ++n;
                break;
            }
            if (last_ == &before_) return false;
            if (n == pairs) return true;
        }
        const bool wrote = reversed_ ? (reverse ? Spans<true, true>(y, xs, pairs, n, get)
                                                : Spans<true, false>(y, xs, pairs, n, get))
                                     : (reverse ? Spans<false, true>(y, xs, pairs, n, get)
                                                : Spans<false, false>(y, xs, pairs, n, get));
        if (wrote || n > 0) maxY_ = y > maxY_ ? y : maxY_;
        return wrote || n > 0;
    }

    // The path (a ring of one, bounds set), or null when no span came; the caller owns it.
    SPath* Take() {
        if (last_ == &before_) return nullptr;
        SSegment* head = reversed_ ? last_ : before_.next;
        SSegment* tail = reversed_ ? before_.prev : last_;
        head->prev = tail;
        tail->next = head;
        before_ = SSegment{};
        last_ = &before_;
        SPath* p = NewPath();
        p->kind = PATH_LINE;
        p->segments = head;
        p->minX = minX_, p->minY = minY_, p->maxX = maxX_, p->maxY = maxY_;
        p->prev = p->next = p;
        return p;
    }

private:
    // Spans from pair n on (the pairs taken from the right when Back, moved back by the shift),
    // the ring linked backwards when Reversed; whether one was written. The row's crossings come
    // in ascending order, so its spans reach from the leftmost written one's start to the
    // rightmost one's end: the bounds take those two once, after the row (at every span they
    // would make a chain of minimum and maximum through the whole row).
    template <bool Reversed, bool Back, typename X, typename Get>
    bool Spans(double y, const X* xs, size_t pairs, size_t n, Get get) {
        SSegment* cur = cur_;
        SSegment* end = end_;
        SSegment* last = last_;
        bool wrote = false;
        size_t firstPair = 0, lastPair = 0;  // the pairs of the first and the last span written
        // The next record of the run, from a new run when this one is used up.
        auto take = [&cur, &end] {
            if (cur == end) {
                size_t got = 0;
                cur = TakeSegmentRun(~size_t{0}, &got);
                end = cur + got;
            }
            return cur++;
        };
        // s after the last record written (before it in a ring linked backwards).
        auto link = [&last](SSegment* s) {
            if (Reversed) {
                s->next = last;
                last->prev = s;
            } else {
                s->prev = last;
                last->next = s;
            }
            last = s;
        };
#if defined(__SSE2__)
        // A span's two x side by side: (a, b) as the row has them, moved back and put in travel
        // order as a pair; y and z go in as (y, 0) pairs.
        const __m128d shift = _mm_set1_pd(shift_);
        const __m128d yz = _mm_set_pd(0.0, y);
        for (; n < pairs; ++n) {
            const size_t i = Back ? pairs - 1 - n : n;
            const __m128d ab = _mm_set_pd(get(xs[2 * i + 1]), get(xs[2 * i]));
            const __m128d ba = _mm_shuffle_pd(ab, ab, 1);
            if (_mm_cvtsd_f64(_mm_sub_sd(ba, ab)) <= scanfill::kMinSpanMm) continue;
            // Running back: (a - shift, b - shift) = (x1, x0).
            const __m128d span = Back ? _mm_sub_pd(ab, shift) : ab;
            // (x0, x1) of the record: the travel order, the other way round in a reversed ring.
            const __m128d ends = Back != Reversed ? _mm_shuffle_pd(span, span, 1) : span;
            SSegment* s = take();
            __builtin_prefetch(s + kWriteAhead, 1);
            _mm_storel_pd(&s->x0, ends);
            _mm_storeu_pd(&s->y0, yz);  // y0, z0
            _mm_storeh_pd(&s->x1, ends);
            _mm_storeu_pd(&s->y1, yz);  // y1, z1
            link(s);
            firstPair = wrote ? firstPair : i;
            lastPair = i;
            wrote = true;
        }
#else
        const double shift = shift_;
        for (; n < pairs; ++n) {
            const size_t i = Back ? pairs - 1 - n : n;
            const double a = get(xs[2 * i]), b = get(xs[2 * i + 1]);
            if (b - a <= scanfill::kMinSpanMm) continue;
            const double x0 = Back ? b - shift : a, x1 = Back ? a - shift : b;
            SSegment* s = take();
            s->x0 = Reversed ? x1 : x0, s->y0 = y, s->z0 = 0.0;
            s->x1 = Reversed ? x0 : x1, s->y1 = y, s->z1 = 0.0;
            link(s);
            firstPair = wrote ? firstPair : i;
            lastPair = i;
            wrote = true;
        }
#endif
        cur_ = cur, end_ = end, last_ = last;
        if (!wrote) return false;
        // Taken from the right, the first span written is the rightmost; one moved back is
        // moved by the same shift as its record (b > a, so b - shift >= a - shift).
        const size_t left = Back ? lastPair : firstPair, right = Back ? firstPair : lastPair;
        const double lo = Back ? get(xs[2 * left]) - shift_ : get(xs[2 * left]);
        const double hi = Back ? get(xs[2 * right + 1]) - shift_ : get(xs[2 * right + 1]);
        minX_ = lo < minX_ ? lo : minX_;
        maxX_ = hi > maxX_ ? hi : maxX_;
        return true;
    }

    void NextRun() {
        size_t n = 0;
        cur_ = TakeSegmentRun(~size_t{0}, &n);
        end_ = cur_ + n;
    }

    const double shift_;
    const bool reversed_;
    SSegment before_{};  // links to the first record written
    SSegment* last_ = &before_;
    SSegment* cur_ = nullptr;  // the run's records not written yet
    SSegment* end_ = nullptr;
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
